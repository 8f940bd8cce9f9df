#include "platform/tray.h"
#include "platform/tray_recording.h"

namespace vc::platform {

// A bare X server has no notification area; the host only records, so the program runs the same without one.
std::unique_ptr<TrayHost> make_tray_host(TrayHandlers handlers) {
    return std::make_unique<RecordingTrayHost>(std::move(handlers));
}

}  // namespace vc::platform
