#include "platform/tray.h"

#include "unicode/utf16.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace vc::platform {
namespace {

constexpr wchar_t kClassName[] = L"VESKORACHAT_MSG";
constexpr wchar_t kWindowTitle[] = L"VESKORA Chat tray";
constexpr UINT kCallbackMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
constexpr UINT kIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
constexpr UINT kMenuFlags = TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTALIGN | TPM_RIGHTBUTTON;
constexpr DWORD kIconResourceVersion = 0x30000;
constexpr int kIconEdge = 32;
static_assert(kCallbackMessage == 0x8001 && kIconFlags == 7 && kMenuFlags == 0x12A);
static_assert(sizeof(NOTIFYICONDATAW) == 976);

// What the window procedure needs without the host object, behind one mutex: the TaskbarCreated id, and the icon
// that a re-add puts back.
struct TrayShared {
    std::mutex mutex;
    UINT taskbar_created = 0;
    HICON icon = nullptr;
    std::wstring tip;
    HWND hwnd = nullptr;
    bool icon_added = false;  // by add_icon or a re-add, until remove_icon
};
TrayShared& shared() {
    static TrayShared instance;
    return instance;
}

// Set once, before the window exists; read only by its window procedure on the same thread.
TrayHandlers g_handlers;

void copy_tip(NOTIFYICONDATAW& data, const std::wstring& tip) {
    constexpr std::size_t kMaxUnits = std::extent_v<decltype(data.szTip)> - 1;
    std::size_t n = std::min(tip.size(), kMaxUnits);
    if (n > 0 && n < tip.size() && IS_HIGH_SURROGATE(tip[n - 1])) --n;  // never half a pair
    std::copy_n(tip.begin(), n, data.szTip);
    data.szTip[n] = L'\0';
}

NOTIFYICONDATAW icon_record(HWND hwnd, HICON icon, const std::wstring& tip) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = kIconId;
    data.uFlags = kIconFlags;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = icon;
    copy_tip(data, tip);
    return data;
}

std::wstring wide(std::string_view utf8) {
    const std::u16string units = unicode::to_wide(utf8);
    return std::wstring(units.begin(), units.end() - 1);  // without the closing 0; c_str() adds one
}

// The record for a re-add, when an icon was given. Copied out, because Shell_NotifyIconW talks to Explorer and
// may let other messages of this window run meanwhile: no lock is held across it.
std::optional<NOTIFYICONDATAW> stored_icon() {
    TrayShared& s = shared();
    const std::lock_guard lock(s.mutex);
    if (s.icon == nullptr) return std::nullopt;
    return icon_record(s.hwnd, s.icon, s.tip);
}

void mark_added(bool added) {
    if (!added) return;
    TrayShared& s = shared();
    const std::lock_guard lock(s.mutex);
    s.icon_added = true;
}

void deliver(TrayInput input) {
    if (g_handlers.input) g_handlers.input(input);
}

// The chosen item's id; 0 when the menu was dismissed.
UINT show_menu(HWND hwnd) {
    const std::vector<TrayMenuItem> items = g_handlers.menu ? g_handlers.menu() : std::vector<TrayMenuItem>{};
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return 0;
    for (const TrayMenuItem& item : items) {
        if (item.id == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, MF_STRING, item.id, wide(item.label).c_str());
        }
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(hwnd);
    const BOOL chosen = TrackPopupMenu(menu, kMenuFlags, cursor.x, cursor.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
    PostMessageW(hwnd, WM_NULL, 0, 0);
    return static_cast<UINT>(chosen);
}

LRESULT CALLBACK tray_wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    TrayShared& s = shared();
    UINT taskbar_created = 0;
    {
        const std::lock_guard lock(s.mutex);
        taskbar_created = s.taskbar_created;
    }
    if (taskbar_created != 0 && message == taskbar_created) {
        // Explorer restarted and forgot every icon.
        if (auto icon = stored_icon()) mark_added(Shell_NotifyIconW(NIM_ADD, &*icon) != FALSE);
        return 0;
    }
    switch (message) {
        case WM_HOTKEY:
            deliver({TrayInput::Kind::Hotkey, static_cast<std::uint32_t>(wparam)});
            return 0;
        case kCallbackMessage:
            switch (LOWORD(lparam)) {
                case WM_LBUTTONUP:
                    deliver({TrayInput::Kind::LeftClick, 0});
                    break;
                case WM_RBUTTONUP:
                case WM_CONTEXTMENU:
                    if (const UINT id = show_menu(hwnd); id != 0) deliver({TrayInput::Kind::MenuChoice, id});
                    break;
                default:
                    break;
            }
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

class Win32TrayHost final : public TrayHost {
public:
    explicit Win32TrayHost(HWND hwnd) : hwnd_(hwnd) {}
    ~Win32TrayHost() override {
        remove_icon();
        DestroyWindow(hwnd_);
    }
    Win32TrayHost(const Win32TrayHost&) = delete;
    Win32TrayHost& operator=(const Win32TrayHost&) = delete;

    bool add_icon(std::span<const std::uint8_t> png, std::string_view tooltip) override {
        const HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(png.data()), static_cast<DWORD>(png.size()), TRUE,
                                                    kIconResourceVersion, kIconEdge, kIconEdge, 0);
        if (icon == nullptr) return false;
        {
            TrayShared& s = shared();
            const std::lock_guard lock(s.mutex);
            if (s.icon != nullptr) DestroyIcon(s.icon);
            s.icon = icon;
            s.tip = wide(tooltip);
            s.hwnd = hwnd_;
        }
        auto data = stored_icon();
        const bool added = data && Shell_NotifyIconW(NIM_ADD, &*data) != FALSE;
        mark_added(added);
        return added;
    }

    void remove_icon() override {
        {
            TrayShared& s = shared();
            const std::lock_guard lock(s.mutex);
            // A taskbar restart after this must not bring the icon back.
            if (s.icon != nullptr) DestroyIcon(std::exchange(s.icon, nullptr));
            if (!std::exchange(s.icon_added, false)) return;
        }
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = hwnd_;
        data.uID = kIconId;
        Shell_NotifyIconW(NIM_DELETE, &data);
    }

    NativeWindow native() const override { return {reinterpret_cast<std::uintptr_t>(hwnd_), nullptr}; }

private:
    HWND hwnd_;
};

}  // namespace

std::unique_ptr<TrayHost> make_tray_host(TrayHandlers handlers) {
    g_handlers = std::move(handlers);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = tray_wnd_proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    // A second host of the same process finds the class already there.
    if (RegisterClassW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    const HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, kWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                                      nullptr, instance, nullptr);
    if (hwnd == nullptr) return nullptr;
    const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    {
        TrayShared& s = shared();
        const std::lock_guard lock(s.mutex);
        s.taskbar_created = taskbar_created;
    }
    return std::make_unique<Win32TrayHost>(hwnd);
}

}  // namespace vc::platform
