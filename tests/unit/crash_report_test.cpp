// The crash report's text: its exact bytes, the scrubbing of user and channel names (also around characters whose
// lower case has another length), and the report file names.
#include "crash/report.h"

#include "texts/version.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vc::crash {
namespace {

TEST(CrashReport, ExactBytesWithScrubbedError) {
    const Failure failure{"Datei C:\\Users\\Mira\\AppData\\x.json von STREAMER", "src/render/font_table.cpp", 88,
                          "main", "0: veskora-chat.exe+0x1a2b\n1: KERNEL32.DLL+0x17344"};
    const std::vector<std::string> channels{"Streamer"};
    const std::string scrubbed = scrub_error_text(error_text(failure), "C:\\Users\\Mira", channels);
    const std::string expected = "VESKORA Chat " + std::string(texts::kProgramVersion) + "\n" +
                                 "Build " + std::string(texts::kBuildNumber) + "\n" +
                                 "Windows 10.0.19045\n"
                                 "Zeit (UTC, Unix): 1766000000\n"
                                 "\n"
                                 "Fehler:\n"
                                 "Datei <USER>\\AppData\\x.json von <KANAL>\n"
                                 "src/render/font_table.cpp:88 (main)\n"
                                 "\n"
                                 "0: veskora-chat.exe+0x1a2b\n"
                                 "1: KERNEL32.DLL+0x17344\n";
    EXPECT_EQ(report_text(scrubbed, 1766000000, "10.0.19045"), expected);
}

TEST(CrashReport, ErrorTextNamesMessageOrItsAbsenceAndTheThread) {
    struct Case {
        Failure failure;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{"SIGSEGV", "?", 0, "main", "bt"}, "SIGSEGV\n?:0 (main)\n\nbt"},
        {{std::nullopt, "?", 0, "", "unsupported backtrace"}, "unbekannter Fehler\n?:0 ()\n\nunsupported backtrace"},
        {{"", "a.cpp", 7, "", ""}, "\na.cpp:7 ()\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_text(c.failure), c.expected) << c.expected;
}

TEST(CrashScrub, ReplaceIgnoreCase) {
    struct Case {
        const char* text;
        const char* needle;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"STREAMER joined", "Streamer", "<X> joined"},
        {"abc", "", "abc"},
        {"aaaaa", "AA", "<X><X>a"},  // left to right, non-overlapping
        {"ÄRGER und ärger", "Ärger", "<X> und <X>"},
        {"Straße STRASSE", "straße", "<X> STRASSE"},  // ß lowers to itself; only upper-casing grows it
        // İ lowers to three bytes: only the exact needle is replaced.
        {"İstanbul STREAMER Streamer", "Streamer", "İstanbul STREAMER <X>"},
        // Ω lowers one byte shorter and İ one longer, so the lengths of the whole agree but the positions do not.
        {"Ω STREAMER İ", "streamer", "Ω STREAMER İ"},
        // A stray byte in the needle never matches inside a character of the text.
        {"\xC3\xA4 \xA4", "\xA4", "\xC3\xA4 <X>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replace_ignore_case(c.text, c.needle, "<X>"), c.expected) << c.text << " / " << c.needle;
    }
}

TEST(CrashScrub, UserProfileFoldersAndChannels) {
    struct Case {
        const char* text;
        const char* profile;
        std::vector<std::string> channels;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"c:\\users\\mira\\app", "C:\\Users\\Mira", {}, "<USER>\\app"},
        {"D:/USERS/ole/x and \\Users\\mira", "", {}, "D:/USERS/<USER>/x and \\Users\\<USER>"},
        // The user's segment ends at a blank, a quote, an apostrophe, a separator or a line end.
        {"\"C:\\Users\\ana\" 'C:\\Users\\bo' C:\\Users\\cy\nC:\\Users\\dee", "", {},
         "\"C:\\Users\\<USER>\" 'C:\\Users\\<USER>' C:\\Users\\<USER>\nC:\\Users\\<USER>"},
        {"/home/users/bob's/x", "", {}, "/home/users/<USER>'s/x"},
        {"\\users\\", "", {}, "\\users\\<USER>"},
        {"Kanal Streamer, Kanal streamer2", "", {"streamer2", "Streamer"}, "Kanal <KANAL>, Kanal <KANAL>"},
        // The profile lowers to another length: only its exact form goes. Up to the last such character the folder
        // search takes only the exact lower-case marker; past it any case again.
        {"c:\\users\\İlker\\x C:\\Users\\İlker\\y", "C:\\Users\\İlker", {}, "c:\\users\\<USER>\\x <USER>\\y"},
        {"C:\\Users\\İlker\\x", "", {}, "C:\\Users\\İlker\\x"},
        {"C:\\Users\\ana İ c:\\users\\bo and C:\\Users\\cy", "", {}, "C:\\Users\\ana İ c:\\users\\<USER> and C:\\Users\\<USER>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scrub_error_text(c.text, c.profile, c.channels), c.expected) << c.text;
    }
}

TEST(CrashFileStamp, NamesOfReports) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::optional<std::uint64_t> stamp;
    };
    const std::vector<Case> cases{
        {"crash-1766000000.txt", 1766000000},
        {"crash-0.txt", 0},
        {"crash-+12.txt", 12},
        {"crash-007.txt", 7},
        {"crash-18446744073709551615.txt", kMax},
        {"crash-18446744073709551616.txt", std::nullopt},
        {"crash-.txt", std::nullopt},
        {"crash-+.txt", std::nullopt},
        {"crash-12a.txt", std::nullopt},
        {"Crash-12.TXT", std::nullopt},
        {"crash--1.txt", std::nullopt},
        {"crash-++1.txt", std::nullopt},
        {"crash- 1.txt", std::nullopt},
        {"crash-1.txt.bak", std::nullopt},
        {"crash-1.txt", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(crash_file_stamp(c.name), c.stamp) << c.name;
    EXPECT_EQ(crash_file_stamp(crash_file_name(kMax)), kMax);
}

}  // namespace
}  // namespace vc::crash
