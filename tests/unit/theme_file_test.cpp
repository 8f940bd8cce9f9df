/*
 * Follows a theme file through its whole round trip: bytes on disk are parsed, cleaned, given a
 * free name and added to the custom themes, and the selected theme is written back out. The
 * fixture pairs a temporary directory with an App, and the tests read the outcome from its
 * settings, toast, name field and dirty mark. Refused imports come back as a text key, while
 * successful ones come back as a finished message. The dialog tests add a thread that delivers the
 * chosen path through a channel, so an answer has to be collected before its effect can be
 * checked.
 */
#include "settings/theme_file.h"
#include "app/app.h"
#include "app/theme_actions.h"
#include "json/document.h"
#include "support/chat_messages.h"
#include "support/fake_file_dialog.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "texts/text_field.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vc::app {
namespace {

using settings::Theme;
using test::FakeDialog;

constexpr std::string_view kHead = R"("format": "veskora-theme", "version": 1)";

// A theme file document with the given top-level members before "theme" and the theme's members.
std::string file_text(std::string_view theme_members, std::string_view head = kHead) {
    // The comma is written unconditionally, so the head must hold at least one member. With the
    // default head, a theme member "name": "Ok" gives {"format": "veskora-theme", "version": 1,
    // "theme": {"name": "Ok"}}.
    return "{" + std::string(head) + ", \"theme\": {" + std::string(theme_members) + "}}";
}

// Pads a document with trailing blanks to exactly `size` bytes.
std::string padded(std::string text, std::size_t size) {
    // Blanks after a JSON document are plain whitespace, so padding changes the size and leaves
    // the content valid. A size below the text's own length would cut the document instead.
    text.resize(size, ' ');
    return text;
}

// Keeps the stored order, so a comparison with the result also proves that new themes are appended
// at the end.
std::vector<std::string> custom_names(const App& app) {
    std::vector<std::string> names;
    for (const Theme& t : app.settings.custom_themes) names.push_back(t.name);
    return names;
}

class ThemeFiles : public ::testing::Test {
protected:
    ThemeFiles() {
        // A clock value that is not zero lets the tests recognise it later as the toast's time and
        // as the moment the settings became dirty.
        app.frame_time = 7.0;
        // Without a window start_theme_dialog refuses to run. The number 42 turns up again as the
        // owner in the dialog request.
        app.hwnd = platform::NativeWindow{42, nullptr};
    }
    // The default name is the same for each call, so a later call reuses the path of the earlier
    // one. Tests that need two separate files pass their own names.
    std::filesystem::path file(std::string_view bytes, const char* name = "in.veskoratheme") {
        const auto path = dir.path() / name;
        test::write_bytes(path, bytes);
        return path;
    }

