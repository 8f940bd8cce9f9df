// Opens the real window under an X server, draws a fixed scene with the coverage material, reads the frame back
// and checks chosen pixels; then resizes the window, drives input through xdotool (when installed) and checks what
// the shell reported. Writes the scene as a PNG (first argument, else /tmp/shell_smoke.png). Exit code 0 = passed.

#include "app/screenshot.h"
#include "platform/image_codec.h"
#include "platform/os.h"
#include "platform/shell.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vc::platform;

// Raised by expect and read by main for the exit code. A failed check does not stop the run, so
// one run reports them all.
int failures = 0;

void expect(bool ok, const std::string& what) {
    if (!ok) ++failures;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
}

// Channels are bytes; -1 leaves a channel unchecked. (x, y) is a physical pixel counted from the top-left.
void expect_pixel(const ReadBack& frame, const char* what, int x, int y, std::array<int, 4> want) {
    // In a frame 640 high, y = 0 is row 639 and y = 639 is row 0.
    const int row = frame.height - 1 - y;  // the read-back starts with the bottom row
    // Four bytes a pixel: (5, 5) in a 420 x 640 frame is row 634, so (634 x 420 + 5) x 4 =
    // 1065140. For a point outside the frame the value is meaningless, and the test of ok below
    // keeps it from being used.
    const std::size_t at = (static_cast<std::size_t>(row) * frame.width + static_cast<std::size_t>(x)) * 4;
    bool ok = x >= 0 && y >= 0 && x < frame.width && y < frame.height;
    std::array<int, 4> got{-1, -1, -1, -1};
    for (int c = 0; ok && c < 4; ++c) {
        got[c] = frame.rgba[at + c];
        // A difference of 2 leaves room for rounding, as half coverage may come out as 127 or 128.
        // The loop ends at the first wrong channel, so the channels after it are printed as -1.
        if (want[c] >= 0 && std::abs(got[c] - want[c]) > 2) ok = false;
    }
    char text[200];
    std::snprintf(text, sizeof text, "%s at (%d, %d): rgba %d %d %d %d, want %d %d %d %d", what, x, y, got[0], got[1],
                  got[2], got[3], want[0], want[1], want[2], want[3]);
    expect(ok, text);
}

constexpr Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};

// A small state machine driven by the shell's loop, one call of frame for each frame. Scene draws
// and checks the fixed picture and asks for a new window size, Resize waits for that size and
// sends the input, Input gathers what arrives and stops the shell. Stages span several frames
// because the window system answers later than the request.
class Smoke {
public:
    explicit Smoke(std::string png_path) : png_path_(std::move(png_path)) {}

    void frame(Shell& shell) {
        ++frame_;
        switch (stage_) {
            case Stage::Scene:
                scene(shell);
                break;
            case Stage::Resize:
                resize(shell);
                break;
            case Stage::Input:
                input(shell);
                break;
        }
    }

private:
    enum class Stage { Scene, Resize, Input };

    void make_textures(Canvas& canvas) {
        // Nearest filtering keeps each texel one flat colour when the quad enlarges it, so
        // check_scene can expect exact values.
        quadrants_ = canvas.create_texture(2, 2, quadrants_pixels_, TextureFilter::Nearest);
        // 2 x 3 pixels need 24 bytes and black_ holds 16.
        expect(!canvas.create_texture(2, 3, black_), "a texture whose pixels do not match its size is refused");
        expect(!canvas.create_texture(0, 0, {}), "an empty texture is refused");
        changing_ = canvas.create_texture(2, 2, black_, TextureFilter::Nearest);
        material_ = canvas.create_coverage_material();
        expect(quadrants_ && changing_ && material_, "textures and the coverage material are made");
    }

