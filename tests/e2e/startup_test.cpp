// A first normal start of the real program: it greets with the welcome line in the window, and a close request
// from the window system ends it with the window's rectangle saved.
#include "settings/settings.h"
#include "support/linux/program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace vc {
namespace {

using namespace std::chrono_literals;

// A connection of the test's own to the virtual X server.
class Display {
public:
    Display() : dpy_(XOpenDisplay(nullptr)) {}
    ~Display() {
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ::Display* get() const { return dpy_; }

    // The top-level window with this title, waiting up to the limit for it to appear and be mapped.
    std::optional<Window> find(const std::string& title, std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (const auto found = search(DefaultRootWindow(dpy_), title)) return found;
            std::this_thread::sleep_for(100ms);
        }
        return std::nullopt;
    }

private:
    std::optional<Window> search(Window parent, const std::string& title) const {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy_, parent, &root, &up, &children, &count) == 0) return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(dpy_, children[i], &name) != 0 && name != nullptr) {
                if (title == name && XGetWindowAttributes(dpy_, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable) {
                    found = children[i];
                }
                XFree(name);
            }
            if (!found) found = search(children[i], title);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    ::Display* dpy_;
};

// Blue-dominant pixels in a column band of the window: the accent bar of the program's own lines.
int accent_pixels(::Display* dpy, Window window, int x, int y, int w, int h) {
    XImage* image = XGetImage(dpy, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    int n = 0;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const unsigned long p = XGetPixel(image, px, py);
            const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            n += b > 150 && r < 100 && g > 60;
        }
    }
    XDestroyImage(image);
    return n;
}

void request_close(::Display* dpy, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &event);
    XFlush(dpy);
}

TEST(Startup, AFirstStartOpensThePanelGreetsAndACloseRequestSavesTheWindow) {
    test::TempDir dir;
    Display display;
    ASSERT_NE(display.get(), nullptr) << "no X display";
    test::Program program(VESKORA_PROGRAM, {},
                          {"APPDATA=" + dir.path().string(), "XDG_RUNTIME_DIR=" + dir.path().string(), "LANG=C"});
    const std::optional<Window> window = display.find("VESKORA Chat", 20s);
    ASSERT_TRUE(window) << "the program's window did not appear";
    std::this_thread::sleep_for(1500ms);  // past the welcome line's fade-in

    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display.get(), *window, &attributes), 0);
    // With no channel yet the settings panel is open: its footer button fills the bottom in the accent colour.
    EXPECT_GT(accent_pixels(display.get(), *window, 14, attributes.height - 40, 20, 20), 300) << "no panel";
    // Escape closes it, and the welcome line is the newest message: its accent bar stands at the bottom left,
    // above the edge inset.
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    std::this_thread::sleep_for(1500ms);
    EXPECT_GT(accent_pixels(display.get(), *window, 6, attributes.height - 60, 4, 50), 20) << "no welcome line";
    EXPECT_LT(accent_pixels(display.get(), *window, 14, attributes.height - 40, 20, 20), 300) << "panel still open";

    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), *window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    request_close(display.get(), *window);
    ASSERT_EQ(program.wait(20s), 0) << "a close request ends the program";

    const auto saved = dir.path() / "VESKORA Chat" / "settings.json";
    ASSERT_TRUE(std::filesystem::exists(saved));
    const settings::Settings s = settings::Settings::load(saved);
    EXPECT_EQ(s.win_x, x);
    EXPECT_EQ(s.win_y, y);
    EXPECT_EQ(s.win_w, attributes.width);
    EXPECT_EQ(s.win_h, attributes.height);
}

}  // namespace
}  // namespace vc
