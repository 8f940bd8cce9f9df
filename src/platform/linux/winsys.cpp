#include "platform/winsys.h"

#include "platform/locale_language.h"
#include "platform/os.h"

namespace vc::platform {

std::uint16_t user_ui_language() {
    // The same precedence the C library uses for message texts.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto locale = env_var(name)) return language_id_from_locale(*locale);
    }
    return language_id_from_locale("C");
}

std::optional<OsVersion> windows_os_version() { return std::nullopt; }

}  // namespace vc::platform
