/*
 * Checks the way from a drawn frame to an image file: which format a file name selects, how the
 * pixels arrive in the file, and when saving gives false. The fixture loads a fake canvas with a
 * small bottom-up frame and saves below a temporary folder. What lands on disk is then decoded, or
 * compared byte for byte with what the encoders make of the same picture, top row first. The
 * failure cases also look at what is left on disk, because a false result alone would not show a
 * stray file or folder.
 */
#include "app/screenshot.h"

#include "platform/image_codec.h"
#include "platform/image_decode.h"
#include "platform/os.h"
#include "support/fake_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace vc::app {
namespace {

using platform::ReadBack;
using test::FakeCanvas;
using test::TempDir;
namespace fs = std::filesystem;

TEST(ScreenshotFormat, FollowsTheLastExtensionOfTheFileName) {
    constexpr auto png = ScreenshotFormat::Png;
    constexpr auto gif = ScreenshotFormat::Gif;
    constexpr auto tga = ScreenshotFormat::Tga;
    constexpr auto webp = ScreenshotFormat::Webp;
    constexpr std::nullopt_t none = std::nullopt;
    // Letter case is ignored, and only the last dot of the last path component counts: "a.b/file"
    // has its dot in the folder and "shot.png.bak" ends in another extension, so both give none. A
    // name that merely starts with a dot, such as ".png", has no extension, while ".hidden.png"
    // has one.
    const std::vector<std::pair<std::string, std::optional<ScreenshotFormat>>> cases{
        {"shot.png", png},    {"out/Shot.PNG", png},  {"shot.gif", gif},
        {"shot.TgA", tga},    {"shot.webp", webp},    {"a.b/c.d.Webp", webp},
        {".hidden.png", png}, {"shot.jpg", none},     {"shot", none},
        {".png", none},       {"..", none},           {"a.b/file", none},
        {"shot.", none},      {"shot.png.bak", none}, {"shot.png ", none},
        {"shot.pngx", none},  {"shot.png/", none},    {"shot.p\xC3\xB1g", none},
    };
    for (const auto& [path, format] : cases) {
        // On Windows a path built from a narrow string is read in the active code page, so the
        // UTF-8 case needs the explicit conversion.
        EXPECT_EQ(screenshot_format(platform::path_from_utf8(path)), format) << path;
    }
}

// A 2x3 frame whose rows differ, bottom row first as the canvas hands it over.
ReadBack three_row_frame() {
    ReadBack frame{2, 3, {}};
    // The two pixels of a row differ by one step, so swapped columns would show, and the single
    // alpha of 128 reveals an encoder that drops or forces the alpha channel.
    frame.rgba = {
        0,   0,   255, 255, 0,   0,   254, 128,  // bottom
        0,   255, 0,   255, 0,   254, 0,   255,  // middle
        255, 0,   0,   255, 254, 0,   0,   255,  // top
    };
    return frame;
}

// The same picture as image files hold it: top row first.
const std::vector<std::uint8_t> kTopRowFirst{
    255, 0,   0,   255, 254, 0,   0,   255,  // top
    0,   255, 0,   255, 0,   254, 0,   255,  // middle
    0,   0,   255, 255, 0,   0,   254, 128,  // bottom
};

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    const std::string text = test::read_bytes(path);
    // The iterator pair converts each char modulo 256, so bytes above 127 survive even where char
    // is signed.
    return {text.begin(), text.end()};
}

std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.push_back(entry.path());
    }
    return files;
}

class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest() { canvas.frame = three_row_frame(); }

    bool save(const std::string& relative) { return save_screenshot(canvas, dir.path() / relative); }

    FakeCanvas canvas;
    TempDir dir;
};

TEST_F(ScreenshotTest, PngGetsTheFrameTopRowFirstInAFolderMadeForIt) {
    ASSERT_TRUE(save("out/Shot.PNG"));
    // Comparing the whole call log proves that saving reads the frame back once and draws nothing
    // on the canvas.
    EXPECT_EQ(canvas.calls, std::vector<FakeCanvas::Call>{FakeCanvas::ReadBack{}});
    const std::optional<platform::RgbaImage> image = platform::decode_png(file_bytes(dir.path() / "out" / "Shot.PNG"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 3u);
    EXPECT_EQ(image->rgba, kTopRowFirst);
}

// WebP is lossless as well: the file read back, as emotes are, gives the frame.
TEST_F(ScreenshotTest, WebpReadsBackAsTheFrameTopRowFirst) {
    ASSERT_TRUE(save("shot.webp"));
    const auto image =
        platform::decode_still(file_bytes(dir.path() / "shot.webp"), {.max_edge = 16, .max_memory = 1 << 20});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 3u);
    EXPECT_EQ(image->rgba, kTopRowFirst);
}

// The PNG and WebP cases pin the pixels; these pin that each format goes to its own encoder.
TEST_F(ScreenshotTest, OtherFormatsAreWrittenByTheirEncoders) {
    const platform::RgbaImage picture{2, 3, kTopRowFirst};
    struct Case {
        std::string file;
        std::optional<std::vector<std::uint8_t>> expected;
    };
    const std::vector<Case> cases{
        {"a/b/shot.gif", platform::encode_gif(picture)},
        {"shot.Tga", platform::encode_tga(picture)},
        {"shot.WEBP", platform::encode_webp(picture)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Stops the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(c.expected.has_value());
        EXPECT_TRUE(save(c.file));
        EXPECT_EQ(file_bytes(dir.path() / c.file), *c.expected);
    }
}

TEST_F(ScreenshotTest, ReplacesAnExistingFile) {
    // 10000 bytes are far more than a 2x3 PNG needs, so a tail left over from the old file would
    // break the comparison.
    test::write_bytes(dir.path() / "shot.png", std::string(10000, 'x'));
    ASSERT_TRUE(save("shot.png"));
    EXPECT_EQ(file_bytes(dir.path() / "shot.png"), platform::encode_png({2, 3, kTopRowFirst}));
}

TEST_F(ScreenshotTest, NamesWithoutAWrittenFormatWriteNothing) {
    for (const std::string name : {"shot.jpg", "shot", ".png", "..", "a.b/file", "shot.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(save(name));
    }
    EXPECT_EQ(files_under(dir.path()), std::vector<fs::path>{});
}

TEST_F(ScreenshotTest, EmptyFrameGivesFalseBeforeTouchingTheDisk) {
    for (const ReadBack& frame : {ReadBack{0, 0, {}}, ReadBack{0, 3, {}}, ReadBack{2, 0, {}}}) {
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        canvas.frame = frame;
        EXPECT_FALSE(save("out/shot.png"));
    }
    // Saving makes missing folders, so an "out" folder here would mean that the frame was checked
    // too late.
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

TEST_F(ScreenshotTest, WriteFailuresGiveFalse) {
    // A folder where the file should go, and a file where a folder should go.
    fs::create_directory(dir.path() / "taken.png");
    test::write_bytes(dir.path() / "file", "x");
    EXPECT_FALSE(save("taken.png"));
    EXPECT_FALSE(save("file/shot.png"));
    EXPECT_EQ(test::read_bytes(dir.path() / "file"), "x");
}

}  // namespace
}  // namespace vc::app
