#include "platform/linux/x11_glue.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/cursorfont.h>

namespace vc::platform::x11 {

std::uintptr_t window_id(GLFWwindow* window) { return glfwGetX11Window(window); }

void* display() { return glfwGetX11Display(); }

DiagonalCursors::DiagonalCursors() {
    if (Display* dpy = glfwGetX11Display()) {
        nwse_ = XCreateFontCursor(dpy, XC_bottom_right_corner);
        nesw_ = XCreateFontCursor(dpy, XC_bottom_left_corner);
    }
}

DiagonalCursors::~DiagonalCursors() {
    Display* dpy = glfwGetX11Display();
    if (dpy == nullptr) return;
    if (nwse_ != 0) XFreeCursor(dpy, nwse_);
    if (nesw_ != 0) XFreeCursor(dpy, nesw_);
}

void DiagonalCursors::show(GLFWwindow* window, bool north_west_to_south_east) {
    Display* dpy = glfwGetX11Display();
    const Cursor cursor = north_west_to_south_east ? nwse_ : nesw_;
    if (dpy == nullptr || cursor == 0) return;
    XDefineCursor(dpy, glfwGetX11Window(window), cursor);
    XFlush(dpy);
}

}  // namespace vc::platform::x11
