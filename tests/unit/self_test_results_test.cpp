/*
 * Pins the self-test's output: the exact JSON text of a result file, the writing of that file, and
 * the small helpers that judge theme names and format lists for the details. Steps are collected
 * in a vector through selftest_step, turned into text by result_file_text, and stored by
 * write_result_file, whose file must hold that same text.
 */
#include "selftest/self_test_results.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::selftest {
namespace {

TEST(SelfTestResultFile, SortsEveryObjectsKeysAndIndentsByTwoSpaces) {
    std::vector<SelfTestStep> results;
    selftest_step(results, "hud", true, "title bar true");
    selftest_step(results, "move", false, "no overlay window; \"quoted\" \xC3\xA4");
    // Steps stay in the order they were added while the keys inside each object are sorted, so
    // "detail" comes before "passed" and "step". Quotes are escaped, but the two bytes of the
    // umlaut stay as UTF-8, and the text ends with a newline.
    EXPECT_EQ(result_file_text(results),
              "{\n"
              "  \"steps\": [\n"
              "    {\n"
              "      \"detail\": \"title bar true\",\n"
              "      \"passed\": true,\n"
              "      \"step\": \"hud\"\n"
              "    },\n"
              "    {\n"
              "      \"detail\": \"no overlay window; \\\"quoted\\\" \xC3\xA4\",\n"
              "      \"passed\": false,\n"
              "      \"step\": \"move\"\n"
              "    }\n"
              "  ],\n"
              "  \"version\": 1\n"
              "}\n");
}

TEST(SelfTestResultFile, AnEmptyRunStillNamesItsVersionAndABrokenDetailStaysReadable) {
    EXPECT_EQ(result_file_text({}), "{\n  \"steps\": [],\n  \"version\": 1\n}\n");
    std::vector<SelfTestStep> results;
    selftest_step(results, "x", true, "cut \xE2\x80");  // a UTF-8 sequence cut short
    // EF BF BD is U+FFFD, the replacement character. The broken bytes must turn into it, because a
    // strict JSON writer would refuse the whole text over them.
    EXPECT_NE(result_file_text(results).find("cut \xEF\xBF\xBD"), std::string::npos);
}

TEST(SelfTestResultFile, CreatesMissingFoldersAndReportsAFileItCannotWrite) {
    test::TempDir dir;
    std::vector<SelfTestStep> results;
    selftest_step(results, "hud", true, "ok");
    const auto nested = dir.path() / "not" / "yet" / "result.json";
    ASSERT_TRUE(write_result_file(nested, results));
    EXPECT_EQ(test::read_bytes(nested), result_file_text(results));
    // A folder standing at the path cannot become the file.
    EXPECT_FALSE(write_result_file(dir.path() / "not", results));
}

TEST(SelfTestThemeNames, AcceptOnlyTheTwoImportNamesInImportOrder) {
    struct Case {
        std::vector<std::string> names;
        bool ok;
    };
    // Order, count and letter case all matter: the right two names in reverse fail just as a third
    // name does.
    const std::vector<Case> cases{
        {{"Selbsttest", "Selbsttest (2)"}, true},
        {{"Selbsttest (2)", "Selbsttest"}, false},
        {{"Selbsttest"}, false},
        {{"Selbsttest", "Selbsttest (2)", "Selbsttest (3)"}, false},
        {{"Selbsttest", "Selbsttest (3)"}, false},
        {{"selbsttest", "selbsttest (2)"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selftest_theme_names_ok(c.names), c.ok) << testing::PrintToString(c.names);
    }
}

TEST(SelfTestDetails, WriteListsInBracketsWithQuotedTexts) {
    const std::vector<std::string> platforms{"Kick", "Twitch", "YouTube"};
    EXPECT_EQ(list_text(platforms), R"(["Kick", "Twitch", "YouTube"])");
    EXPECT_EQ(list_text(std::vector<std::string>{}), "[]");
    // A vector<bool> hands out proxy objects instead of real bools, so it needs its own check
    // beside the strings.
    const std::vector<bool> flags{false, true, true};
    EXPECT_EQ(list_text(flags), "[false, true, true]");
}

}  // namespace
}  // namespace vc::selftest
