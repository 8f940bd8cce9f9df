/*
 * Downloads an offered installer from a loopback server and compares the reported result with what
 * is left in the update folder. offer() puts a verified release and the matching manifest cache
 * into the updater, and download() starts the transfer and waits for its DownloadDone event. The
 * offer, the cache, a pending update and a running transfer's progress together decide whether a
 * start does anything. Several tests plant files, links or permissions in the folder first, to
 * show what a download removes, keeps or refuses to touch.
 */
#include "platform/crypto.h"
#include "support/linux/fake_http_server.h"
#include "support/linux/signing_key.h"
#include "support/temp_dir.h"
#include "update/hex.h"
#include "update/manifest.h"
#include "update/update_folder.h"
#include "update/updater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace vc::update {
namespace {

namespace fs = std::filesystem;
using test::FakeHttpResponse;
using test::FakeHttpServer;
using Bytes = std::vector<std::uint8_t>;
using Names = std::set<std::string>;
using namespace std::chrono_literals;

constexpr const char* kInstallerPath = "/chat/download/VESKORA-Chat-Setup-1.4.0.exe";
constexpr const char* kExe = "VESKORA-Chat-Setup-1.4.0.exe";
// The name the file has while it is still arriving; after success only the .exe name remains.
constexpr const char* kPart = "VESKORA-Chat-Setup-1.4.0.part";

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string digest_of(std::string_view bytes) { return hex_encode(platform::sha256(bytes_of(bytes))); }

// Changes ASCII letters only, so a hex digest keeps its digits: "9f" becomes "9F".
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

FakeHttpResponse body(std::string bytes) {
    FakeHttpResponse response;
    response.body = std::move(bytes);
    return response;
}

// A folder that does not exist gives an empty set, the same as an empty folder. If the path is a
// link to a folder, the names are those in the link's target.
Names names_in(const fs::path& folder) {
    Names names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
    return names;
}

// The updater pointed at a loopback server, trusting a test key, keeping its installer in a test folder.
class UpdateDownloadServer : public testing::Test {
protected:
    // Sets only the paths and limits. The update folder itself is not created here, so a test can
    // prepare it in its own way or see whether the download made it.
    void SetUp() override {
        ASSERT_TRUE(key_.valid());
        updater_.config.base = server_.url("/chat");
        updater_.config.public_key_hex = hex_encode(key_.public_key());
        updater_.config.connect_timeout = 2s;
        updater_.config.folder = folder_;
        // More than two 64 KiB pieces, and not a multiple of one.
        installer_.resize(150'001);
        for (std::size_t i = 0; i < installer_.size(); ++i) {
            // Gives neighbouring bytes different values, so a lost, repeated or misplaced piece
            // changes the digest. Byte 0 is 0, byte 1 is 0x9E, and byte 2 is 0x3C, the low eight
            // bits of 0x13C.
            installer_[i] = static_cast<char>((i * 2654435761u) >> 24);
        }
    }

    // Offers 1.4.0 through a manifest signed with the test key, as a check would have left it.
    void offer(std::uint64_t size, const std::string& sha256) {
        // size and sha256 are written as given, even when they do not fit the served bytes; the
        // failure cases depend on that. The manifest is still properly signed.
        manifest_ = R"({"version": "1.4.0", "date": "2025-02-01", "url": ")" + server_.url(kInstallerPath) +
                    R"(", "size": )" + std::to_string(size) + R"(, "sha256": ")" + sha256 + R"("})";
        signature_ = key_.signature_text(manifest_);
        // Uses the real verification, so the offer has the form a check would give it. The asserts
        // only leave this function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        auto verified = verify_manifest(bytes_of(manifest_), signature_, key_.public_key(), updater_.config.base);
        ASSERT_TRUE(verified);
        ASSERT_EQ(verified->update_class, UpdateClass::normal);
        updater_.offered = release_state::Known{std::move(*verified)};
        // A successful download writes these exact bytes as pending.json and pending.json.sig, so
        // they must belong to the offered release.
        updater_.cache = ManifestCache{"\"v1\"", "", bytes_of(manifest_), bytes_of(signature_)};
    }
    void offer_installer() { offer(installer_.size(), digest_of(installer_)); }

    // What an earlier download and the user left in the folder.
    void plant_old_files() {
        fs::create_directories(folder_);
        // Owner-only rights are set explicitly, because the rights of a new folder depend on the
        // umask and a folder anyone may write is refused.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
        // All but notes.txt are expected to go. "Pending.JSON.bak" shows that the pending prefix
        // is matched without regard to case and with any ending.
        for (const char* name : {"VESKORA-Chat-Setup-1.2.0.exe", "pending.json", "pending.json.sig",
                                 "Pending.JSON.bak", "notes.txt"}) {
            test::write_bytes(folder_ / name, "old");
        }
        // A folder whose name has the pending prefix must survive, as only files are cleared. On a
        // later round it already exists, which is not an error.
        fs::create_directory(folder_ / "pending.json.d");
    }

    // Runs one download to its end, as the frame takes its event.
    DownloadDone download() {
        start_update_download(updater_);
        // Keeps the counter for the test, since the updater's own handle is reset below.
        progress_ = updater_.progress;
        // A dropped start sends no event, so waiting for one here would hang the test.
        if (!progress_) {
            ADD_FAILURE() << "no download started";
            return {std::unexpected(UpdateError::start)};
        }
        auto event = updater_.receiver->receive();
        // A start is dropped while progress is set, so this must be cleared before the next
        // download.
        updater_.progress.reset();
        return std::get<DownloadDone>(std::move(*event));
    }

    std::size_t installer_requests() const {
        std::size_t count = 0;
        // Adds 1 for each match, since the comparison converts to 0 or 1.
        for (const auto& request : server_.requests()) count += request.path() == kInstallerPath;
        return count;
    }

    FakeHttpServer server_;
    test::SigningKey key_;
    test::TempDir temp_;
    // Its initialiser reads temp_, so temp_ must stay declared before it.
    fs::path folder_ = temp_.path() / "VESKORA Chat Update";
    Updater updater_;
    std::string installer_;
    std::string manifest_;
    std::string signature_;
    DownloadProgress progress_;
};

