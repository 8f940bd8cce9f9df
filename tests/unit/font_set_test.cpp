/*
 * Checks how text is split into runs over font slots, how characters a face lacks are looked up in
 * fallback files, and how widths and raster sizes come out. Each fixture test gets a new font set
 * and an empty Fonts folder under a temporary directory named by WINDIR, so the files a search can
 * find are those the test puts there. A search changes the set: candidates leave the list, slots
 * are appended and characters enter the cache. The order of calls within a test therefore matters,
 * and many expectations build on the calls before them.
 */
#include "assets/embedded.h"
#include "platform/os.h"
#include "render/font_set.h"
#include "support/env.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace vc::render {
namespace {

// Built on first use and then kept, so the faces derived from it below start from the same bytes
// and callers may hold the reference for the rest of the run.
const std::string& regular() {
    static const std::string bytes = test::font_bytes(assets::montserrat_regular);
    return bytes;
}

// Faces that each have a few characters Montserrat lacks, under the Windows names the search reads.
const std::string& symbols() {
    // Two characters in one face let a test find the second through a slot that was appended for
    // the first.
    static const std::string bytes = test::with_character_map(regular(), {{U'\u2605', 3}, {U'\u2713', 4}});
    return bytes;
}
const std::string& emoji() {
    static const std::string bytes = test::with_character_map(regular(), {{U'\U0001F600', 5}});
    return bytes;
}
// Wrapped as a collection because it is written under a .ttc name.
const std::string& cjk_collection() {
    static const std::string bytes = test::as_collection(test::with_character_map(regular(), {{U'\u4E00', 6}}));
    return bytes;
}

// The order is the search order. Tests compare the whole list with what a search has left of it,
// so a reordering changes which file wins.
const std::vector<std::string> kAllCandidates = {"segoeui.ttf", "seguisym.ttf", "seguiemj.ttf",
                                                 "malgun.ttf",  "msyh.ttc",     "msgothic.ttc"};

// A Windows folder of our own whose Fonts folder starts empty.
class FontSetTest : public ::testing::Test {
protected:
    FontSetTest() { std::filesystem::create_directories(fonts_dir()); }

    std::filesystem::path fonts_dir() const { return windows_.path() / "Fonts"; }
    void put_font(const std::string& name, std::string_view bytes) { test::write_bytes(fonts_dir() / name, bytes); }
    // The folder is made again after the removal, so that put_font can still write into it.
    void remove_fonts() {
        std::filesystem::remove_all(fonts_dir());
        std::filesystem::create_directories(fonts_dir());
    }

    std::vector<std::string> candidates() const {
        std::vector<std::string> names;
        for (const FallbackCandidate& c : fonts.candidates) names.push_back(c.file_name);
        return names;
    }

private:
    // Declaration order matters from here on: the folder must exist before WINDIR can name it, and
    // WINDIR is set before the font set is made.
    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};

protected:
    FontSet fonts = make_font_set(1.0f);
};

TEST_F(FontSetTest, StartsWithTheFixedSlotsAndAllCandidates) {
    // The two NotLoaded entries are the system slots, which are read from a file when first
    // needed.
    const SlotState expected[] = {SlotState::Embedded,  SlotState::Embedded,  SlotState::Embedded, SlotState::Embedded,
                                  SlotState::NotLoaded, SlotState::NotLoaded, SlotState::Embedded};
    ASSERT_EQ(fonts.slots.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(fonts.slots[i].state, expected[i]) << i;
    EXPECT_EQ(fonts.slots[kSlotSystem].file_name, "segoeui.ttf");
    EXPECT_EQ(fonts.slots[kSlotSystemBold].file_name, "segoeuib.ttf");
    EXPECT_EQ(candidates(), kAllCandidates);
    EXPECT_TRUE(fonts.cp_cache.empty());

    // A scale of 0.2 is raised to 0.5, while 1.75 is kept as it is.
    EXPECT_EQ(make_font_set(0.2f).scale, 0.5f);
    EXPECT_EQ(make_font_set(1.75f).scale, 1.75f);
}

TEST_F(FontSetTest, CharactersTheBaseFaceCoversNeverTouchAFile) {
    put_font("segoeui.ttf", symbols());  // would be read and taken by any search
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t base;
        std::vector<TextRun> runs;
    };
    // The control characters dropped are U+007F, U+0085 and U+009F as well as tab and line ends.
    // The third literal is split after \x7f because the hex escape would otherwise take in the c.
    // White space such as U+3000 stays in its run and starts no search. Slot 9 does not exist in a
    // set of seven, yet the run keeps that number.
    const Case cases[] = {
        {"empty", "", 0, {}},
        {"control characters only", "\t\r\n", 0, {}},
        {"control characters dropped", "a\tb\x7f" "c\u0085d\u009f", 2, {{2, "abcd"}}},
        {"Latin with diacritics", "Gr\u00fc\u00dfe \u024f", 1, {{1, "Gr\u00fc\u00dfe \u024f"}}},
        {"no-break space", "\u00a0x", 0, {{0, "\u00a0x"}}},
        {"Cyrillic in Montserrat", "\u0416\u0443\u043a", 3, {{3, "\u0416\u0443\u043a"}}},
        {"white space above Latin", "a\u3000b\u2028\u205f", 0, {{0, "a\u3000b\u2028\u205f"}}},
        {"a slot out of range stays in the run", "x", 9, {{9, "x"}}},
    };
    // One font set serves all the cases, so a search started by any of them shows in the three
    // checks after the loop.
    for (const Case& c : cases) EXPECT_EQ(split_runs(fonts, c.text, c.base), c.runs) << c.name;
    EXPECT_EQ(candidates(), kAllCandidates);
    EXPECT_EQ(fonts.slots.size(), 7u);
    EXPECT_TRUE(fonts.cp_cache.empty());
}

