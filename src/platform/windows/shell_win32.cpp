#include "platform/shell.h"

namespace vc::platform {

// The Win32 + WGL window is not written yet; until then the Windows build starts no window.
std::expected<void, ShellError> run_shell(const WindowConfig&, FrameCallback) {
    return std::unexpected(ShellError{"Windows window shell not available yet"});
}

}  // namespace vc::platform