    // Repeats the same picture on each call. The positions in check_scene are worked out from the
    // shapes here, so the two must change together.
    void draw_scene(Canvas& canvas) {
        canvas.clear({0, 0, 0, 0});
        canvas.use_material(material_);
        canvas.fill_rect(20, 20, 100, 60, {1, 0, 0, 0.5f});
        // Where it overlaps the red rect, red falls to 0.5 x 0.5 = 0.25 (64), blue is 0.5 (128)
        // and alpha 0.75 (191).
        canvas.fill_rect(80, 40, 100, 60, {0, 0, 1, 0.5f});
        canvas.fill_circle(300, 80, 40, green);
        // The slanted edge is x + y = 340: the check at (40, 220) sums to 260 and lies inside,
        // (100, 270) sums to 370 and lies outside.
        canvas.fill_triangle({20, 200}, {140, 200}, {20, 320}, {1, 0, 1, 1});
        // A width of 10 around y = 200 covers 195 to 205, hence the checks at 203 and 208.
        canvas.line(200, 200, 380, 200, 10, {1, 1, 0, 1});
        if (quadrants_) {
            canvas.textured_quad(*quadrants_, 200, 260, 80, 80, {}, white);
            canvas.textured_quad(*quadrants_, 300, 260, 80, 80, {}, {1, 1, 1, 0.5f});
        }
        // A texture changed between two draws: the first keeps the old pixels.
        if (changing_) {
            // Black has to be uploaded again in each frame, since the frame before left the
            // texture cyan.
            canvas.update_texture(*changing_, 0, 0, 2, 2, black_);
            canvas.textured_quad(*changing_, 20, 500, 40, 40, {}, white);
            canvas.update_texture(*changing_, 0, 0, 2, 2, cyan_);
            canvas.textured_quad(*changing_, 70, 500, 40, 40, {}, white);
        }
        // Default blending again: alpha is then 0.5 x 0.5 over a transparent frame.
        canvas.use_material(std::nullopt);
        canvas.fill_rect(20, 400, 100, 60, {1, 1, 1, 0.5f});
        canvas.use_material(material_);
        // 700 small squares: 2800 vertices, several draw calls.
        for (int i = 0; i < 700; ++i) canvas.fill_rect(200.0f + (i % 35) * 4, 480.0f + (i / 35) * 4, 2, 2, blue);
        // Made and destroyed within the frame, so repeated frames pile up no textures. The quad
        // drawn before the destruction must still appear.
        if (const auto doomed = canvas.create_texture(2, 2, quadrants_pixels_, TextureFilter::Nearest)) {
            canvas.textured_quad(*doomed, 300, 380, 40, 40, {}, white);
            canvas.destroy_texture(*doomed);
            canvas.textured_quad(*doomed, 350, 380, 40, 40, {}, white);  // gone: draws nothing
        }
    }

    void check_scene(const ReadBack& f) {
        expect_pixel(f, "cleared to transparent", 5, 5, {0, 0, 0, 0});
        expect_pixel(f, "50% red rect: alpha is its coverage", 50, 30, {128, 0, 0, 128});
        expect_pixel(f, "overlap of two 50% rects: alpha 0.5 + 0.5 x 0.5", 100, 60, {64, 0, 128, 191});
        expect_pixel(f, "50% blue rect alone", 150, 90, {0, 0, 128, 128});
        expect_pixel(f, "circle centre", 300, 80, {0, 255, 0, 255});
        expect_pixel(f, "circle, 37 px right of the centre", 337, 80, {0, 255, 0, 255});
        // 30 px right and 30 px down is about 42.4 px from the centre, just past the radius of 40.
        expect_pixel(f, "outside the circle, past its rim on the diagonal", 330, 110, {0, 0, 0, 0});
        expect_pixel(f, "triangle inside", 40, 220, {255, 0, 255, 255});
        expect_pixel(f, "beyond the triangle's slanted edge", 100, 270, {0, 0, 0, 0});
        expect_pixel(f, "thick line, 3 px off its axis", 290, 203, {255, 255, 0, 255});
        expect_pixel(f, "beside the thick line", 290, 208, {0, 0, 0, 0});
        expect_pixel(f, "texture top-left texel", 220, 280, {255, 0, 0, 255});
        expect_pixel(f, "texture top-right texel", 260, 280, {0, 255, 0, 255});
        expect_pixel(f, "texture bottom-left texel", 220, 320, {0, 0, 255, 255});
        expect_pixel(f, "texture bottom-right texel", 260, 320, {255, 255, 255, 255});
        expect_pixel(f, "texture tinted to half alpha", 320, 280, {128, 0, 0, 128});
        expect_pixel(f, "draw queued before the texture changed", 40, 520, {0, 0, 0, 255});
        expect_pixel(f, "draw after the texture changed", 90, 520, {0, 255, 255, 255});
        expect_pixel(f, "50% rect with the default blending", 60, 430, {128, 128, 128, 64});
        expect_pixel(f, "first of 700 squares", 200, 480, {0, 0, 255, 255});
        expect_pixel(f, "last of 700 squares", 336, 556, {0, 0, 255, 255});
        expect_pixel(f, "between squares", 202, 482, {0, 0, 0, 0});
        expect_pixel(f, "texture drawn before it was destroyed", 310, 390, {255, 0, 0, 255});
        expect_pixel(f, "texture drawn after it was destroyed", 360, 390, {0, 0, 0, 0});
    }

