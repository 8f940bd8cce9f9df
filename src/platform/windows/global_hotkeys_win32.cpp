#include "platform/global_hotkeys.h"

#include <windows.h>

namespace vc::platform {
namespace {

static_assert(kModAlt == MOD_ALT && kModControl == MOD_CONTROL && kModShift == MOD_SHIFT && kModWin == MOD_WIN &&
              kModNoRepeat == MOD_NOREPEAT);

// WM_HOTKEY goes to the tray window's procedure, which hands the press on as a tray input.
class Win32GlobalHotkeys final : public GlobalHotkeys {
public:
    explicit Win32GlobalHotkeys(HWND hwnd) : hwnd_(hwnd) {}

    bool register_hotkey(std::uint32_t id, std::uint32_t modifiers, std::uint32_t vk) override {
        // RegisterHotKey would keep an old combination of the same id alongside the new one.
        UnregisterHotKey(hwnd_, static_cast<int>(id));
        return RegisterHotKey(hwnd_, static_cast<int>(id), modifiers, vk) != FALSE;
    }
    void unregister_hotkey(std::uint32_t id) override { UnregisterHotKey(hwnd_, static_cast<int>(id)); }
    std::vector<std::uint32_t> take_presses() override { return {}; }

private:
    HWND hwnd_;
};

}  // namespace

std::unique_ptr<GlobalHotkeys> make_global_hotkeys(NativeWindow tray_window) {
    if (tray_window.window == 0) return nullptr;
    return std::make_unique<Win32GlobalHotkeys>(reinterpret_cast<HWND>(tray_window.window));
}

}  // namespace vc::platform
