/*
 * Collects X errors raised on GLFW's connection for the shell to poll, and puts two corner cursors
 * on its windows. note_error, once installed by watch_errors, fills g_error, and take_error reads
 * and empties it.
 */
#include "platform/linux/x11_glue.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/cursorfont.h>

#include <array>
#include <utility>

namespace vc::platform::x11 {
namespace {

// Written by the handler, which Xlib calls on the UI thread from inside whatever call read the error.
struct NotedError {
    bool noted = false;
    int code = 0;
    int request = 0;
};
NotedError g_error;
XErrorHandler g_previous = nullptr;

int note_error(Display* dpy, XErrorEvent* event) {
    if (dpy != glfwGetX11Display()) return g_previous != nullptr ? g_previous(dpy, event) : 0;
    // Only the first error is kept; later ones are dropped until take_error empties the slot.
    if (!g_error.noted) g_error = {true, event->error_code, event->request_code};
    return 0;
}

}  // namespace

std::uintptr_t window_id(GLFWwindow* window) { return glfwGetX11Window(window); }

void* display() { return glfwGetX11Display(); }

void watch_errors() {
    const XErrorHandler current = XSetErrorHandler(note_error);
    // When ours is still installed, Xlib returns note_error itself; storing that would make it
    // forward to itself without end.
    if (current != note_error) g_previous = current;
}

std::optional<std::string> take_error() {
    if (!g_error.noted) return std::nullopt;
    const NotedError error = std::exchange(g_error, NotedError{});
    std::array<char, 128> name{};
    Display* dpy = glfwGetX11Display();
    if (dpy != nullptr) XGetErrorText(dpy, error.code, name.data(), static_cast<int>(name.size()));
    // Code 3 on request 12 reads "X error BadWindow (invalid Window parameter) (request 12)".
    return "X error " + std::string(name.data()) + " (request " + std::to_string(error.request) + ")";
}

DiagonalCursors::DiagonalCursors() {
    if (Display* dpy = glfwGetX11Display()) {
        nwse_ = XCreateFontCursor(dpy, XC_bottom_right_corner);
        nesw_ = XCreateFontCursor(dpy, XC_bottom_left_corner);
    }
}

DiagonalCursors::~DiagonalCursors() {
    Display* dpy = glfwGetX11Display();
    // GLFW gives no display once terminated, and the server frees a client's cursors when its
    // connection closes.
    if (dpy == nullptr) return;
    if (nwse_ != 0) XFreeCursor(dpy, nwse_);
    if (nesw_ != 0) XFreeCursor(dpy, nesw_);
}

void DiagonalCursors::show(GLFWwindow* window, bool north_west_to_south_east) {
    Display* dpy = glfwGetX11Display();
    const Cursor cursor = north_west_to_south_east ? nwse_ : nesw_;
    if (dpy == nullptr || cursor == 0) return;
    XDefineCursor(dpy, glfwGetX11Window(window), cursor);
    // XDefineCursor only queues the request; the flush sends it now.
    XFlush(dpy);
}

}  // namespace vc::platform::x11