TEST_F(UpdateDownloadServer, ExactInstallerBecomesPendingBesideItsManifest) {
    server_.on(kInstallerPath, body(installer_));
    // The second round finds the first round's 1.4.0 installer in place and must replace it.
    for (const bool upper_case : {false, true}) {
        SCOPED_TRACE(upper_case ? "digest in upper case" : "digest in lower case");
        plant_old_files();
        ASSERT_NO_FATAL_FAILURE(
            offer(installer_.size(), upper_case ? upper(digest_of(installer_)) : digest_of(installer_)));
        // An old error is planted so that the check after the download shows it was cleared.
        updater_.status = static_cast<std::uint8_t>(UpdateError::offline);

        const DownloadDone done = download();
        EXPECT_EQ(updater_.status, kNoUpdateStatus);
        ASSERT_TRUE(done.result) << static_cast<int>(done.result.error());
        EXPECT_EQ(done.result->release.version, "1.4.0");
        EXPECT_EQ(done.result->release.size, installer_.size());
        EXPECT_EQ(done.result->installer, folder_ / kExe);
        EXPECT_EQ(done.result->update_class, UpdateClass::normal);
        EXPECT_EQ(progress_->load(), installer_.size());

        EXPECT_EQ(test::read_bytes(folder_ / kExe), installer_);
        EXPECT_EQ(test::read_bytes(folder_ / "pending.json"), manifest_);
        EXPECT_EQ(test::read_bytes(folder_ / "pending.json.sig"), signature_);
        // Neither the partial file nor the old installer is left, while the user's own file and
        // the subfolder are.
        EXPECT_EQ(names_in(folder_), (Names{kExe, "notes.txt", "pending.json", "pending.json.d", "pending.json.sig"}));
    }
}