    void scene(Shell& shell) {
        Canvas& canvas = shell.canvas();
        if (frame_ == 1) {
            // The scene is drawn in logical units and checked in physical pixels; the positions
            // agree only at scale 1.
            expect(shell.display_scale() == 1.0f, "display scale 1 under the test server");
            expect(shell.drawable_size() == PixelSize{420, 640}, "drawable is 420 x 640");
            expect(shell.logical_size() == Vec2{420, 640}, "logical size is 420 x 640");
            expect(shell.native_window().window != 0 && shell.native_window().display != nullptr,
                   "native X11 window and display");
            expect(!shell.monitors().empty() && shell.monitors()[0].bounds.width == 1280, "monitor 1280 wide");
            make_textures(canvas);
            start_time_ = shell.time();
        }
        draw_scene(canvas);
        if (frame_ < 3) return;
        // Read in the same callback as the drawing, so the read-back has to include draws that are
        // still queued.
        const ReadBack f = canvas.read_back();
        expect(f.width == 420 && f.height == 640 && f.rgba.size() == 420u * 640u * 4u, "read-back 420 x 640 RGBA");
        if (f.width == 420 && f.height == 640) check_scene(f);
        expect(vc::app::save_screenshot(canvas, path_from_utf8(png_path_)), "screenshot written to " + png_path_);
        stage_ = Stage::Resize;
        stage_frame_ = frame_;
        // The new size may take some frames to arrive; resize polls for it, counting from
        // stage_frame_.
        shell.set_window_rect({40, 50, 500, 700});
    }

    void resize(Shell& shell) {
        Canvas& canvas = shell.canvas();
        const bool resized = shell.drawable_size() == PixelSize{500, 700};
        // Waits at most 60 frames. After that the failure is recorded and the remaining checks
        // still run, so the test cannot hang here.
        if (!resized && frame_ - stage_frame_ < 60) return;
        expect(resized, "drawable follows the new window size");
        expect(shell.window_rect() == PixelRect{40, 50, 500, 700}, "window rect is the one set");
        canvas.clear({0, 0, 0, 0});
        // Covers x 480 to 500 and y 680 to 700, wholly outside the old 420 x 640, so a projection
        // left at the old size would not put it there.
        canvas.fill_rect(480, 680, 20, 20, red);  // the new bottom-right corner in logical pixels
        const ReadBack f = canvas.read_back();
        expect(f.width == 500 && f.height == 700, "read-back has the new size");
        if (f.width == 500 && f.height == 700) {
            expect_pixel(f, "projection spans the resized drawable", 499, 699, {255, 0, 0, 255});
            expect_pixel(f, "left of the corner square", 470, 690, {0, 0, 0, 0});
        }
        // There is no result to compare: an X error raised by a shape would end the loop, and main
        // would report it.
        for (auto shape : {CursorShape::IBeam, CursorShape::Hand, CursorShape::ResizeEW, CursorShape::ResizeNS,
                           CursorShape::ResizeNWSE, CursorShape::ResizeNESW, CursorShape::Arrow}) {
            shell.set_cursor(shape);
        }
        // Characters of two and three bytes in UTF-8, so a clipboard that handles only ASCII or
        // Latin-1 fails the comparison.
        const std::string text = "grüße ✓";
        shell.set_clipboard_text(text);
        expect(shell.clipboard_text() == text, "clipboard gives back the UTF-8 text set");
        shell.hide();
        expect(!shell.visible(), "hidden");
        shell.show();
        expect(shell.visible(), "shown again");
        expect(shell.time() > start_time_, "the clock advances");

        stage_ = Stage::Input;
        stage_frame_ = frame_;
        // Without xdotool the input stage is skipped and not counted as a failure; the run can
        // still exit with 0.
        if (std::system("command -v xdotool > /dev/null 2>&1") != 0) {
            std::printf("skip input checks: xdotool is not installed\n");
            shell.stop();
            return;
        }
        const std::string id = std::to_string(shell.native_window().window);
        // Focus comes first, or the keys would go elsewhere. The pointer position is relative to
        // the window; button 1 is the left one and X reports a wheel step up as button 4, sent
        // twice here.
        const std::string command = "xdotool windowfocus --sync " + id + " mousemove --window " + id +
                                    " 100 200 click 1 click 4 click 4" +
                                    " key a b shift+c Escape KP_Enter Home Delete BackSpace Left F5";
        expect(std::system(command.c_str()) == 0, "xdotool ran");
    }

