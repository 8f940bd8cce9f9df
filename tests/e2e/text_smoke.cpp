// Draws one line of text in every font slot into the real window and checks that each line reached the frame.
// Usage: text_smoke <picture.png>
#include "app/screenshot.h"
#include "platform/shell.h"
#include "render/font_set.h"
#include "render/primitives.h"
#include "render/text.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// In logical units. The drawing and check() both place slot n's band at 10 + n * 40, so they must
// use the same value.
constexpr float kLineHeight = 40.0f;
constexpr float kTextSize = 22.0f;

// Returns how many slots failed. The bands are logical and the frame is in pixels, hence the
// scale: at 1.5, slot 2 covers rows 135 to 194.
int check(const vc::platform::ReadBack& frame, float scale, int slots) {
    int failures = 0;
    const int width = frame.width;
    const int height = frame.height;
    for (int slot = 0; slot < slots; ++slot) {
        // Rows of this slot's band, counted from the top; the read-back is bottom row first.
        const int top = static_cast<int>((10 + slot * kLineHeight) * scale);
        const int bottom = static_cast<int>((10 + (slot + 1) * kLineHeight) * scale);
        int covered = 0;
        // A band below the frame's end counts nothing and so fails, instead of reading outside the
        // buffer.
        for (int y = top; y < bottom && y < height; ++y) {
            const int row = height - 1 - y;
            // Byte 3 of each pixel is its alpha; the canvas was cleared to zero alpha, so only
            // drawn pixels count.
            for (int x = 0; x < width; ++x) covered += frame.rgba[(row * width + x) * 4 + 3] > 128;
        }
        std::printf("slot %d: %d covered pixels\n", slot, covered);
        if (covered < 200) {
            std::printf("FAIL: slot %d drew (almost) nothing\n", slot);
            ++failures;
        }
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int slots = 7;
    // Stays a failure unless the callback gets as far as its verdict.
    int result = 1;
    vc::platform::WindowConfig config;
    config.focus_on_show = false;
    const auto run = vc::platform::run_shell(config, [&](vc::platform::Shell& shell) {
        // Made inside the callback because the display scale comes from the shell, and kept should
        // the callback run again.
        static std::optional<vc::render::FontSet> fonts;
        if (!fonts) fonts = vc::render::make_font_set(shell.display_scale());
        auto& canvas = shell.canvas();
        canvas.clear({0, 0, 0, 0});
        if (const auto material = canvas.create_coverage_material()) canvas.use_material(material);
        for (int slot = 0; slot < slots; ++slot) {
            const std::string line = "Slot " + std::to_string(slot) + ": Grüße, Привет – 12:34 …";
            vc::render::draw_runs(canvas, *fonts, line, static_cast<std::uint32_t>(slot), 12.0f,
                                  10 + slot * kLineHeight + 28, kTextSize, {1, 1, 1, 1});
        }
        // The shared shapes below the text, for the picture.
        for (std::uint8_t platform = 0; platform < 4; ++platform) {
            // The last band ends at 10 + 7 * 40 = 290, so shapes from 300 down cannot add to a
            // slot's count.
            vc::render::draw_platform_icon(canvas, *fonts, platform, 12 + platform * 40.0f, 300, 28, 1);
        }
        vc::render::fill_rounded_rect(canvas, 12, 350, 180, 60, 12, {0.03f, 0.035f, 0.045f, 0.72f});
        vc::render::stroke_rounded_rect(canvas, 210, 350, 180, 60, 12, 2, {0.03f, 0.63f, 0.97f, 1});
        const bool drawn = check(canvas.read_back(), shell.display_scale(), slots) == 0;
        // Saved whatever the check found, so a failed run still leaves its picture.
        const bool saved = vc::app::save_screenshot(canvas, argv[1]);
        result = drawn && saved ? 0 : 1;
        shell.stop();
    });
    if (!run) {
        std::printf("FAIL: %s\n", run.error().what.c_str());
        return 1;
    }
    return result;
}