    // Declared before app, so it is destroyed after it.
    test::TempDir dir;
    App app;
};

// ---- import ----

TEST_F(ThemeFiles, ImportRefusesEachFaultWithItsKeyAndChangesNothing) {
    // Valid as it stands, so the cases built from it can be refused only for what was added: the
    // padding or the NUL.
    const std::string good = file_text(R"("name": "Ok")");
    struct Case {
        const char* what;
        std::string bytes;
        // The key of a text, not the translated sentence. Turning it into the user's language
        // happens later, when the dialog's answer is collected.
        std::string_view key;
    };
    // The size case uses 65537 bytes, one more than the 65536 that a later test imports
    // successfully, so the two pin the limit from both sides.
    const Case cases[] = {
        {"one byte over the limit, however valid", padded(good, 65537), "theme.err.large"},
        {"not UTF-8", "{\"format\": \"veskora-theme\", \"x\": \"\xFF\"}", "theme.err.invalid"},
        {"not JSON", "{ kein theme", "theme.err.invalid"},
        {"not an object", "[\"veskora-theme\", 1, {}]", "theme.err.invalid"},
        {"format in upper case", file_text("", R"("format": "VESKORA-THEME", "version": 1)"), "theme.err.invalid"},
        {"format with a trailing blank", file_text("", R"("format": "veskora-theme ", "version": 1)"),
         "theme.err.invalid"},
        {"no theme", R"({"format": "veskora-theme", "version": 1})", "theme.err.invalid"},
        {"theme as a string", R"({"format": "veskora-theme", "version": 1, "theme": "Hell"})", "theme.err.invalid"},
        // The colours are checked before the record, so a missing version is not what is reported.
        {"bad colour and no version", file_text(R"("accent": "blue")", R"("format": "veskora-theme")"),
         "theme.err.color"},
        {"colour as a number", file_text(R"("msg_bg": 123)"), "theme.err.color"},
        {"no version", file_text(R"("name": "Ok")", R"("format": "veskora-theme")"), "theme.err.invalid"},
        {"negative version", file_text("", R"("format": "veskora-theme", "version": -1)"), "theme.err.invalid"},
        {"version beyond 64 bits", file_text("", R"("format": "veskora-theme", "version": 1e400)"),
         "theme.err.invalid"},
        {"a NUL after the document", good + std::string(1, '\0'), "theme.err.invalid"},
        {"variant name in lower case", file_text(R"("title_font": "blackitalic")"), "theme.err.invalid"},
        {"wrong type", file_text(R"("radius": "6")"), "theme.err.invalid"},
    };
    // Selecting something other than the default makes it visible if a refused import resets or
    // replaces the selection.
    app.settings.theme = "Hell";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = import_theme(app, file(c.bytes));
        // An assertion here ends the whole test, because reading the error of a successful result
        // would not be valid.
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.key);
    }
    // The same app went through all the cases, so checking it once after the loop shows that none
    // of them left a trace.
    EXPECT_TRUE(app.settings.custom_themes.empty());
    EXPECT_EQ(app.settings.theme, "Hell");
    EXPECT_FALSE(app.settings_dirty);
}

TEST_F(ThemeFiles, ImportReadsAFileOfExactlyTheLimitAfterByteOrderMarks) {
    // Each mark takes three bytes and the padding brings the total to 65536 with both marks
    // included. The limit therefore applies to the bytes of the file, not to the text left once
    // the marks are skipped.
    const std::string bytes = padded("\xEF\xBB\xBF\xEF\xBB\xBF" + file_text(R"("name": "Voll")"), 65536);
    const auto result = import_theme(app, file(bytes));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, "Theme imported: Voll");
}

TEST_F(ThemeFiles, ImportRefusesWhatIsNotARegularFile) {
    // A path that does not exist and a directory are refused with the same key as broken content.
    std::vector<std::filesystem::path> paths{dir.path() / "missing.veskoratheme", dir.path()};
#ifndef _WIN32
    // A pipe with no writer would block a plain read for ever, a device like this one never ends.
    paths.push_back(dir.path() / "pipe.veskoratheme");
    // Has to succeed, otherwise the pipe entry would be just one more missing file and the test
    // would pass without trying a pipe.
    ASSERT_EQ(::mkfifo(paths.back().c_str(), 0600), 0);
    paths.push_back("/dev/zero");
#endif
    for (const auto& path : paths) {
        // An import that opened the pipe and waited for a writer would hang the test here instead
        // of failing an expectation.
        const auto result = import_theme(app, path);
        ASSERT_FALSE(result.has_value()) << path;
        EXPECT_EQ(result.error(), "theme.err.invalid") << path;
    }
    EXPECT_TRUE(app.settings.custom_themes.empty());
}

