// The Win32 window services on real windows of this process (under wine in CI).
#include "icon/icon.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vc::platform {
namespace {

constexpr wchar_t kClass[] = L"VeskoraServicesTest";

void register_class() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);  // fails harmlessly when an earlier test registered it
}

// A shown, unactivated top-level window; each one made later starts above the ones before.
class TestWindow {
public:
    // The class has to exist before CreateWindowExW is called. SW_SHOWNA shows the window without
    // taking activation from another one.
    TestWindow(PixelRect r, DWORD style = WS_POPUP, DWORD ex_style = 0) {
        register_class();
        hwnd_ = CreateWindowExW(ex_style, kClass, L"", style, r.x, r.y, r.width, r.height, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ShowWindow(hwnd_, SW_SHOWNA);
    }
    ~TestWindow() { DestroyWindow(hwnd_); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // Each call makes a new services object for the same window. Styles it changes are kept by the
    // window, so a temporary object is enough for a single call.
    std::unique_ptr<WindowServices> services() const {
        return make_window_services(NativeWindow{reinterpret_cast<std::uintptr_t>(hwnd_), nullptr});
    }
    LONG_PTR ex_style() const { return GetWindowLongPtrW(hwnd_, GWL_EXSTYLE); }

private:
    HWND hwnd_ = nullptr;
};

bool is_above(HWND upper, HWND lower) {
    // GW_HWNDPREV steps to the next window higher in the Z order and gives null past the top, so
    // the walk goes upwards from `lower`.
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
        if (w == upper) return true;
    }
    return false;
}

TEST(Win32WindowServices, BaseStyleMakesALayeredPopupThatRefusesDrops) {
    // The window starts with a caption, a sizing frame and file dropping, so the call has
    // something to take away.
    const TestWindow ours({100, 100, 200, 200}, WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES);
    ASSERT_NE(ours.hwnd(), nullptr);
    ours.services()->apply_base_style(ZOrder::Topmost);

    // The plain style is compared whole, so a leftover caption or frame bit fails. Of the extended
    // style only named bits are looked at, since Windows may set others.
    EXPECT_EQ(GetWindowLongPtrW(ours.hwnd(), GWL_STYLE),
              WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX);
    const LONG_PTR ex = ours.ex_style();
    EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_APPWINDOW | WS_EX_TOPMOST), WS_EX_LAYERED | WS_EX_APPWINDOW | WS_EX_TOPMOST);
    EXPECT_EQ(ex & (WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES), 0);
    BYTE alpha = 0;
    DWORD flags = 0;
    // This fails until the layered attributes have been set, so success shows that they were; an
    // alpha of 255 is fully opaque.
    ASSERT_TRUE(GetLayeredWindowAttributes(ours.hwnd(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
}

TEST(Win32WindowServices, BottomGoesBelowOthersAndBackOnTopAboveThem) {
    const TestWindow ours({100, 100, 200, 200});
    const TestWindow other({150, 150, 100, 100});
    const auto services = ours.services();
    services->apply_base_style(ZOrder::Bottom);
    ASSERT_TRUE(is_above(other.hwnd(), ours.hwnd()));
    const StackedWindow expected{static_cast<std::uint32_t>(GetCurrentProcessId()), true, {150, 150, 100, 100}};
    // Asks afresh on each call, and wants the other window exactly once, not merely present.
    const auto listed = [&] { return std::ranges::count(services->windows_above(1000), expected) == 1; };
    EXPECT_TRUE(listed());
    // The argument caps the list: one entry comes back, whatever else lies above.
    EXPECT_EQ(services->windows_above(1).size(), 1u);

    services->put_back_on_top();
    EXPECT_TRUE(ours.ex_style() & WS_EX_TOPMOST);
    EXPECT_TRUE(is_above(ours.hwnd(), other.hwnd()));
    EXPECT_FALSE(listed());
}

TEST(Win32WindowServices, APointOnlyBelongsToUsWhereNoWindowCoversOurs) {
    const TestWindow ours({100, 100, 200, 200});
    const TestWindow other({150, 150, 100, 100});
    const auto services = ours.services();
    // The other window covers 150 up to 250 on both axes and lies on top: 120 hits ours alone, 160
    // hits both, 50 misses ours.
    EXPECT_TRUE(services->owns_point(120, 120));
    EXPECT_FALSE(services->owns_point(160, 160));
    EXPECT_FALSE(services->owns_point(50, 50));
}

TEST(Win32WindowServices, TheForegroundProcessIsTheActiveWindows) {
    const TestWindow ours({100, 100, 200, 200});
    const auto services = ours.services();
    services->activate();
    // Windows may refuse to change the foreground window, so this is settled before the process is
    // compared.
    ASSERT_EQ(GetForegroundWindow(), ours.hwnd());
    EXPECT_EQ(services->foreground_process(), static_cast<std::uint32_t>(GetCurrentProcessId()));
}

TEST(Win32WindowServices, IconsComeFromThePngs) {
    const TestWindow ours({100, 100, 200, 200});
    const auto services = ours.services();
    services->set_icons({16, {}}, {32, {}});  // no picture, no icon
    // WM_GETICON returns zero while no icon has been set, which shows that empty data did not
    // become an icon handle.
    EXPECT_EQ(SendMessageW(ours.hwnd(), WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageW(ours.hwnd(), WM_GETICON, ICON_BIG, 0), 0);
    services->set_icons({16, icon::icon_png(16)}, {32, icon::icon_png(32)});
    EXPECT_NE(SendMessageW(ours.hwnd(), WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(SendMessageW(ours.hwnd(), WM_GETICON, ICON_BIG, 0), 0);
}

}  // namespace
}  // namespace vc::platform
