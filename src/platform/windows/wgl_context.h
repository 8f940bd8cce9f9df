#pragma once

#include "platform/gl/gl_api.h"
#include "platform/shell.h"

#include <windows.h>

#include <expected>
#include <memory>

// The OpenGL 3.3 core context of a window through WGL: an 8-bit alpha pixel format chosen with
// WGL_ARB_pixel_format (ChoosePixelFormat when the driver lacks it), the context from WGL_ARB_create_context and the
// swap interval from WGL_EXT_swap_control. The extension entry points come from a throwaway window and context,
// because WGL hands them out only while some context is current.
namespace vc::platform::win {

struct ContextRequest {
    std::int32_t samples = 1;        // more than 1 asks for multisampling when the driver offers it
    std::int32_t swap_interval = 1;  // vertical blanks per buffer swap
};

class WglContext {
public:
    // Sets the window's pixel format and leaves the context current; an error names the step that failed, and
    // whatever was made until then is released.
    static std::expected<std::unique_ptr<WglContext>, ShellError> create(HWND window, const ContextRequest& request);
    ~WglContext();
    WglContext(const WglContext&) = delete;
    WglContext& operator=(const WglContext&) = delete;

    // Presents the back buffer; false when the driver refused.
    bool present() const;

private:
    WglContext(HWND window, HDC dc) : window_(window), dc_(dc) {}

    HWND window_;
    HDC dc_;
    HGLRC context_ = nullptr;
};

// The GL loader for the current context: wglGetProcAddress, and opengl32.dll's exports for the OpenGL 1.1 functions,
// for which wglGetProcAddress gives null or one of the values 1, 2, 3 and -1.
gl::GlProc wgl_proc(const char* name);

}  // namespace vc::platform::win
