/*
 * Checks where read_system_font finds its bytes: in the Fonts folder under WINDIR, or, off Windows
 * with WINDIR unset, in a local face. A font that is not found gives nullopt.
 */
#include "platform/font_file.h"
#include "platform/os.h"
#include "platform/system_fonts.h"
#include "support/env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vc::platform {
namespace {

TEST(SystemFonts, ReadsTheFontsFolderUnderWindir) {
    test::TempDir windows;
    std::filesystem::create_directories(windows.path() / "Fonts");
    // The length of 10 keeps the zero byte and the five letters behind it; without it the string
    // would end after "font".
    test::write_bytes(windows.path() / "Fonts" / "seguisym.ttf", std::string("font\0bytes", 10));
    test::ScopedEnv windir("WINDIR", path_to_utf8(windows.path()));

    EXPECT_EQ(read_system_font("seguisym.ttf"), std::string("font\0bytes", 10));
    EXPECT_EQ(read_system_font("segoeui.ttf"), std::nullopt);
}

#ifndef _WIN32
TEST(SystemFonts, WithoutWindirLocalFacesStandInForTheWindowsOnes) {
    test::ScopedEnv windir("WINDIR", std::nullopt);
    const auto sans = read_system_font("segoeui.ttf");
    // Which fonts are installed depends on the machine, so a missing face skips the test.
    if (!sans) GTEST_SKIP() << "fontconfig knows no sans-serif face here";
    const auto font = FontFile::parse(*sans);
    ASSERT_TRUE(font) << "the stand-in for Segoe UI is not a TrueType font";
    EXPECT_TRUE(font->has_glyph(U'A'));

    EXPECT_EQ(read_system_font("arial.ttf"), std::nullopt) << "only the faces the program reads have stand-ins";
}
#endif

}  // namespace
}  // namespace vc::platform