    void input(Shell& shell) {
        const InputState& in = shell.input();
        // The input state is read anew in each frame and the events may be spread over several, so
        // they are added up until the stage ends.
        typed_ += in.typed;
        pressed_ |= in.keys_pressed;
        clicked_ = clicked_ || in.pressed(MouseButton::Left);
        released_ = released_ || in.released(MouseButton::Left);
        wheel_ += in.wheel.y;
        if (frame_ - stage_frame_ < 30) return;
        // An exact match also shows that Escape, Enter, Delete and the other special keys add no
        // characters.
        expect(typed_ == U"abC", "typed characters a, b, C");
        const std::pair<Key, const char*> keys[] = {
            {Key::A, "A"},
            {Key::B, "B"},
            {Key::C, "C"},
            {Key::LeftShift, "left Shift"},
            {Key::Escape, "Escape"},
            {Key::KeypadEnter, "keypad Enter"},
            {Key::Home, "Home"},
            {Key::Delete, "Delete"},
            {Key::Backspace, "Backspace"},
            {Key::Left, "Left"},
            {Key::F5, "F5"},
        };
        for (const auto& [key, name] : keys) {
            expect(pressed_[static_cast<std::size_t>(key)], std::string("key seen pressed: ") + name);
        }
        // Shows that the releases arrived too, that of the Shift held for the capital C included.
        expect(in.keys_held.none(), "no key left held");
        expect(clicked_ && released_ && !in.held(MouseButton::Left), "left button pressed and released");
        expect(wheel_ == 2.0f, "two wheel steps up");
        expect(in.pointer == Vec2{100, 200}, "pointer at (100, 200) in the window");
        shell.stop();
    }

    std::string png_path_;
    Stage stage_ = Stage::Scene;
    // stage_frame_ is the frame in which the last stage change was made; the waits are measured
    // from it.
    int frame_ = 0, stage_frame_ = 0;
    double start_time_ = 0;
    // 2 x 2 textures: top row red, green; bottom row blue, white. Black and cyan, opaque.
    const std::vector<std::uint8_t> quadrants_pixels_ = {255, 0, 0,   255, 0,   255, 0,   255,
                                                         0,   0, 255, 255, 255, 255, 255, 255};
    const std::vector<std::uint8_t> black_ = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const std::vector<std::uint8_t> cyan_ = {0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};
    // Empty until the first frame, as textures can only be made once the shell hands over its
    // canvas.
    std::optional<TextureId> quadrants_, changing_;
    std::optional<MaterialId> material_;
    std::u32string typed_;
    std::bitset<key_count> pressed_;
    bool clicked_ = false, released_ = false;
    float wheel_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string png_path = argc > 1 ? argv[1] : "/tmp/shell_smoke.png";
    WindowConfig config;
    const std::uint32_t edge = 16;
    // A plain icon of 16 x 16 pixels with 4 bytes each, 1024 bytes in all.
    config.icons.push_back({edge, std::vector<std::uint8_t>(4 * edge * edge, 200)});
    Smoke smoke(png_path);
    const auto run = run_shell(config, [&](Shell& shell) { smoke.frame(shell); });
    // An error from the loop gives exit code 1 whatever the checks have counted.
    if (!run) {
        std::printf("FAIL shell did not start: %s\n", run.error().what.c_str());
        return 1;
    }
    std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks failed");
    return failures == 0 ? 0 : 1;
}
