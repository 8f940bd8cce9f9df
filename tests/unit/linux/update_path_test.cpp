// The whole update path against a loopback update server: the timed check finds a signed release, the download
// keeps its installer beside the manifest, and the installer program starts with the right parameters, at exit for
// an ordinary release and at once for a critical one.
#include "app/update_policy.h"
#include "support/linux/fake_http_server.h"
#include "support/linux/signing_key.h"
#include "support/update_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vc::app {
namespace {

namespace fs = std::filesystem;
using test::FakeHttpResponse;
using namespace std::chrono_literals;

class UpdatePath : public test::UpdateApp {
public:
    UpdatePath() {
        app.updater.config.base = server.url("/chat");
        app.updater.config.public_key_hex = update::hex_encode(key.public_key());
        app.updater.config.connect_timeout = 5s;
        app.updater.system.start_installer = update::system_install_hooks().start_installer;
        app.next_update_check = 0;
    }

    // Publishes a release whose installer is a script that writes its arguments to `record`.
    void publish(std::string_view severity) {
        installer = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".tmp'\nmv '" + record.string() +
                    ".tmp' '" + record.string() + "'\n";
        const std::span data(reinterpret_cast<const std::uint8_t*>(installer.data()), installer.size());
        const std::string manifest = R"({"version": "1.4.0", "date": "2025-02-01", "url": ")" +
                                     server.url("/chat/download/VESKORA-Chat-Setup-1.4.0.exe") + R"(", "size": )" +
                                     std::to_string(installer.size()) + R"(, "sha256": ")" +
                                     update::hex_encode(platform::sha256(data)) + R"(", "severity": ")" +
                                     std::string(severity) + R"("})";
        server.on("/chat/updates/latest.json", FakeHttpResponse::text(manifest));
        server.on("/chat/updates/latest.json.sig", FakeHttpResponse::text(key.signature_text(manifest)));
        server.on("/chat/download/VESKORA-Chat-Setup-1.4.0.exe", FakeHttpResponse::text(installer));
    }

    // Frames until the check and the download it started are both handled, as the frame does it.
    void run_frames() {
        timed_update_check(app);
        ASSERT_TRUE(app.updater.checking);
        for (int i = 0; i < 2000 && (app.updater.checking || downloading()); ++i) {
            take_update_event(app);
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_FALSE(app.updater.checking || downloading());
    }

    std::string recorded() const {
        for (int i = 0; i < 300 && !fs::exists(record); ++i) std::this_thread::sleep_for(10ms);
        return test::read_bytes(record);
    }

    test::FakeHttpServer server;
    test::SigningKey key;
    fs::path record = dir.path() / "arguments";
    std::string installer;
};

TEST_F(UpdatePath, AnOrdinaryReleaseInstallsAtExit) {
    publish("");
    run_frames();
    ASSERT_TRUE(app.updater.pending) << int(app.updater.status);
    EXPECT_EQ(app.toast.text, "Update to version 1.4.0 will be installed when you quit");
    const fs::path& folder = app.updater.config.folder;
    EXPECT_EQ(test::read_bytes(folder / "VESKORA-Chat-Setup-1.4.0.exe"), installer);
    EXPECT_TRUE(fs::exists(folder / "pending.json"));
    EXPECT_TRUE(fs::exists(folder / "pending.json.sig"));
    EXPECT_FALSE(app.quit_requested);

    install_update_on_exit(app);
    EXPECT_TRUE(app.install.installer_launched);
    EXPECT_EQ(recorded(), "/VERYSILENT\n/SUPPRESSMSGBOXES\n/CLOSEAPPLICATIONS\n/NORESTART\n");
    EXPECT_EQ(app.settings.install_attempt, "1.4.0");
}

TEST_F(UpdatePath, ACriticalReleaseInstallsAtOnceInWindowMode) {
    publish("critical");
    run_frames();
    EXPECT_EQ(app.dialogs.size(), 1u);
    EXPECT_TRUE(app.install.installer_launched);
    EXPECT_TRUE(app.quit_requested);
    EXPECT_EQ(recorded(), "/SILENT\n/SUPPRESSMSGBOXES\n/CLOSEAPPLICATIONS\n/NORESTART\n/RESTARTAPP\n");
}

}  // namespace
}  // namespace vc::app
