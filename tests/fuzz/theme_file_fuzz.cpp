// Themes from the bytes of a theme file of any content.
#include "fuzz_check.h"
#include "settings/theme_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using vc::settings::Theme;

bool numbers_are_finite(const Theme& t) {
    for (const float f : {t.bg_opacity, t.msg_bg_opacity, t.line_spacing, t.padding, t.gap, t.radius}) {
        if (!std::isfinite(f)) return false;
    }
    return true;
}

// A theme written as a file reads back as the same theme.
void check_round_trip(const Theme& theme) {
    const auto back = vc::settings::theme_from_file_bytes(vc::settings::write_theme_file(theme));
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == theme);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto theme = vc::settings::theme_from_file_bytes(bytes);
    if (!theme) return 0;
    // Infinity is written as null, which no float key reads; an import sanitises first, as here.
    if (numbers_are_finite(*theme)) check_round_trip(*theme);
    check_round_trip(Theme::sanitize(*theme));
    return 0;
}