TEST_F(UpdateDownloadServer, FailedDownloadLeavesNoInstallerOldOrNew) {
    // Ends the stalled case after about a second, well inside the five-second bound checked below.
    updater_.config.download_read_timeout = 1s;
    FakeHttpServer elsewhere;
    // Offers the right installer, so the refusal comes from the address and not from the content.
    elsewhere.on(kInstallerPath, body(installer_));
    FakeHttpResponse stalled = body(installer_);
    stalled.cut = FakeHttpResponse::Cut::Stall;
    // Lies past the first 65,536 bytes, so the transfer breaks off partway through the second 64
    // KiB.
    stalled.cut_at = 70'000;
    FakeHttpResponse dropped = body(installer_);
    dropped.cut = FakeHttpResponse::Cut::Drop;
    dropped.cut_at = 70'000;
    const std::string shorter = installer_.substr(0, installer_.size() - 1);

    struct Case {
        const char* what;
        FakeHttpResponse answer;
        std::string sha256;  // in the manifest
        UpdateError expected;
        std::uint64_t progress;
    };
    // progress counts the bytes taken, never more than the manifest's size: the long body has
    // 150,002 bytes, but the count stops at 150,001. The short one ends at 150,000, and answers
    // refused before their body leave 0.
    const Case cases[] = {
        // The digest of what arrives, so only the size can tell.
        {"one byte short", body(shorter), digest_of(shorter), UpdateError::download, shorter.size()},
        {"one byte long", body(installer_ + "x"), digest_of(installer_), UpdateError::download, installer_.size()},
        {"wrong digest", body(installer_), digest_of(shorter), UpdateError::download, installer_.size()},
        {"404", FakeHttpResponse::text("", 404), digest_of(installer_), UpdateError::notfound, 0},
        {"redirect to another server", FakeHttpResponse::redirect(302, elsewhere.url(kInstallerPath)),
         digest_of(installer_), UpdateError::file, 0},
        {"stalled body", stalled, digest_of(installer_), UpdateError::offline, 70'000},
        {"dropped connection", dropped, digest_of(installer_), UpdateError::offline, 70'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each failure also removes the old installer and pending files, so they are planted again
        // for every case.
        plant_old_files();
        server_.on(kInstallerPath, c.answer);
        ASSERT_NO_FATAL_FAILURE(offer(installer_.size(), c.sha256));
        const auto started = std::chrono::steady_clock::now();
        const DownloadDone done = download();
        EXPECT_EQ(done.result, std::unexpected(c.expected));
        EXPECT_EQ(progress_->load(), c.progress);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        // The old installer and its pending files went before the request; the failure took the new one.
        EXPECT_EQ(names_in(folder_), (Names{"notes.txt", "pending.json.d"}));
    }
}

TEST_F(UpdateDownloadServer, SymbolicLinkAtThePartialNameIsNotFollowed) {
    server_.on(kInstallerPath, body(installer_));
    ASSERT_NO_FATAL_FAILURE(offer_installer());
    // The folder itself is made acceptable, so the link inside it is the only reason left to
    // refuse.
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path outside = temp_.path() / "outside";
    test::write_bytes(outside, "not yours");
    fs::create_symlink(outside, folder_ / kPart);

    const DownloadDone done = download();
    EXPECT_EQ(done.result, std::unexpected(UpdateError::write));
    // Opening the partial name through the link would have overwritten this file.
    EXPECT_EQ(test::read_bytes(outside), "not yours");
    // The link itself is removed, though its target stays.
    EXPECT_EQ(names_in(folder_), Names{});
}

TEST_F(UpdateDownloadServer, UnsafeFolderIsRefusedAndLeftAsItIs) {
    server_.on(kInstallerPath, body(installer_));
    const fs::path real = temp_.path() / "real";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // The lambdas only run in the loop below, after the clean-up, and hold real by reference.
    const Case cases[] = {
        {"a symbolic link to a private folder",
         [&] {
             fs::create_directory(real);
             // The target has acceptable rights, so only the link can cause the refusal.
             fs::permissions(real, fs::perms::owner_all, fs::perm_options::replace);
             test::write_bytes(real / "VESKORA-Chat-Setup-1.2.0.exe", "old");
             fs::create_directory_symlink(real, folder_);
         }},
        {"a folder anyone may write",
         [&] {
             fs::create_directory(folder_);
             test::write_bytes(folder_ / "VESKORA-Chat-Setup-1.2.0.exe", "old");
             // chmod is not limited by the umask, so the folder really becomes writable for
             // everyone.
             fs::permissions(folder_, fs::perms::all, fs::perm_options::replace);
         }},
    };
    ASSERT_NO_FATAL_FAILURE(offer_installer());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Removes a link without following it, so real needs its own removal. Missing paths are
        // not errors.
        fs::remove_all(folder_, ignored);
        fs::remove_all(real, ignored);
        c.make();
        const DownloadDone done = download();
        EXPECT_EQ(done.result, std::unexpected(UpdateError::write));
        EXPECT_EQ(names_in(folder_), Names{"VESKORA-Chat-Setup-1.2.0.exe"}) << "nothing deleted";
        // The folder is judged before any request goes out.
        EXPECT_EQ(installer_requests(), 0u);
    }
}

TEST_F(UpdateDownloadServer, StartIsDroppedWhenThereIsNothingToDo) {
    server_.on(kInstallerPath, body(installer_));
    struct Case {
        const char* what;
        std::function<void(Updater&)> setup;
    };
    // Each case spoils one condition of an otherwise complete offer.
    const Case cases[] = {
        {"that version is pending",
         [](Updater& u) {
             const auto& known = std::get<release_state::Known>(u.offered).release;
             u.pending = PendingUpdate{known.release, u.config.folder / kExe, known.update_class};
         }},
        {"no manifest cache", [](Updater& u) { u.cache.reset(); }},
        {"the offer is not newer",
         [](Updater& u) { std::get<release_state::Known>(u.offered).release.update_class = UpdateClass::not_newer; }},
        {"no offer yet", [](Updater& u) { u.offered = release_state::NotYet{}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the offer and cache a former case changed. offer() leaves pending alone, so it
        // is reset separately, and the case's setup must come after both.
        ASSERT_NO_FATAL_FAILURE(offer_installer());
        updater_.pending.reset();
        c.setup(updater_);
        updater_.status = static_cast<std::uint8_t>(UpdateError::offline);
        start_update_download(updater_);
        EXPECT_FALSE(updater_.progress);
        // A dropped start does not clear the shown error, unlike one that runs.
        EXPECT_EQ(updater_.status, static_cast<std::uint8_t>(UpdateError::offline));
    }
    EXPECT_EQ(installer_requests(), 0u);
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(UpdateDownloadServer, OlderPendingVersionDoesNotStopANewerDownload) {
    server_.on(kInstallerPath, body(installer_));
    ASSERT_NO_FATAL_FAILURE(offer_installer());
    // Only the version matters here: no such installer lies on disk, and the pending entry must
    // not block 1.4.0.
    Release old;
    old.version = "1.3.5";
    updater_.pending = PendingUpdate{old, folder_ / "VESKORA-Chat-Setup-1.3.5.exe", UpdateClass::normal};
    EXPECT_TRUE(download().result);
}

TEST_F(UpdateDownloadServer, SecondStartWhileOneRunsIsDropped) {
    FakeHttpResponse slow = body(installer_);
    // The 150,001 bytes leave in three pieces of 65,536, 65,536 and 18,929 with pauses, so the
    // transfer is still running at the second start.
    slow.piece = 65536;
    slow.pause = 50ms;
    server_.on(kInstallerPath, slow);
    ASSERT_NO_FATAL_FAILURE(offer_installer());
    start_update_download(updater_);
    const DownloadProgress first = updater_.progress;
    ASSERT_TRUE(first);
    start_update_download(updater_);
    // The same counter object shows that the second start did not replace the first download.
    EXPECT_EQ(updater_.progress, first);

    const auto event = updater_.receiver->receive();
    EXPECT_TRUE(std::get<DownloadDone>(*event).result);
    // Does not wait, so it only shows that no second event is queued by now; the request count
    // below backs it up.
    EXPECT_FALSE(updater_.receiver->try_receive());
    EXPECT_EQ(installer_requests(), 1u);
}

}  // namespace
}  // namespace vc::update