TEST_F(FontSetTest, FallbackTakesTheFirstFileThatHasTheCharacter) {
    put_font("seguisym.ttf", symbols());
    put_font("seguiemj.ttf", emoji());

    // Seven fixed slots take the numbers 0 to 6, so the first face found gets 7. The b after the
    // emoji returns to the base slot.
    EXPECT_EQ(split_runs(fonts, "a\U0001F600b", 0),
              (std::vector<TextRun>{{0, "a"}, {7, "\U0001F600"}, {0, "b"}}));
    ASSERT_EQ(fonts.slots.size(), 8u);
    EXPECT_EQ(fonts.slots[7].state, SlotState::Loaded);
    // segoeui.ttf is missing and leaves; seguisym.ttf lacks the emoji and stays; seguiemj.ttf was taken.
    EXPECT_EQ(candidates(), (std::vector<std::string>{"seguisym.ttf", "malgun.ttf", "msyh.ttc", "msgothic.ttc"}));

    // Neither the cache nor what was already read needs the files any more.
    remove_fonts();
    // The emoji was cached under base slot 0 and is asked for under 2: a cached answer holds for
    // other base slots too.
    EXPECT_EQ(split_runs(fonts, "\U0001F600", 2), (std::vector<TextRun>{{7, "\U0001F600"}}));
    // seguisym.ttf was read during the emoji search and its content kept, so it can become slot 8
    // although the file is gone.
    EXPECT_EQ(split_runs(fonts, "\u2605", 0), (std::vector<TextRun>{{8, "\u2605"}}));
    EXPECT_EQ(candidates(), (std::vector<std::string>{"malgun.ttf", "msyh.ttc", "msgothic.ttc"}));

    // The appended slots are searched before the remaining files.
    EXPECT_EQ(split_runs(fonts, "\u2713", 1), (std::vector<TextRun>{{8, "\u2713"}}));
    EXPECT_EQ(fonts.slots.size(), 9u);
}

TEST_F(FontSetTest, FallbackReadsCollectionsAndSkipsFilesThatAreNotFonts) {
    put_font("malgun.ttf", "not a font");
    put_font("msyh.ttc", cjk_collection());
    // Two equal characters side by side share one run, and the first search serves both.
    EXPECT_EQ(split_runs(fonts, "\u4E00\u4E00", 0), (std::vector<TextRun>{{7, "\u4E00\u4E00"}}));
    // Files before it are missing or no font: the missing leave, the unusable one stays; the one after is untried.
    EXPECT_EQ(candidates(), (std::vector<std::string>{"malgun.ttf", "msgothic.ttc"}));
}

TEST_F(FontSetTest, CharacterNoFontHasKeepsTheSlotOfItsFirstText) {
    put_font("malgun.ttf", "not a font");
    // No font has U+E000, so it stays in the run of base slot 1 and that slot is cached for it.
    // The next text has base slot 2 but gets the cached 1, which splits it into two runs.
    EXPECT_EQ(split_runs(fonts, "a\uE000", 1), (std::vector<TextRun>{{1, "a\uE000"}}));
    EXPECT_EQ(split_runs(fonts, "\uE000b", 2), (std::vector<TextRun>{{1, "\uE000"}, {2, "b"}}));
    EXPECT_EQ(fonts.cp_cache.at(U'\uE000'), 1u);
    EXPECT_EQ(candidates(), std::vector<std::string>{"malgun.ttf"});
}

