#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The clipboard's Unicode text (CF_UNICODETEXT), as UTF-8.
namespace vc::platform::win {

// Nothing when the clipboard holds no text or another program keeps it open.
std::optional<std::string> read_clipboard_text(HWND owner);
// Replaces the clipboard's content with the text; false when the clipboard could not be opened or filled.
bool write_clipboard_text(HWND owner, std::string_view utf8);

}  // namespace vc::platform::win
