// Font files from the system folder, damaged in any way: parsing must refuse or accept without harm, and an accepted
// face must measure and draw every character within its limits.
#include "fuzz/fuzz_check.h"
#include "platform/font_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace {

using vc::platform::FontFile;
using vc::platform::GlyphBitmap;

constexpr char32_t kCharacters[] = {U'\0',     U' ',      U'A',      U'g',      U'o',          U'\u00B0',
                                    U'\u00C1', U'\u0416', U'\u4E00', U'\uFFFF', U'\U0001F600', U'\U0010FFFF'};
constexpr std::uint16_t kPixelSizes[] = {1, 4, 17, 400};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<FontFile> font = FontFile::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!font) return 0;
    (void)font->metrics();
    // Characters without a glyph all stand in for the missing-glyph box, so they measure and draw alike.
    std::optional<std::pair<float, GlyphBitmap>> missing;
    for (const char32_t cp : kCharacters) {
        const float advance = font->advance_em(cp);
        FUZZ_CHECK(std::isfinite(advance) && advance >= 0);
        for (const std::uint16_t px : kPixelSizes) {
            const GlyphBitmap bitmap = font->rasterize(cp, px);
            FUZZ_CHECK(bitmap.coverage.size() == std::size_t{bitmap.width} * bitmap.height);
            FUZZ_CHECK(bitmap.width <= vc::platform::kMaxGlyphBitmapEdge);
            FUZZ_CHECK(bitmap.height <= vc::platform::kMaxGlyphBitmapEdge);
        }
        if (font->has_glyph(cp)) continue;
        GlyphBitmap bitmap = font->rasterize(cp, 17);
        if (!missing) {
            missing.emplace(advance, std::move(bitmap));
            continue;
        }
        FUZZ_CHECK(missing->first == advance);
        FUZZ_CHECK(missing->second.coverage == bitmap.coverage && missing->second.width == bitmap.width &&
                   missing->second.left == bitmap.left && missing->second.top == bitmap.top);
    }
    return 0;
}
