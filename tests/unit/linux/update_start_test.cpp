// The start-up's look at the update folder: a failed install is reported, a verified update left from an earlier
// run is taken up (or the folder cleaned), and installed at once when it should; and a real installer program,
// started through the held file, receives exactly the parameters of an install now and at exit.
#include "app/update_policy.h"
#include "support/linux/signing_key.h"
#include "support/update_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace vc::app {
namespace {

namespace fs = std::filesystem;
using update::UpdateClass;

constexpr std::string_view kBase = "https://updates.example.test/chat";

// Fixture that plays the role of a finished earlier run: leave_update() writes a signed update
// into the update folder, and a test then calls the start-up check on it. The signing key belongs
// to the fixture, so manifests signed here verify against the public key set in the constructor.
class UpdateStart : public test::UpdateApp {
public:
    UpdateStart() {
        app.updater.config.base = std::string(kBase);
        app.updater.config.public_key_hex = update::hex_encode(key.public_key());
    }

    // An update as an earlier run's download left it: installer, manifest and signature.
    void leave_update(std::string_view installer, std::string_view severity = "") {
        const fs::path& folder = app.updater.config.folder;
        fs::create_directories(folder);
        // The file's name carries the manifest's version, while the URL below ends in setup.exe.
        // The installer therefore can't be found by the last part of its URL.
        test::write_bytes(folder / "VESKORA-Chat-Setup-1.4.0.exe", installer);
        const std::span data(reinterpret_cast<const std::uint8_t*>(installer.data()), installer.size());
        // Size and hash are computed from the bytes just written, so the update is consistent
        // until a case changes one of its files.
        manifest = R"({"version": "1.4.0", "date": "2025-02-01", "url": ")" + std::string(kBase) +
                   R"(/download/setup.exe", "size": )" + std::to_string(installer.size()) + R"(, "sha256": ")" +
                   update::hex_encode(platform::sha256(data)) + R"(", "severity": ")" + std::string(severity) +
                   R"("})";
        test::write_bytes(folder / "pending.json", manifest);
        // The signature covers the manifest's exact bytes; even one space added afterwards makes
        // it invalid.
        test::write_bytes(folder / "pending.json.sig", key.signature_text(manifest));
    }

    test::SigningKey key;
    // Kept so that a case can write a slightly changed copy beside the old signature.
    std::string manifest;
};

