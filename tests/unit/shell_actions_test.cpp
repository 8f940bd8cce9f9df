/*
 * Checks which targets open_url hands to the system, when a program path counts as installed for
 * all users, and how UTF-8 becomes UTF-16. Nothing is really launched and no real environment is
 * read: a Recorder stands in for the launcher, and a map for the environment variables.
 */
#include "win/shell_actions.h"
#include "platform/os.h"
#include "unicode/utf16.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vc::win {
namespace {

struct Launch {
    std::string target;
    std::string parameters;
    friend bool operator==(const Launch&, const Launch&) = default;
};

struct Recorder {
    std::vector<Launch> launches;
    bool result = true;
    // The returned function holds a pointer to this Recorder, so the Recorder must outlive it.
    Launcher launcher() {
        return [this](std::string_view target, std::string_view parameters) {
            // Copies the text, since the views may not stay valid after the call.
            launches.push_back({std::string(target), std::string(parameters)});
            return result;
        };
    }
};

TEST(OpenUrl, OpensOnlyWebAddressesAndNothingWhenSuppressed) {
    struct Case {
        const char* target;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/path?q=1", true},
        {"HTTP://example.com", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Recorder rec;
        open_url(false, c.target, rec.launcher());
        // The address must arrive unchanged, capitals included, with empty parameters.
        const std::vector<Launch> expected = c.opened ? std::vector<Launch>{{c.target, ""}} : std::vector<Launch>{};
        EXPECT_EQ(rec.launches, expected);
    }
    // With the first argument true, even a valid web address launches nothing.
    Recorder rec;
    open_url(true, "https://example.com", rec.launcher());
    EXPECT_TRUE(rec.launches.empty());
}

TEST(InstalledForAllUsers, TheProgramFileMustLieInsideAProgramFilesFolder) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::optional<std::string> program;
        bool expected;
    };
    // Letter case and trailing backslashes don't count, but the match must end at a folder border:
    // "C:\Program FilesX" shares the prefix and still fails. A variable made only of backslashes
    // names no folder, otherwise the server path would match it.
    const Case cases[] = {
        {"case differs, trailing backslash",
         {{"ProgramFiles", "C:\\Program Files\\"}},
         "C:\\PROGRAM FILES\\App\\app.exe",
         true},
        {"a longer folder name", {{"ProgramFiles", "C:\\Program Files"}}, "C:\\Program FilesX\\app.exe", false},
        {"the 64-bit folder", {{"ProgramW6432", "D:\\Apps\\\\"}}, "d:\\apps\\VESKORA\\app.exe", true},
        {"the 32-bit folder",
         {{"ProgramFiles", "C:\\Program Files"}, {"ProgramFiles(x86)", "C:\\Program Files (x86)"}},
         "C:\\Program Files (x86)\\App\\app.exe",
         true},
        {"non-ASCII letters", {{"ProgramFiles", "C:\\PROGRAMME Ä"}}, "c:\\programme ä\\app.exe", true},
        {"user folder", {{"ProgramFiles", "C:\\Program Files"}}, "C:\\Users\\me\\AppData\\app.exe", false},
        {"nothing set", {}, "C:\\Program Files\\App\\app.exe", false},
        {"only backslashes", {{"ProgramFiles", "\\\\"}}, "\\\\server\\share\\app.exe", false},
        {"program file unknown", {{"ProgramFiles", "C:\\Program Files"}}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name absent from the map gives nullopt, like a variable that isn't set.
        const auto env = [&c](std::string_view name) -> std::optional<std::string> {
            const auto it = c.env.find(std::string(name));
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        const auto program = c.program ? std::optional(platform::path_from_utf8(*c.program)) : std::nullopt;
        EXPECT_EQ(installed_for_all_users(program, env), c.expected);
    }
}

TEST(ToWide, EndsWithOneZeroUnitAndPairsAboveTheBasicPlane) {
    EXPECT_EQ(unicode::to_wide(""), std::u16string(1, u'\0'));
    // U+1F600 minus 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(unicode::to_wide("A\xF0\x9F\x98\x80"), (std::u16string{u'A', 0xD83D, 0xDE00, u'\0'}));
    // The byte 0xFF can't occur in UTF-8 and becomes the replacement character U+FFFD.
    EXPECT_EQ(unicode::to_wide("\xC3\xA4\xFF"), (std::u16string{0xE4, 0xFFFD, u'\0'}));
}

}  // namespace
}  // namespace vc::win
