/*
 * Moves text between the Windows clipboard, which holds it as UTF-16, and UTF-8 strings. Both
 * directions hold the clipboard open through one scope object, which closes it on each way out.
 * Reading copies the text before the clipboard closes; writing fills its memory block first, so
 * that the clipboard is open only for the replacement itself.
 */
#include "platform/windows/clipboard_win32.h"

#include "platform/windows/wide.h"

#include <cstring>

namespace vc::platform::win {
namespace {

struct OpenClipboardScope {
    bool open;
    explicit OpenClipboardScope(HWND owner) : open(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

}  // namespace

std::optional<std::string> read_clipboard_text(HWND owner) {
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) == FALSE) return std::nullopt;
    const OpenClipboardScope clipboard(owner);
    if (!clipboard.open) return std::nullopt;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) return std::nullopt;
    const auto* units = static_cast<const wchar_t*>(GlobalLock(data));
    if (units == nullptr) return std::nullopt;
    // The text ends at its first 0 unit or at the end of the memory block, whichever comes first.
    const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < capacity && units[length] != L'\0') ++length;
    // Must come before the unlock, as it reads the locked block. The block stays the clipboard's,
    // so it is unlocked but not freed.
    std::string text = narrow(std::wstring_view(units, length));
    GlobalUnlock(data);
    return text;
}

bool write_clipboard_text(HWND owner, std::string_view utf8) {
    const std::wstring units = widen(utf8);
    // Counts the terminating 0, which the format requires: "ab" takes (2 + 1) * 2 = 6 bytes.
    const std::size_t bytes = (units.size() + 1) * sizeof(wchar_t);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) return false;
    if (void* target = GlobalLock(block)) {
        std::memcpy(target, units.c_str(), bytes);
        GlobalUnlock(block);
    } else {
        GlobalFree(block);
        return false;
    }
    const OpenClipboardScope clipboard(owner);
    // Once SetClipboardData takes the block, the system owns it.
    if (clipboard.open && EmptyClipboard() != FALSE && SetClipboardData(CF_UNICODETEXT, block) != nullptr) return true;
    // The block is still ours here. If only SetClipboardData failed, the old content is already
    // gone.
    GlobalFree(block);
    return false;
}

}  // namespace vc::platform::win
