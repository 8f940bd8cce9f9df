#pragma once

#include "app/app.h"
#include "app/update_policy.h"
#include "platform/crypto.h"
#include "support/local_services.h"
#include "support/temp_dir.h"
#include "update/hex.h"
#include "update/update_folder.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

// An application in normal mode whose updater goes nowhere, keeps its files in a folder of the test's own, and asks
// the system through hooks the test sets and watches: no installer is ever really started.
namespace vc::test {

struct InstallerStart {
    std::string installer;  // the held file's name
    std::string parameters;
    bool operator==(const InstallerStart&) const = default;
};

class UpdateApp : public testing::Test {
public:
    UpdateApp() {
        app.run_mode = app::RunMode::Normal;
        app.settings.language = "en";
        app.settings_path = dir.path() / "settings.json";
        no_update_checks(app);
        app.updater.config.folder = dir.path() / "VESKORA Chat Update";
        app.updater.system = {
            [this] { return all_users; },
            [this] { return installer_running; },
            [this] { return shutting_down; },
            [this](platform::HeldFile& file, std::string_view parameters) {
                starts.push_back({file.path().filename().string(), std::string(parameters)});
                return start_succeeds;
            },
        };
    }

    // A release as the manifest would give it; its installer lives nowhere, so a download fails at once.
    static update::VerifiedRelease release(std::string version, update::UpdateClass update_class,
                                           std::optional<update::Notice> notice = std::nullopt) {
        update::VerifiedRelease verified;
        verified.release.version = std::move(version);
        verified.release.url = std::string(kNowhere) + "/chat/download/setup.exe";
        verified.release.size = 16;
        verified.release.sha256 = std::string(64, '0');
        verified.release.notice = std::move(notice);
        verified.update_class = update_class;
        return verified;
    }

    // A verified installer of that release in the update folder, held as the pending update.
    update::PendingUpdate plant_installer(update::VerifiedRelease verified, std::string_view bytes = "setup program") {
        std::filesystem::create_directories(app.updater.config.folder);
        const auto path = app.updater.config.folder / update::installer_file_name(verified.release.version);
        write_bytes(path, bytes);
        verified.release.size = bytes.size();
        const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        verified.release.sha256 = update::hex_encode(platform::sha256(data));
        update::PendingUpdate pending{verified.release, path, verified.update_class};
        app.updater.pending = pending;
        return pending;
    }

    void check_done(update::VerifiedRelease verified, bool manual = false, bool first_today = false) {
        // A verified manifest is known, so a download can start.
        app.updater.cache = update::ManifestCache{"", "", {'{', '}'}, {'0'}};
        app.updater.checking = true;
        app::handle_update_event(app, update::CheckDone{std::move(verified), std::nullopt, manual, first_today});
    }

    void check_failed(update::UpdateError error, bool manual = false, bool first_today = false) {
        app.updater.checking = true;
        app::handle_update_event(app, update::CheckDone{std::unexpected(error), std::nullopt, manual, first_today});
    }

    bool downloading() const { return app.updater.progress != nullptr; }

    // Waits for the running download's event (it fails at once: nothing listens where it goes) and hands it to the
    // application, so no download thread outlives the test.
    void finish_download() {
        ASSERT_TRUE(downloading());
        auto event = app.updater.receiver->receive();
        ASSERT_TRUE(event);
        ASSERT_TRUE(std::holds_alternative<update::DownloadDone>(*event));
        app::handle_update_event(app, std::move(*event));
    }

    std::string saved_settings() const { return read_bytes(*app.settings_path); }

    // The test's own to set and to read.

    TempDir dir;
    app::App app;
    bool all_users = false;
    bool installer_running = false;
    bool shutting_down = false;
    bool start_succeeds = true;
    std::vector<InstallerStart> starts;
};

}  // namespace vc::test
