/*
 * Reads a font file from the Fonts folder under WINDIR, or under C:\Windows when that is unset; a
 * failed read gives nullopt.
 */
#include "platform/system_fonts.h"

#include "platform/os.h"

namespace vc::platform {

std::optional<std::string> read_system_font(std::string_view file_name) {
    const std::string windows = env_var("WINDIR").value_or("C:\\Windows");
    auto bytes = read_regular_file(path_from_utf8(windows + "\\Fonts\\" + std::string(file_name)));
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace vc::platform