TEST_F(FontSetTest, BaseFaceWithTheCharacterWinsOverTheCache) {
    put_font("segoeui.ttf", symbols());
    // The search takes segoeui.ttf as slot 7 and caches that answer for U+2605.
    EXPECT_EQ(split_runs(fonts, "\u2605", 0), (std::vector<TextRun>{{7, "\u2605"}}));
    EXPECT_EQ(candidates(), std::vector<std::string>(kAllCandidates.begin() + 1, kAllCandidates.end()));
    // Slot 4 reads segoeui.ttf for itself, independently of slot 7, and then has the character.
    EXPECT_EQ(split_runs(fonts, "a\u2605", kSlotSystem), (std::vector<TextRun>{{kSlotSystem, "a\u2605"}}));
    EXPECT_EQ(fonts.slots[kSlotSystem].state, SlotState::Loaded);
}

TEST_F(FontSetTest, ResolveFontLoadsTheSystemSlotsOnce) {
    put_font("segoeui.ttf", regular());
    put_font("segoeuib.ttf", "not a font");
    EXPECT_EQ(resolve_font(fonts.slots, kSlotSystem), kSlotSystem);
    EXPECT_EQ(fonts.slots[kSlotSystem].state, SlotState::Loaded);
    // A file that is no font counts as a failed load, and the embedded bold face stands in.
    EXPECT_EQ(resolve_font(fonts.slots, kSlotSystemBold), kSlotBold);
    EXPECT_EQ(fonts.slots[kSlotSystemBold].state, SlotState::LoadFailed);
    // A failed slot is not tried again.
    put_font("segoeuib.ttf", regular());
    EXPECT_EQ(resolve_font(fonts.slots, kSlotSystemBold), kSlotBold);
    EXPECT_EQ(fonts.slots[kSlotSystemBold].state, SlotState::LoadFailed);

    // Numbers other than the two system slots come back unchanged, even 7 and 42, which name no
    // slot in this set.
    for (const std::uint32_t other : {kSlotRegular, kSlotBlackItalic, kSlotWordmark, 7u, 42u}) {
        EXPECT_EQ(resolve_font(fonts.slots, other), other);
    }
}

TEST_F(FontSetTest, MissingSystemFontsFallBackToRegularAndBold) {
    EXPECT_EQ(split_runs(fonts, "Hi", kSlotSystem), (std::vector<TextRun>{{kSlotRegular, "Hi"}}));
    EXPECT_EQ(split_runs(fonts, "Hi", kSlotSystemBold), (std::vector<TextRun>{{kSlotBold, "Hi"}}));
    EXPECT_EQ(fonts.slots[kSlotSystem].state, SlotState::LoadFailed);
    EXPECT_EQ(fonts.slots[kSlotSystemBold].state, SlotState::LoadFailed);
}

TEST_F(FontSetTest, RunWidthFollowsTheSizeWhateverTheScale) {
    EXPECT_EQ(run_width(fonts, 0, "", 14), 0.0f);
    const float hello = run_width(fonts, kSlotRegular, "Hello", 14);
    EXPECT_GT(hello, 14.0f);
    // Unusable and unknown slots measure with slot 0.
    EXPECT_EQ(run_width(fonts, kSlotSystem, "Hello", 14), hello);
    EXPECT_EQ(run_width(fonts, 42, "Hello", 14), hello);
    EXPECT_NE(run_width(fonts, kSlotBold, "Hello", 14), hello);

    // Raster sizes clamp, widths do not.
    const FontSet scaled = make_font_set(2.5f);
    EXPECT_EQ(run_width(scaled, kSlotRegular, "Hello", 14), hello);
    // At scale 1 these two sizes are rastered at 400 and 4 pixels, the ends of the range, so a
    // width taken straight from the raster size would break the proportion.
    EXPECT_NEAR(run_width(fonts, kSlotRegular, "Hello", 1000), 1000 * run_width(fonts, kSlotRegular, "Hello", 1),
                1e-3);
}

TEST(RasterPixelSize, RoundsHalvesAwayFromZeroAndClamps) {
    struct Case {
        float scale, size;
        std::uint16_t px;
    };
    // The product is rounded first and then held within 4 to 400: 1.5 * 13 = 19.5 gives 20, and
    // 0.5 * 801 = 400.5 ends at 400. Negative sizes and NaN give the lower bound.
    const Case cases[] = {
        {1, 14, 14},   {1, 14.5f, 15}, {1, 14.49f, 14}, {1.5f, 13, 20}, {2, 14, 28},
        {1, 1, 4},     {1, 3.6f, 4},   {1, 1000, 400},  {0.5f, 801, 400}, {1, -3, 4},
        {1, std::numeric_limits<float>::quiet_NaN(), 4},
    };
    for (const Case& c : cases) EXPECT_EQ(raster_pixel_size(c.scale, c.size), c.px) << c.scale << " x " << c.size;
}

}  // namespace
}  // namespace vc::render
