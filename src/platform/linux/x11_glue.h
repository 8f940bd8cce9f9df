#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct GLFWwindow;

// The Xlib side of the GLFW shell, kept in its own file: Xlib's macros (None, Bool, CursorShape...) would clash
// with our names.
namespace vc::platform::x11 {

std::uintptr_t window_id(GLFWwindow* window);
void* display();

// X has no request for a window wider or taller than this: sizes travel as 16 bits, positions as signed 16 bits.
inline constexpr std::int32_t kMaxWindowEdge = 32767;

// Xlib's default error handler ends the process on the spot. Once watched, errors on GLFW's connection are noted
// instead, for the shell to end its loop through its own return path; errors on other connections go on to the
// handler before ours. GLFW 3.3 resets the handler after each of its own error traps, so the shell watches again
// every frame (cheap: no round trip).
void watch_errors();
// The first error noted since the last call, as a short text; nothing when there was none.
std::optional<std::string> take_error();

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