TEST_F(ThemeFiles, ImportSanitisesNamesTheThemeFreelyAndSelectsIt) {
    // Importing selects a theme, which changes how messages look. This message stands for those
    // already laid out under the old one.
    app.messages.push(test::chat_line("hello"), app.settings);
    // An empty layout is enough, since the test only asks whether the import throws it away.
    app.messages[0].layout = chat::MessageLayout{};
    const std::uint64_t generation = app.layout_generation;
    // One value for each kind of cleaning: the name is trimmed to "Hell", which a preset already
    // holds, the radius of 99 is clamped to 16, and the colours lose stray blanks and a doubled
    // hash and become upper case.
    const auto path = file(file_text(R"("name": " Hell ", "radius": 99, "bg": "  ##0b1020", "text": "#abcdef")"));

    const auto first = import_theme(app, path);
    // The same file again. "Hell" is the preset and "Hell (2)" came from the first import, so the
    // next free number is 3.
    const auto second = import_theme(app, path);
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_EQ(*first, "Theme imported: Hell (2)");
    EXPECT_EQ(*second, "Theme imported: Hell (3)");
    EXPECT_EQ(custom_names(app), (std::vector<std::string>{"Hell (2)", "Hell (3)"}));

    // The last entry is the second import, because new themes go to the end of the list.
    const Theme& t = app.settings.custom_themes.back();
    EXPECT_EQ(t.radius, 16.0f);
    EXPECT_EQ(t.bg, "#0B1020");
    EXPECT_EQ(t.text, "#ABCDEF");
    EXPECT_EQ(t.accent, Theme{}.accent);  // absent colours are the default theme's
    EXPECT_EQ(app.settings.theme, "Hell (3)");
    EXPECT_EQ(app.panel.theme_name_edit, "Hell (3)");
    // Each import raises the generation by one, so two of them add 2.
    EXPECT_EQ(app.layout_generation, generation + 2);
    EXPECT_FALSE(app.messages[0].layout.has_value());
    EXPECT_TRUE(app.settings_dirty);
    EXPECT_EQ(app.dirty_since, 7.0);
}

TEST_F(ThemeFiles, ImportSkipsUnknownKeysWhateverTheyHoldAndSanitisesHugeNumbers) {
    // The radius and padding are too large for a float and read as infinities, which cleaning
    // replaces with the default theme's values. The version is the largest 32-bit number and is
    // still accepted, so files with a version above 1 can be imported. The two unknown keys hold
    // numbers just as extreme and do not matter.
    const std::string text = file_text(R"("name": "Gross", "zzz": 1e999, "radius": 1e400, "padding": -1e400)",
                                       R"("format": "veskora-theme", "version": 4294967295, "extra": -1e400)");
    const auto result = import_theme(app, file(text));
    ASSERT_TRUE(result.has_value()) << result.error();
    const Theme& t = app.settings.custom_themes.back();
    EXPECT_EQ(t.name, "Gross");
    EXPECT_EQ(t.radius, Theme{}.radius);
    EXPECT_EQ(t.padding, Theme{}.padding);
}

// ---- file text and export ----

TEST(ThemeFileText, IsWrittenInTheSettingsLayoutAndReadsBackTheSameTheme) {
    // Index 4 is Mitternacht, whose colours and radius differ from the default theme, so a value
    // lost on the way would not be hidden by a matching default.
    Theme theme = settings::builtin_themes()[4];
    // Quotes in the name force the writer to escape them. A line spacing of 1.7 has no exact
    // binary form, so it comes back equal only if enough digits are written.
    theme.name = "Nacht \"2\"";
    theme.line_spacing = 1.7f;
    theme.name_color = settings::NameColor::Custom;
    const std::string text = settings::write_theme_file(theme);

    EXPECT_TRUE(
        text.starts_with("{\n  \"format\": \"veskora-theme\",\n  \"version\": 1,\n  \"theme\": {\n    \"name\": "));
    // The text ends at the closing brace, with no line break after it.
    EXPECT_TRUE(text.ends_with("\n  }\n}"));
    const auto doc = jsonio::parse_document(text);
    ASSERT_TRUE(doc.has_value());
    // One member for each field of the theme. A new field has to raise this number.
    EXPECT_EQ(doc->find("theme")->get_if<jsonio::Object>()->size(), 18u);
    const auto read = settings::read_theme_file(*doc);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->version, 1u);
    EXPECT_EQ(read->theme, theme);
    // Reading straight from the bytes must agree with parsing first and reading the document after
    // that.
    EXPECT_EQ(settings::theme_from_file_bytes(text).value(), theme);
}

TEST(ThemeExportName, ReplacesWhatFileNamesCannotHoldAndTrims) {
    // Each forbidden or control character becomes one underscore, so six of them give six, and
    // U+0085 counts once although it is two bytes. Blanks are trimmed at the ends, including the
    // wide one in front of "Mitternacht", and so are trailing dots. The blank left in front of a
    // removed dot stays. A name with nothing left falls back to "Theme".
    const std::pair<std::string, std::string> cases[] = {
        {"A/B: test?", "A_B_ test_.veskoratheme"},
        {"...", "Theme.veskoratheme"},
        {"", "Theme.veskoratheme"},
        {"<>\"\\|*", "______.veskoratheme"},
        {"\x01tab\tend\xC2\x85", "_tab_end_.veskoratheme"},
        {"\xE2\x80\x83 Mitternacht. .", "Mitternacht. .veskoratheme"},
        {"Grün ✓", "Grün ✓.veskoratheme"},
    };
    for (const auto& [selected, expected] : cases) {
        EXPECT_EQ(settings::theme_export_file_name(selected), expected) << selected;
    }
}

TEST_F(ThemeFiles, ExportWritesTheSelectedThemeAndToastsTheOutcome) {
    // An unknown selection falls back to the default theme, which is why the expected file is that
    // of Theme{}.
    app.settings.theme = "A name no theme has";
    const auto path = dir.path() / "out.veskoratheme";
    test::write_bytes(path, std::string(5000, 'x'));  // truncated, not appended to
    export_theme_file(app, path);
    EXPECT_EQ(test::read_bytes(path), settings::write_theme_file(Theme{}));
    EXPECT_EQ(app.toast.text, "Theme saved");
    EXPECT_EQ(app.toast.time, 7.0);

    app.settings.language = "de";
    // The folder does not exist, so the file cannot be opened. The toast follows the language that
    // was set just before the call.
    export_theme_file(app, dir.path() / "no such folder" / "out.veskoratheme");
    EXPECT_EQ(app.toast.text, "Speichern hat nicht geklappt");
}

// ---- names ----

std::vector<Theme> named(std::initializer_list<const char*> names) {
    std::vector<Theme> themes;
    // The other fields keep their defaults, since only names matter to these tests.
    for (const char* name : names) themes.emplace_back().name = name;
    return themes;
}

// The presets count as taken although they are not in the list passed in. "GRüN" matches "Grün"
// because the ü is the same bytes in both, while "GRÜN" does not because Ü is not folded to ü. A
// trailing blank makes a different name, so trimming has to happen before this comparison.
TEST(ThemeNames, TakenComparesOnlyAsciiLettersWithoutCase) {
    const auto custom = named({"Grün"});
    EXPECT_TRUE(settings::theme_name_taken(custom, "veskora blau"));
    EXPECT_TRUE(settings::theme_name_taken(custom, "GRüN"));
    EXPECT_FALSE(settings::theme_name_taken(custom, "GRÜN"));
    EXPECT_FALSE(settings::theme_name_taken(custom, "Hell "));
}

TEST(ThemeNames, UniqueNamesCountUpAndStayWithinTheFieldLength) {
    // Exactly the greatest length of a name. Forty umlauts take 80 bytes, so the matching case
    // proves that characters are counted, not bytes.
    const std::string forty(40, 'a');
    std::string umlauts;
    for (int i = 0; i < 40; ++i) umlauts += "ä";
    std::string umlauts36;
    for (int i = 0; i < 36; ++i) umlauts36 += "ä";
    // Forty characters with the blank at position 36. The suffix " (2)" takes 4 of the 40, so 36
    // are kept, the last of them is the blank, and the result is 39 long.
    const std::string blank_at_cut = std::string(35, 'b') + " 6789";
    const std::string broken = test::fixture_text("theme-name-invalid-utf8.bin");
    struct Case {
        std::vector<Theme> custom;
        std::string wanted;
        std::string expected;
    };
    // Counting starts at 2 and takes the first free number, ignoring ASCII case: "Theme" and
    // "THEME (2)" lead to "Theme (3)". The wanted name keeps its own spelling, as in "hell (2)". A
    // name that is too long is cut to 40 before it is looked up, so forty letters plus "bbb"
    // collides with the forty.
    const Case cases[] = {
        {{}, "Hell", "Hell (2)"},
        {named({"Hell (2)"}), "Hell", "Hell (3)"},
        {{}, "hell", "hell (2)"},
        {{}, "Mein Theme", "Mein Theme"},
        {{}, " \x01\x7F ", "Theme"},
        {named({"Theme", "THEME (2)"}), "", "Theme (3)"},
        {named({forty.c_str()}), forty + "bbb", std::string(36, 'a') + " (2)"},
        {named({umlauts.c_str()}), umlauts, umlauts36 + " (2)"},
        // The cut lands on a blank, which goes too.
        {named({blank_at_cut.c_str()}), blank_at_cut, std::string(35, 'b') + " (2)"},
        // Broken UTF-8 is repaired before the control goes, so C2 and 80 cannot join into U+0080.
        {{}, broken, "Na\uFFFD\uFFFDb"},
        {named({"Na\uFFFD\uFFFDb"}), broken, "Na\uFFFD\uFFFDb (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const std::string name = settings::unique_theme_name(c.custom, c.wanted);
        EXPECT_EQ(name, c.expected);
        // Loading the settings cleans every name again; a free name must come back unchanged.
        EXPECT_EQ(texts::sanitize_text_field(name), name);
    }
}

TEST_F(ThemeFiles, DuplicateCopiesTheSelectedThemeUnderAFreeName) {
    app.settings.theme = "VESKORA Blau";
    duplicate_theme(app);
    // Duplicating selects the copy, so the original has to be selected again for the second copy
    // to start from it.
    app.settings.theme = "VESKORA Blau";
    duplicate_theme(app);
    app.settings.language = "de";
    // The selection is left alone this time, so this copies "VESKORA Blau copy (2)" and adds the
    // German word to that name.
    duplicate_theme(app);
    EXPECT_EQ(custom_names(app),
              (std::vector<std::string>{"VESKORA Blau copy", "VESKORA Blau copy (2)", "VESKORA Blau copy (2) Kopie"}));
    // Index 2 is VESKORA Blau. Except for the name, its values must survive a copy of a copy.
    Theme expected = settings::builtin_themes()[2];
    expected.name = "VESKORA Blau copy (2) Kopie";
    EXPECT_EQ(settings::current_theme(app.settings), expected);
}

// Refreshing may touch the field only when the selection has changed since the last refresh. If it
// filled the field each time, it would wipe out what the user is typing.
TEST_F(ThemeFiles, NameFieldKeepsWhatIsTypedUntilAnotherThemeIsSelected) {
    app.settings.theme = "Hell";
    refresh_theme_name(app);
    EXPECT_EQ(app.panel.theme_name_edit, "Hell");

    app.panel.theme_name_edit = "Hel";  // the user is typing
    app.panel.theme_delete_confirm = true;
    refresh_theme_name(app);
    EXPECT_EQ(app.panel.theme_name_edit, "Hel");
    EXPECT_TRUE(app.panel.theme_delete_confirm);

    app.settings.theme = "Mitternacht";
    refresh_theme_name(app);
    EXPECT_EQ(app.panel.theme_name_edit, "Mitternacht");
    // A question about deleting one theme must not stay open once another is selected.
    EXPECT_FALSE(app.panel.theme_delete_confirm);
}

// ---- the dialog thread and its answer ----

class ThemeDialog : public ThemeFiles {
protected:
    // Callers assert on the result, since the expectations that follow make sense only after the
    // answer has been handled.
    bool collect_until_answered() { return test::collect_dialog_answer(app); }
};

TEST_F(ThemeDialog, ExportAnswerWritesTheFileAndToasts) {
    const auto path = dir.path() / "chosen.veskoratheme";
    // The fake holds its answer back until release() is called, which lets the test look at the
    // app while the dialog counts as open.
    FakeDialog dialog(path);
    // No theme has this name. The proposed file name is still made from it, while the content
    // falls back to the default theme.
    app.settings.theme = "A/B: test?";
    start_theme_dialog(app, true, dialog.runner());
    ASSERT_TRUE(app.theme_dialog_rx.has_value());

    collect_theme_dialog_answer(app);  // nothing yet: the dialog is still open
    // Looking too early must leave the receiver in place, or the answer that arrives later would
    // have nowhere to go.
    EXPECT_TRUE(app.theme_dialog_rx.has_value());
    dialog.release();
    ASSERT_TRUE(collect_until_answered());

    const auto requests = dialog.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].proposed_name, "A_B_ test_.veskoratheme");
    EXPECT_EQ(requests[0].type_label, "VESKORA theme");
    EXPECT_EQ(requests[0].extension, "veskoratheme");
    EXPECT_EQ(requests[0].owner.window, 42u);
    EXPECT_EQ(test::read_bytes(path), settings::write_theme_file(Theme{}));
    EXPECT_EQ(app.toast.text, "Theme saved");
}

