/*
 * Declares the OpenGL types, constants and function table that rendering code uses in place of a
 * system header. The single list VC_GL_FUNCTIONS generates both the members of GlFunctions and the
 * code in load_gl_functions that fills them, so a new entry point is added in one place and the
 * two cannot drift apart. Loading has to come first, with a context current and a GlLoader that
 * resolves names for it; after that, GL calls go through the members of the filled table.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The subset of OpenGL 3.3 core the renderer uses: its types, constants and entry points, resolved at run time through
// the shell's loader. No system GL header is needed, so the renderer builds the same for every target.
namespace vc::platform::gl {

using GLenum = std::uint32_t;
using GLbitfield = std::uint32_t;
using GLuint = std::uint32_t;
using GLint = std::int32_t;
using GLsizei = std::int32_t;
using GLboolean = std::uint8_t;
using GLfloat = float;
using GLchar = char;
using GLubyte = std::uint8_t;
using GLsizeiptr = std::ptrdiff_t;

// System GL headers define these names as macros. Including one before this header would replace
// the names in the declarations below and stop them from compiling.
inline constexpr GLboolean GL_FALSE = 0;
inline constexpr GLboolean GL_TRUE = 1;

// The numbers go to the driver as they are, so a mistyped one still compiles and shows up only as
// a GL error or wrong drawing.
inline constexpr GLenum GL_TRIANGLES = 0x0004;
// The same number as GL_TRUE, but typed as a GLenum for use as a blend factor.
inline constexpr GLenum GL_ONE = 1;
// With this as source factor, the next constant as destination factor and GL_FUNC_ADD, a source of
// 1.0 at alpha 0.25 over 0.2 gives 0.25 + 0.15 = 0.4.
inline constexpr GLenum GL_SRC_ALPHA = 0x0302;
inline constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
// Of the entry points listed below, ReadBuffer is the one that takes this value. ReadPixels then
// reads the back buffer, whose contents are undefined after a buffer swap, so the read has to come
// before it.
inline constexpr GLenum GL_BACK = 0x0405;
// This and the next three are switches for Enable and Disable. They are context state and hold
// until changed, so code that shares the context can leave them in another position.
inline constexpr GLenum GL_CULL_FACE = 0x0B44;
inline constexpr GLenum GL_DEPTH_TEST = 0x0B71;
inline constexpr GLenum GL_BLEND = 0x0BE2;
// The scissor box limits Clear as well as drawing. It is measured from the bottom left: in a
// window 600 high, a box 50 high that starts 100 below the top has y = 600 - 100 - 50 = 450.
inline constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
// Row alignment in client memory for uploads, and below it for reads; both start at 4. RGBA byte
// rows meet that at any width, but a tightly packed row of 5 three-byte pixels has 15 bytes and GL
// would step 16.
inline constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
inline constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
inline constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
// GetIntegerv writes two values for this one, width and height, so the destination needs room for
// two GLint; the limits above and below it write one.
inline constexpr GLenum GL_MAX_VIEWPORT_DIMS = 0x0D3A;
inline constexpr GLenum GL_MAX_RENDERBUFFER_SIZE = 0x84E8;
inline constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
// As a vertex attribute type with normalized set to GL_TRUE, a byte of 255 reaches the shader as
// 1.0; without it, as 255.0.
inline constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
// The type given to DrawElements must match the index array. Batcher produces 16-bit indices, so
// this is the one that fits them.
inline constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
inline constexpr GLenum GL_FLOAT = 0x1406;
// Describes the layout of pixels in client memory, while GL_RGBA8 further down names the storage
// inside the texture. TexImage2D takes both, the internal one as a GLint.
inline constexpr GLenum GL_RGBA = 0x1908;
inline constexpr GLenum GL_NEAREST = 0x2600;
inline constexpr GLenum GL_LINEAR = 0x2601;
inline constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
// Has to be set on a texture with a single level: the initial filter expects mipmaps, and without
// them the texture is incomplete and does not sample as its image.
inline constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
inline constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
inline constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x4000;
inline constexpr GLenum GL_FUNC_ADD = 0x8006;
inline constexpr GLenum GL_RGBA8 = 0x8058;
// The initial wrap mode repeats, so linear filtering at a border would mix in texels from the
// opposite edge.
inline constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
// Unit n is GL_TEXTURE0 + n for ActiveTexture, but a sampler uniform set through Uniform1i takes
// the bare n, so unit 0 is 0 there.
inline constexpr GLenum GL_TEXTURE0 = 0x84C0;
// This binding is not part of a vertex array object; VertexAttribPointer records the buffer bound
// at the time of the call. The element array binding below is part of it, so unbinding that while
// the vertex array is bound detaches its indices.
inline constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
inline constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
inline constexpr GLenum GL_STREAM_DRAW = 0x88E0;
inline constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
inline constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
// CompileShader and LinkProgram return nothing, so failure is found by asking GetShaderiv for this
// status and GetProgramiv for the next.
inline constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
inline constexpr GLenum GL_LINK_STATUS = 0x8B82;

// Windows' opengl32 uses the stdcall convention (the same as the default on x86-64, but stated for clarity).
#if defined(_WIN32)
#define VC_GL_CALL __stdcall
#else
#define VC_GL_CALL
#endif

// Every entry point the renderer calls: return type, name without the "gl" prefix, parameters.
// clang-format off
#define VC_GL_FUNCTIONS(X)                                                                                         \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))                                           \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                                            \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                               \
    X(void, Clear, (GLbitfield mask))                                                                               \
    X(void, Enable, (GLenum cap))                                                                                   \
    X(void, Disable, (GLenum cap))                                                                                  \
    X(void, GetIntegerv, (GLenum name, GLint * data))                                                               \
    X(void, PixelStorei, (GLenum name, GLint param))                                                                \
    X(void, ReadBuffer, (GLenum mode))                                                                              \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels))         \
    X(void, BlendEquation, (GLenum mode))                                                                           \
    X(void, BlendFuncSeparate, (GLenum src_rgb, GLenum dst_rgb, GLenum src_alpha, GLenum dst_alpha))                \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                                            \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                                    \
    X(void, BindTexture, (GLenum target, GLuint texture))                                                           \
    X(void, ActiveTexture, (GLenum unit))                                                                           \
    X(void, TexParameteri, (GLenum target, GLenum name, GLint param))                                               \
    X(void, TexImage2D,                                                                                             \
      (GLenum target, GLint level, GLint internal_format, GLsizei w, GLsizei h, GLint border, GLenum format,        \
       GLenum type, const void* pixels))                                                                            \
    X(void, TexSubImage2D,                                                                                          \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,              \
       const void* pixels))                                                                                         \
    X(GLuint, CreateShader, (GLenum type))                                                                          \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* sources, const GLint* lengths))       \
    X(void, CompileShader, (GLuint shader))                                                                         \
    X(void, GetShaderiv, (GLuint shader, GLenum name, GLint * value))                                               \
    X(void, DeleteShader, (GLuint shader))                                                                          \
    X(GLuint, CreateProgram, ())                                                                                    \
    X(void, AttachShader, (GLuint program, GLuint shader))                                                          \
    X(void, LinkProgram, (GLuint program))                                                                          \
    X(void, GetProgramiv, (GLuint program, GLenum name, GLint * value))                                             \
    X(void, DeleteProgram, (GLuint program))                                                                        \
    X(void, UseProgram, (GLuint program))                                                                           \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                              \
    X(void, Uniform1i, (GLint location, GLint value))                                                               \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))           \
    X(void, GenVertexArrays, (GLsizei n, GLuint * arrays))                                                          \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                                  \
    X(void, BindVertexArray, (GLuint array))                                                                        \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                              \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                                      \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                             \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                           \
    X(void, EnableVertexAttribArray, (GLuint index))                                                                \
    X(void, VertexAttribPointer,                                                                                    \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* offset))            \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* offset))
// clang-format on

// An entry point as the window system hands it out, before it is cast to its real type.
using GlProc = void (*)();
// Resolves "glClear" and the like for the current context. On Windows it must also find the GL 1.1 functions,
// which wglGetProcAddress does not return.
using GlLoader = std::function<GlProc(const char* name)>;

// Every member is null until load_gl_functions has run, and stays null where the loader found
// nothing, so the table is fit for use only after that call returned true.
struct GlFunctions {
// Each list entry becomes one function pointer: X(void, Clear, (GLbitfield mask)) expands to
// void(VC_GL_CALL* Clear)(GLbitfield mask) = nullptr. The calling convention has to be part of the
// type, as a mismatch would corrupt the stack where conventions differ.
#define VC_GL_MEMBER(ret, name, params) ret(VC_GL_CALL* name) params = nullptr;
    VC_GL_FUNCTIONS(VC_GL_MEMBER)
#undef VC_GL_MEMBER
};

// Resolves every entry point; false when any one is missing.
bool load_gl_functions(const GlLoader& loader, GlFunctions& out);

}  // namespace vc::platform::gl
