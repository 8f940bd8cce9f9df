/*
 * Fills a GlFunctions table by expanding VC_GL_FUNCTIONS into one loader call and one null check
 * per entry point.
 */
#include "platform/gl/gl_api.h"

namespace vc::platform::gl {

bool load_gl_functions(const GlLoader& loader, GlFunctions& out) {
    bool complete = true;
// The lookup is a statement of its own, so a missing function does not stop the later ones from
// being resolved.
#define VC_GL_LOAD(ret, name, params)                                         \
    out.name = reinterpret_cast<ret(VC_GL_CALL*) params>(loader("gl" #name)); \
    complete = complete && out.name != nullptr;
    VC_GL_FUNCTIONS(VC_GL_LOAD)
#undef VC_GL_LOAD
    return complete;
}

}  // namespace vc::platform::gl