// Each case starts from the same complete update, changes one thing through arrange, and runs the
// start-up check once. The expectations cover the return value, the update taken up, the installer
// start, the dialog and the folder.
TEST_F(UpdateStart, TakesUpAVerifiedUpdateOrCleansTheFolder) {
    struct Case {
        const char* what;
        // Runs after leave_update(), so it edits an update that would otherwise be accepted.
        std::function<void(UpdateStart&)> arrange;
        // Whether the update is taken up. It stays set when the installer was started too.
        bool pending;
        bool started;
        const char* dialog;  // at the front, "" for none
        bool folder_left;
    };
    const Case cases[] = {
        {"auto update installs", [](UpdateStart&) {}, true, true, "", true},
        {"kept for later", [](UpdateStart& t) { t.app.settings.auto_update = false; }, true, false, "", true},
        {"critical installs without auto update",
         [](UpdateStart& t) {
             // Writing the update again replaces all three files, so the critical manifest has a
             // matching signature.
             t.app.settings.auto_update = false;
             t.leave_update("setup program", "critical");
         },
         true, true, "", true},
        {"all users asks",
         [](UpdateStart& t) { t.all_users = true; }, true, false, "AllUsers", true},
        {"failed attempt", [](UpdateStart& t) { t.app.settings.install_attempt = "1.4.0"; }, true, false, "Failed",
         true},
        {"attempt that installed", [](UpdateStart& t) { t.app.settings.install_attempt = "1.3.0"; }, true, true, "",
         true},
        {"altered manifest",
         [](UpdateStart& t) { test::write_bytes(t.app.updater.config.folder / "pending.json", t.manifest + " "); },
         false, false, "", false},
        {"altered installer",
         [](UpdateStart& t) {
             // Both texts are 13 bytes long, so the size in the manifest still fits and only the
             // hash can tell them apart.
             test::write_bytes(t.app.updater.config.folder / "VESKORA-Chat-Setup-1.4.0.exe", "setup progran");
         },
         false, false, "", false},
        {"no signature", [](UpdateStart& t) { fs::remove(t.app.updater.config.folder / "pending.json.sig"); }, false,
         false, "", false},
        {"other files stay",
         [](UpdateStart& t) {
             // Without its manifest the update can't be taken up and its installer is removed, but
             // the foreign file keeps the folder in place.
             fs::remove(t.app.updater.config.folder / "pending.json");
             test::write_bytes(t.app.updater.config.folder / "notes.txt", "mine");
         },
         false, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture object, so everything an earlier case may have changed is
        // reset before the next.
        fs::remove_all(app.updater.config.folder);
        app.settings.auto_update = true;
        app.settings.install_attempt.clear();
        app.install = {};
        app.dialogs.clear();
        app.updater.pending.reset();
        all_users = false;
        starts.clear();
        leave_update("setup program");
        c.arrange(*this);

        // Read before the call, because the call itself changes install_attempt.
        const bool attempt_left = !app.settings.install_attempt.empty();
        EXPECT_EQ(check_pending_at_start(app), c.started);
        EXPECT_EQ(app.updater.pending.has_value(), c.pending);
        EXPECT_EQ(starts.size(), c.started ? 1u : 0u);
        if (c.started) {
            EXPECT_EQ(starts[0].parameters, kInstallNowParameters);
        }
        // Alternative 2 of the dialog variant is the failure report; a dialog of another kind is
        // labelled AllUsers.
        const std::string front = app.dialogs.empty() ? "" : (app.dialogs.front().index() == 2 ? "Failed" : "AllUsers");
        EXPECT_EQ(front, c.dialog);
        EXPECT_EQ(fs::exists(app.updater.config.folder), c.folder_left);
        // A reported or outdated attempt must be cleared, or it would be looked at again on the
        // next start. Cases that start the installer are left out, since that start may record an
        // attempt of its own.
        if (attempt_left && !c.started) {
            EXPECT_EQ(app.settings.install_attempt, "");
        }
        if (!c.pending && c.folder_left) {
            EXPECT_FALSE(fs::exists(app.updater.config.folder / "VESKORA-Chat-Setup-1.4.0.exe"));
            EXPECT_TRUE(fs::exists(app.updater.config.folder / "notes.txt"));
        }
    }
}

// A shell script standing in for the installer: it writes its arguments, one per line, beside itself.
std::string recording_installer(const fs::path& record) {
    // printf repeats its format for each argument, giving one line apiece. Writing to a .tmp file
    // and renaming it means the record appears only when complete, so a waiting reader can't catch
    // half of it.
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".tmp'\nmv '" + record.string() + ".tmp' '" +
           record.string() + "'\n";
}

std::string wait_for(const fs::path& record) {
    // The installer runs as a separate process, so its record is polled for, up to 300 times 10
    // ms, about three seconds.
    for (int i = 0; i < 300 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test::read_bytes(record);
}

TEST_F(UpdateStart, TheRealInstallerGetsExactlyItsParameters) {
    app.updater.system.start_installer = update::system_install_hooks().start_installer;
    const fs::path record = dir.path() / "arguments";
    leave_update(recording_installer(record));
    // The script is executed directly, which needs the execute bit.
    chmod((app.updater.config.folder / "VESKORA-Chat-Setup-1.4.0.exe").c_str(), 0700);

    ASSERT_TRUE(check_pending_at_start(app));
    EXPECT_EQ(wait_for(record), "/SILENT\n/SUPPRESSMSGBOXES\n/CLOSEAPPLICATIONS\n/NORESTART\n/RESTARTAPP\n");
    EXPECT_TRUE(app.quit_requested);

    // Without this, wait_for() would return the first run's arguments at once.
    fs::remove(record);
    // Clears the launched flag, so the last expectation can only be met by the install at exit.
    app.install = {};
    install_update_on_exit(app);
    EXPECT_EQ(wait_for(record), "/VERYSILENT\n/SUPPRESSMSGBOXES\n/CLOSEAPPLICATIONS\n/NORESTART\n");
    EXPECT_TRUE(app.install.installer_launched);
}

TEST_F(UpdateStart, AnInstallerAlteredAfterItsDownloadIsNeverStarted) {
    app.updater.system.start_installer = update::system_install_hooks().start_installer;
    const fs::path record = dir.path() / "arguments";
    const std::string genuine = recording_installer(record);
    // With auto update off the start-up check verifies the update and keeps it without starting
    // it, which leaves a gap in which to swap the file.
    app.settings.auto_update = false;
    leave_update(genuine);
    ASSERT_FALSE(check_pending_at_start(app));
    ASSERT_TRUE(app.updater.pending);

    // Same size, other program.
    std::string altered = genuine;
    // Both words are six characters, so the size is unchanged. The altered script would still
    // create the record through its redirection and mv, so a missing record shows that it did not
    // run.
    altered.replace(altered.find("printf"), 6, "touch ");
    const fs::path installer = app.updater.pending->installer;
    test::write_bytes(installer, altered);
    // Keeps the file executable, so the refusal can't come from a missing permission.
    chmod(installer.c_str(), 0700);
    install_update_now(app);
    EXPECT_EQ(app.updater.status, static_cast<std::uint8_t>(update::UpdateError::download));
    EXPECT_FALSE(app.install.installer_launched);
    // A wrongly started process would need a moment to write its record; checking at once could
    // miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(record));
}

}  // namespace
}  // namespace vc::app
