#pragma once

#include <cstdint>

struct GLFWwindow;

// The Xlib side of the GLFW shell, kept in its own file: Xlib's macros (None, Bool, CursorShape...) would clash
// with our names.
namespace vc::platform::x11 {

std::uintptr_t window_id(GLFWwindow* window);
void* display();

// The diagonal resize cursors, which GLFW 3.3 has no standard shapes for, from the X cursor font. Needs GLFW
// initialised for its whole life.
class DiagonalCursors {
public:
    DiagonalCursors();
    ~DiagonalCursors();
    DiagonalCursors(const DiagonalCursors&) = delete;
    DiagonalCursors& operator=(const DiagonalCursors&) = delete;

    // Shows one of them over the window until GLFW sets a cursor again.
    void show(GLFWwindow* window, bool north_west_to_south_east);

private:
    unsigned long nwse_ = 0;  // X Cursor ids; 0 when the server gave none
    unsigned long nesw_ = 0;
};

}  // namespace vc::platform::x11
