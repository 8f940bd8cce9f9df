/*
 * Converts paths to and from UTF-8 text and creates folders, reporting failures as values.
 */
#include "platform/os.h"

#include <system_error>

namespace vc::platform {

std::filesystem::path path_from_utf8(std::string_view utf8) {
    // A plain char string would be read in the system's narrow encoding, on Windows the active
    // code page; char8_t marks it as UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::expected<void, IoError> create_folders(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The call also returns false for a folder that already exists, so only ec tells failure.
    if (ec) return std::unexpected(IoError{"create folder", ec.value()});
    return {};
}

}  // namespace vc::platform
