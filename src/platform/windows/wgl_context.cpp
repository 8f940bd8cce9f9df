/*
 * Creates an OpenGL 3.3 core context on a window and looks up GL functions for it. WGL gives out
 * its extension functions only while some context is current, so create() first runs
 * probe_extensions() with a throwaway window and a plain context. With what that found it picks
 * and sets the pixel format of the real window, makes the context and makes it current. The
 * window's device context is held from creation to destruction, and present() swaps its buffers.
 */
#include "platform/windows/wgl_context.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vc::platform::win {
namespace {

// From the WGL_ARB_pixel_format, WGL_ARB_multisample and WGL_ARB_create_context specifications.
constexpr int kDrawToWindow = 0x2001;
constexpr int kSupportOpenGl = 0x2010;
constexpr int kDoubleBuffer = 0x2011;
constexpr int kPixelType = 0x2013;
constexpr int kTypeRgba = 0x202B;
constexpr int kRedBits = 0x2015;
constexpr int kGreenBits = 0x2017;
constexpr int kBlueBits = 0x2019;
constexpr int kAlphaBits = 0x201B;
constexpr int kDepthBits = 0x2022;
constexpr int kStencilBits = 0x2023;
constexpr int kSampleBuffers = 0x2041;
constexpr int kSamples = 0x2042;
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextFlags = 0x2094;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfile = 0x1;
constexpr int kContextForwardCompatible = 0x2;

using GetExtensionsStringArb = const char*(WINAPI*)(HDC dc);
using GetExtensionsStringExt = const char*(WINAPI*)();
using ChoosePixelFormatArb = BOOL(WINAPI*)(HDC dc, const int* int_attributes, const FLOAT* float_attributes,
                                           UINT max_formats, int* formats, UINT* count);
using CreateContextAttribsArb = HGLRC(WINAPI*)(HDC dc, HGLRC share, const int* attributes);
using SwapIntervalExt = BOOL(WINAPI*)(int interval);

// A null pointer means that the driver does not offer the extension. Only create_context is
// indispensable; the others have a fallback or are skipped.
struct WglExtensions {
    ChoosePixelFormatArb choose_pixel_format = nullptr;
    CreateContextAttribsArb create_context = nullptr;
    SwapIntervalExt swap_interval = nullptr;
    bool multisample = false;
};

// Needs a current context, as wglGetProcAddress returns null without one.
template <typename Function>
Function wgl_extension(const char* name) {
    // WGL hands out every entry point untyped; each is cast to the signature its extension defines.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

// Compares whole names, because one may begin another: a plain substring search for
// WGL_ARB_create_context would also hit WGL_ARB_create_context_profile. A null list holds nothing.
bool has_extension(const char* list, std::string_view name) {
    if (list == nullptr) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        // For the last name find() gives npos, and substr() then takes all that is left.
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// Serves the throwaway window and also the real one when the extension finds no format.
// ChoosePixelFormat treats it as a wish and returns the closest match.
PIXELFORMATDESCRIPTOR legacy_format() {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

struct OwnedWindow {
    HWND hwnd;
    ~OwnedWindow() {
        if (hwnd != nullptr) DestroyWindow(hwnd);
    }
};

// The order of the members matters: dc is initialised from hwnd.
struct WindowDc {
    HWND hwnd;
    HDC dc = GetDC(hwnd);
    ~WindowDc() {
        if (dc != nullptr) ReleaseDC(hwnd, dc);
    }
};

struct LegacyContext {
    HGLRC context;
    ~LegacyContext() {
        if (context == nullptr) return;
        // Released from the thread first, so that no context is current when it is deleted.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
};

// The extension entry points, read while a plain context on a hidden window of a system class is current.
std::expected<WglExtensions, ShellError> probe_extensions() {
    // The real window cannot be used for this, since the pixel format of a window can be set only
    // once. The guards below are destroyed in reverse order: context, device context, window.
    const OwnedWindow window{
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)};
    if (window.hwnd == nullptr) return std::unexpected(ShellError{"window for the WGL extensions"});
    const WindowDc dc{window.hwnd};
    if (dc.dc == nullptr) return std::unexpected(ShellError{"device context for the WGL extensions"});
    const PIXELFORMATDESCRIPTOR wanted = legacy_format();
    const int format = ChoosePixelFormat(dc.dc, &wanted);
    if (format == 0 || SetPixelFormat(dc.dc, format, &wanted) == FALSE) {
        return std::unexpected(ShellError{"pixel format for the WGL extensions"});
    }
    const LegacyContext context{wglCreateContext(dc.dc)};
    if (context.context == nullptr || wglMakeCurrent(dc.dc, context.context) == FALSE) {
        return std::unexpected(ShellError{"OpenGL context for the WGL extensions"});
    }
    const char* list = nullptr;
    // If neither function exists the list stays null, every extension counts as missing and the
    // probe still succeeds.
    if (const auto arb = wgl_extension<GetExtensionsStringArb>("wglGetExtensionsStringARB")) {
        list = arb(dc.dc);
    } else if (const auto ext = wgl_extension<GetExtensionsStringExt>("wglGetExtensionsStringEXT")) {
        list = ext();
    }
    WglExtensions found;
    if (has_extension(list, "WGL_ARB_pixel_format")) {
        found.choose_pixel_format = wgl_extension<ChoosePixelFormatArb>("wglChoosePixelFormatARB");
    }
    // Both are required, because create() asks for a core profile, and that attribute comes from
    // the second one.
    if (has_extension(list, "WGL_ARB_create_context") && has_extension(list, "WGL_ARB_create_context_profile")) {
        found.create_context = wgl_extension<CreateContextAttribsArb>("wglCreateContextAttribsARB");
    }
    if (has_extension(list, "WGL_EXT_swap_control")) {
        found.swap_interval = wgl_extension<SwapIntervalExt>("wglSwapIntervalEXT");
    }
    found.multisample = has_extension(list, "WGL_ARB_multisample");
    return found;
}

// Returns a format index, or 0 if there is none. The fallback at the end drops the wish for
// multisampling, so the caller may get a format without it.
int choose_format(HDC dc, const WglExtensions& wgl, const ContextRequest& request) {
    if (wgl.choose_pixel_format != nullptr) {
        std::vector<int> attributes{kDrawToWindow, 1, kSupportOpenGl, 1, kDoubleBuffer, 1, kPixelType, kTypeRgba,
                                    kRedBits,      8, kGreenBits,     8, kBlueBits,     8, kAlphaBits, 8,
                                    kDepthBits,    0, kStencilBits,   0};
        if (request.samples > 1 && wgl.multisample) {
            // Key and value pairs: for 4 samples this adds one sample buffer and a sample count of
            // 4.
            attributes.insert(attributes.end(), {kSampleBuffers, 1, kSamples, request.samples});
        }
        // The zero ends the list; without it the driver would read past the vector.
        attributes.push_back(0);
        int format = 0;
        UINT count = 0;
        // The call can succeed with no match, so count is tested as well before format is used.
        if (wgl.choose_pixel_format(dc, attributes.data(), nullptr, 1, &format, &count) != FALSE && count > 0) {
            return format;
        }
    }
    const PIXELFORMATDESCRIPTOR wanted = legacy_format();
    return ChoosePixelFormat(dc, &wanted);
}

}  // namespace

std::expected<std::unique_ptr<WglContext>, ShellError> WglContext::create(HWND window, const ContextRequest& request) {
    const auto wgl = probe_extensions();
    if (!wgl) return std::unexpected(wgl.error());

    const HDC dc = GetDC(window);
    if (dc == nullptr) return std::unexpected(ShellError{"device context of the window"});
    // From here the destructor releases what was made.
    std::unique_ptr<WglContext> made(new WglContext(window, dc));

    const int format = choose_format(dc, *wgl, request);
    PIXELFORMATDESCRIPTOR chosen{};
    // Either way of choosing may have ended in the closest match, so the alpha bits are checked on
    // the format itself. This has to come before SetPixelFormat, which cannot be repeated for the
    // window.
    if (format == 0 || DescribePixelFormat(dc, format, sizeof chosen, &chosen) == 0 || chosen.cAlphaBits < 8) {
        return std::unexpected(ShellError{"pixel format with 8 alpha bits"});
    }
    if (SetPixelFormat(dc, format, &chosen) == FALSE) return std::unexpected(ShellError{"SetPixelFormat"});

    if (wgl->create_context == nullptr) {
        return std::unexpected(ShellError{"OpenGL 3.3 core context: no WGL_ARB_create_context"});
    }
    const int attributes[] = {
        kContextMajorVersion,      3, kContextMinorVersion, 3, kContextProfileMask, kContextCoreProfile, kContextFlags,
        kContextForwardCompatible, 0};
    // Stored in the object at once, so that a failure in the next steps deletes it through the
    // destructor.
    made->context_ = wgl->create_context(dc, nullptr, attributes);
    if (made->context_ == nullptr) return std::unexpected(ShellError{"OpenGL 3.3 core context"});
    if (wglMakeCurrent(dc, made->context_) == FALSE) return std::unexpected(ShellError{"wglMakeCurrent"});
    // Acts on the current context and so comes after wglMakeCurrent. Its result is not checked:
    // without it the driver's default interval stays.
    if (wgl->swap_interval != nullptr) wgl->swap_interval(request.swap_interval);
    return made;
}

// context_ is null if create() failed early; the device context is there in every case, as
// create() makes the object only after getting it.
WglContext::~WglContext() {
    if (context_ != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
    }
    ReleaseDC(window_, dc_);
}

bool WglContext::present() const { return SwapBuffers(dc_) != FALSE; }

// Finds both extension and newer functions and those of OpenGL 1.1, which wglGetProcAddress does
// not return. Call it while the context is current.
gl::GlProc wgl_proc(const char* name) {
    const PROC proc = wglGetProcAddress(name);
    // Failure is not always null: some drivers return 1, 2, 3 or -1, which would pass a plain null
    // test and crash when called.
    switch (reinterpret_cast<std::intptr_t>(proc)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case -1:
            // opengl32 is linked in, so it is loaded for the life of the process.
            return reinterpret_cast<gl::GlProc>(GetProcAddress(GetModuleHandleW(L"opengl32.dll"), name));
        default:
            return reinterpret_cast<gl::GlProc>(proc);
    }
}

}  // namespace vc::platform::win
