// The real program under a virtual X server: screenshot mode, its sizes and failures, and the single instance.
#include "platform/image_codec.h"
#include "support/linux/program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>
#include <vector>

namespace vc {
namespace {

// The local string keeps the bytes alive while the decoder reads the span laid over them. Callers
// assert on the optional before using the image.
std::optional<platform::RgbaImage> read_png(const std::filesystem::path& path) {
    const std::string bytes = test::read_bytes(path);
    return platform::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class ProgramTest : public ::testing::Test {
protected:
    // Test runs must not touch the user's settings or lock.
    std::vector<std::string> isolated_env() const {
        // Programs started in one test share this folder, and so the lock; each test has a
        // fixture, and so a folder, of its own.
        return {"APPDATA=" + dir_.path().string(), "XDG_RUNTIME_DIR=" + dir_.path().string()};
    }
    test::TempDir dir_;
};

TEST_F(ProgramTest, ScreenshotModeWritesTheWindowAsAnRgbaPng) {
    // Nothing here creates the folder "out", so the program has to.
    const auto out = dir_.path() / "out" / "s.png";
    test::Program program(VESKORA_PROGRAM, {"--screenshot", out.string()}, isolated_env());
    ASSERT_EQ(program.wait(), 0);
    const std::string bytes = test::read_bytes(out);
    ASSERT_GT(bytes.size(), 26u);
    // The decoded image is RGBA by type, so the file's own colour type is read from its header: 8
    // bytes signature, 8 chunk header, 8 width and height, 1 bit depth, which puts it at offset
    // 25.
    EXPECT_EQ(bytes[25], 6) << "colour type RGBA";
    const auto image = read_png(out);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 420u);
    EXPECT_EQ(image->height, 640u);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "VESKORA Chat")) << "test modes save nothing";
}

TEST_F(ProgramTest, ScreenshotSizeAndFormatFollowTheCommandLine) {
    const auto small = dir_.path() / "small.png";
    test::Program sized(VESKORA_PROGRAM, {"--screenshot", small.string(), "--size", "320x240"}, isolated_env());
    ASSERT_EQ(sized.wait(), 0);
    const auto image = read_png(small);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320u);
    EXPECT_EQ(image->height, 240u);

    const auto jpg = dir_.path() / "shot.jpg";
    test::Program refused(VESKORA_PROGRAM, {"--screenshot", jpg.string()}, isolated_env());
    EXPECT_EQ(refused.wait(), 1);
    EXPECT_FALSE(std::filesystem::exists(jpg));
}

TEST_F(ProgramTest, ScreenshotSizesTheDisplayCannotTakeFailThroughTheProgram) {
    // The X protocol carries window sizes in 16 bits. 99999 does not fit them at all; 40000 does,
    // but exceeds 32767, the limit of signed coordinates, and is tried once for each side.
    for (const std::string size : {"99999x99999", "40000x100", "100x40000"}) {
        const auto out = dir_.path() / "huge.png";
        const auto errors = dir_.path() / "stderr.txt";
        const auto started = std::chrono::steady_clock::now();
        test::Program program(VESKORA_PROGRAM, {"--screenshot", out.string(), "--size", size}, isolated_env(), errors);
        EXPECT_EQ(program.wait(), 1) << size;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << size;
        EXPECT_EQ(test::read_bytes(errors), "") << size << ": no X library message";
        EXPECT_FALSE(std::filesystem::exists(out)) << size;
    }
}

// The virtual display's present does not wait for a vertical blank: an open panel, which asks for every frame,
// must still be paced to the display's rate rather than spin.
TEST_F(ProgramTest, OpenPanelIsPacedWhereThePresentDoesNotWait) {
    test::Program program(VESKORA_PROGRAM, {}, isolated_env());
    std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up done, the first start's panel open
    const double before = program.cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // CPU time over a 3 s sleep: a loop spinning on one core would use about 3.0 s.
    const double used = program.cpu_seconds() - before;
    ASSERT_GE(before, 0);
    EXPECT_LT(used, 3.0) << "less than one core on average";
}

TEST_F(ProgramTest, SecondNormalInstanceEndsAtOnce) {
    test::Program first(VESKORA_PROGRAM, {}, isolated_env());
    // Gives the first instance time to take the lock; started together, either of the two could
    // win it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto started = std::chrono::steady_clock::now();
    test::Program second(VESKORA_PROGRAM, {}, isolated_env());
    EXPECT_EQ(second.wait(std::chrono::seconds(10)), 0);
    // The wait above allows 10 s, so a second instance that ends late fails here on its time.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // A wait of zero seconds only polls: -1 stands for a program that has not ended.
    EXPECT_EQ(first.wait(std::chrono::seconds(0)), -1) << "the first instance keeps running";
}

}  // namespace
}  // namespace vc
