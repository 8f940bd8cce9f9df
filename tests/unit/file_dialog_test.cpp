#include "platform/file_dialog.h"
#include "support/env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vc::platform {
namespace {

using namespace std::string_literals;

TEST(FileDialogFilter, EndsTheListWithASecondNul) {
    EXPECT_EQ(file_dialog_filter("VESKORA Theme", "veskoratheme"),
              u"VESKORA Theme (*.veskoratheme)\0*.veskoratheme\0\0"s);
}

#ifndef _WIN32

// A folder that stands in for PATH, holding scripts named like the dialog programs. Each script writes its
// arguments one per line to "<name>.args", prints its scripted output and exits with its scripted status.
class FileDialogLinux : public ::testing::Test {
protected:
    void install(const std::string& program, const std::string& output, int status = 0) {
        const auto script = bin.path() / program;
        test::write_bytes(script,
                          "#!/bin/sh\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                              (bin.path() / (program + ".args")).string() + "'\nprintf '%s' '" + output + "'\nexit " +
                              std::to_string(status) + "\n");
        ::chmod(script.c_str(), 0755);
    }
    std::vector<std::string> args_of(const std::string& program) const {
        std::istringstream lines(test::read_bytes(bin.path() / (program + ".args")));
        std::vector<std::string> args;
        for (std::string line; std::getline(lines, line);) args.push_back(line);
        return args;
    }
    FileDialogRequest save_request(std::string name) const {
        return FileDialogRequest{true, std::move(name), "VESKORA theme", "veskoratheme", NativeWindow{77, nullptr}};
    }

    test::TempDir bin;
    test::ScopedEnv path{"PATH", bin.path().string()};
};

TEST_F(FileDialogLinux, ZenityGetsAnArgumentVectorAndItsAnswerIsThePath) {
    install("zenity", "/home/u/a b.veskoratheme\n");
    install("kdialog", "/never");
    // Shell syntax in a name stays text: no shell ever sees it.
    const std::string name = "$(touch pwned); `x` 'q'.veskoratheme";
    EXPECT_EQ(show_file_dialog(save_request(name)), std::filesystem::path("/home/u/a b.veskoratheme"));
    EXPECT_EQ(
        args_of("zenity"),
        (std::vector<std::string>{"--file-selection", "--file-filter=VESKORA theme (*.veskoratheme) | *.veskoratheme",
                                  "--save", "--confirm-overwrite", "--filename=" + name}));
    EXPECT_FALSE(std::filesystem::exists(bin.path() / "kdialog.args"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(FileDialogLinux, KdialogStandsInWhenZenityIsMissing) {
    install("kdialog", "/home/u/in.veskoratheme\n");
    FileDialogRequest open = save_request("");
    open.save = false;
    EXPECT_EQ(show_file_dialog(open), std::filesystem::path("/home/u/in.veskoratheme"));
    const auto args = args_of("kdialog");
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "--attach=77");
    EXPECT_EQ(args[1], "--getopenfilename");
    EXPECT_TRUE(args[2].starts_with('/'));  // never mistaken for an option
    EXPECT_EQ(args[3], "VESKORA theme (*.veskoratheme)");

    // A proposed name that looks like an option reaches kdialog inside an absolute path.
    show_file_dialog(save_request("-rf.veskoratheme"));
    EXPECT_TRUE(args_of("kdialog").at(2).ends_with("/-rf.veskoratheme"));
}

TEST_F(FileDialogLinux, CancelFailureOrNoDialogProgramGivesNothing) {
    EXPECT_EQ(show_file_dialog(save_request("x.veskoratheme")), std::nullopt);  // none installed
    install("zenity", "", 1);                                                   // cancelled
    EXPECT_EQ(show_file_dialog(save_request("x.veskoratheme")), std::nullopt);
    install("zenity", "/half/chosen", 255);  // failed
    EXPECT_EQ(show_file_dialog(save_request("x.veskoratheme")), std::nullopt);
}

#endif

}  // namespace
}  // namespace vc::platform
