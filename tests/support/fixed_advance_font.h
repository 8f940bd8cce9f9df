#pragma once

#include "render/font_set.h"

// A font table whose every character advances by the same width, so tests can work out text widths by counting.
namespace vc::test {

inline constexpr float kFixedAdvanceEm = 0.5f;

// The embedded faces in slots 0 to 3 with every advance set to kFixedAdvanceEm, at display scale 1. Keep WINDIR
// on an empty folder meanwhile, so no fallback face with other advances is found.
render::FontSet fixed_advance_fonts();

}  // namespace vc::test