TEST_F(ThemeDialog, ImportAnswerImportsAndToastsTheResultInTheCurrentLanguage) {
    app.settings.language = "de";
    // A preset already holds this name, so the imported theme ends up as "Mitternacht (2)".
    FakeDialog good(file(file_text(R"("name": "Mitternacht")"), "good.veskoratheme"));
    good.release();
    start_theme_dialog(app, false, good.runner());
    ASSERT_TRUE(collect_until_answered());
    EXPECT_FALSE(good.requests().at(0).save);
    EXPECT_TRUE(good.requests().at(0).proposed_name.empty());
    EXPECT_EQ(app.toast.text, "Theme importiert: Mitternacht (2)");

    FakeDialog bad(file("{ kein theme", "bad.veskoratheme"));
    bad.release();
    start_theme_dialog(app, false, bad.runner());
    ASSERT_TRUE(collect_until_answered());
    // The error key from the import has become a sentence in the current language at this point.
    EXPECT_EQ(app.toast.text, "Keine gültige Theme-Datei");
    EXPECT_EQ(custom_names(app), (std::vector<std::string>{"Mitternacht (2)"}));
}

TEST_F(ThemeDialog, CancelOrAClosedChannelEndsTheWaitSilently) {
    // An empty answer means that the user closed the dialog without choosing a file.
    FakeDialog cancelled(std::nullopt);
    cancelled.release();
    start_theme_dialog(app, false, cancelled.runner());
    ASSERT_TRUE(collect_until_answered());

    // A channel made by hand, without a dialog thread, lets the test decide when the sender goes
    // away.
    auto [tx, rx] = net::Channel<FileDialogAnswer>::make();
    app.theme_dialog_rx.emplace(std::move(rx));
    collect_theme_dialog_answer(app);
    EXPECT_TRUE(app.theme_dialog_rx.has_value());  // the sender still lives
    { auto gone = std::move(tx); }
    // The sender was destroyed at the end of the block above. A closed channel with no answer must
    // end the wait, otherwise no further dialog could be started.
    collect_theme_dialog_answer(app);
    EXPECT_FALSE(app.theme_dialog_rx.has_value());

    EXPECT_FALSE(app.toast.text.has_value());
    EXPECT_TRUE(app.settings.custom_themes.empty());
}

TEST_F(ThemeDialog, StartsNoSecondDialogAndNoneInTestModesOrWithoutAWindow) {
    FakeDialog dialog(std::nullopt);
    start_theme_dialog(app, true, dialog.runner());
    start_theme_dialog(app, false, dialog.runner());  // the first answer is still awaited
    // The refused second call asked for an import. Had it changed this flag, the path from the
    // open save dialog would have been imported instead of written.
    EXPECT_TRUE(app.theme_dialog_export);
    dialog.release();
    ASSERT_TRUE(collect_until_answered());
    EXPECT_EQ(dialog.requests().size(), 1u);

    App no_window;
    App screenshot;
    screenshot.hwnd = platform::NativeWindow{42, nullptr};
    // This app has a window, so its run mode alone can be the reason for the refusal.
    screenshot.run_mode = RunMode::Screenshot;
    for (App* refused : {&no_window, &screenshot}) {
        start_theme_dialog(*refused, true, dialog.runner());
        EXPECT_FALSE(refused->theme_dialog_rx.has_value());
    }
    // Still the one request from the start, so neither refused app reached the dialog.
    EXPECT_EQ(dialog.requests().size(), 1u);
}

}  // namespace
}  // namespace vc::app
