/*
 * Downloads the offered installer and leaves it in the update folder together with the manifest
 * and signature it came with. download() prepares and cleans the folder, fetch() sends the request
 * and writes the files, and receive_installer() hashes and stores the body piece by piece. The
 * installer is written under its ".part" name and gets its ".exe" name only after size and digest
 * match. When fetch() fails, download() removes both names, and run_update_download reports the
 * result as one event.
 */
#include "update/update_download.h"

#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/os.h"
#include "platform/private_files.h"
#include "unicode/case.h"
#include "update/hex.h"
#include "update/update_agent.h"
#include "update/update_folder.h"
#include "update/update_request.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

namespace vc::update {
namespace {

using DownloadResult = std::expected<PendingUpdate, UpdateError>;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Created or replaced, never through a symbolic link at its name.
std::expected<void, UpdateError> write_new_file(const std::filesystem::path& path,
                                                std::span<const std::uint8_t> bytes) {
    // The short circuit stops at the first failure, and a failed close counts as a failed write
    // because buffered data may be lost there.
    auto file = platform::NewFile::create(path);
    if (!file || !file->write(bytes) || !file->close()) return std::unexpected(UpdateError::write);
    return {};
}

// The body streamed through the digest into `part`; the running total goes to the progress counter after each
// piece. Nothing past size + 1 bytes is read.
std::expected<void, UpdateError> receive_installer(platform::HttpResponse& response, platform::NewFile& part,
                                                   const Release& release, const DownloadProgress& progress) {
    platform::Sha256 hash;
    // Set inside the callback to tell a local disk failure apart from a broken connection, since
    // both end the stream early.
    bool write_failed = false;
    std::uint64_t total = 0;
    const auto streamed = response.stream(release.size, [&](std::string_view piece) {
        hash.update(bytes_of(piece));
        if (!part.write(bytes_of(piece))) {
            write_failed = true;
            // Returning false ends the stream.
            return false;
        }
        total += piece.size();
        // Relaxed order is enough: the counter is only a number to display, and no other data is
        // published through it.
        progress->store(total, std::memory_order_relaxed);
        return true;
    });
    // Must come before the test of streamed, or a full disk could be reported as offline.
    if (write_failed) return std::unexpected(UpdateError::write);
    if (!streamed) return std::unexpected(UpdateError::offline);
    // With a size of 1000, a body that ends after 999 bytes fails on the count, and one that goes
    // on to byte 1001 fails as truncated.
    if (streamed->truncated || streamed->bytes != release.size) return std::unexpected(UpdateError::download);
    // The manifest may spell its digest in upper or lower case, so letter case is ignored.
    if (!unicode::equal_ignoring_ascii_case(hex_encode(hash.finish()), release.sha256)) {
        return std::unexpected(UpdateError::download);
    }
    return {};
}

// Everything from the request on; the caller removes what a failure leaves of the installer.
DownloadResult fetch(const UpdateDownloadArgs& args, const std::filesystem::path& part_path,
                     const std::filesystem::path& exe_path) {
    const UpdateConfig& config = args.config;
    const Release& release = args.release.release;
    platform::HttpAgent agent = update_agent(config, config.download_read_timeout);
    platform::HttpRequest request;
    request.url = release.url;
    auto response = send_update_request(agent, request, config.base);
    if (!response) return std::unexpected(response.error());

    // Created only once the server's answer has been accepted, so a refused request leaves no
    // partial file.
    auto part = platform::NewFile::create(part_path);
    if (!part) return std::unexpected(UpdateError::write);
    if (auto received = receive_installer(*response, *part, release, args.progress); !received) {
        return std::unexpected(received.error());
    }
    // Closed before the rename so that a late write error still stops the file from getting its
    // final name.
    if (!part->close()) return std::unexpected(UpdateError::write);
    if (!platform::replace_file(part_path, exe_path)) return std::unexpected(UpdateError::write);

    const std::filesystem::path folder = exe_path.parent_path();
    // Written after the installer is in place. If this or the signature fails, the caller deletes
    // the installer again, so a failed download does not leave it behind.
    if (auto written = write_new_file(folder / kPendingManifestName, args.cache.manifest); !written) {
        return std::unexpected(written.error());
    }
    if (auto written = write_new_file(folder / kPendingSignatureName, args.cache.signature); !written) {
        return std::unexpected(written.error());
    }
    return PendingUpdate{release, exe_path, args.release.update_class};
}

DownloadResult download(const UpdateDownloadArgs& args) {
    const std::filesystem::path& folder = args.config.folder;
    if (!platform::make_private_folder(folder)) return std::unexpected(UpdateError::write);
    // Has to run before fetch(), since it would delete the new files too. It also clears what
    // earlier downloads left, including a copy of the same version.
    clean_update_folder(folder);
    const std::string_view version = args.release.release.version;
    const std::filesystem::path part_path = folder / partial_file_name(version);
    const std::filesystem::path exe_path = folder / installer_file_name(version);

    // Holds the answer for the case that fetch() throws before assigning.
    DownloadResult result = std::unexpected(UpdateError::offline);
    try {
        result = fetch(args, part_path, exe_path);
    } catch (const std::exception&) {
        // Out of memory, say: reported as a broken connection, and cleaned up like any failure.
    }
    // Both names are tried because the failure may lie before or after the rename; a name that
    // does not exist is no error for remove.
    if (!result) {
        std::error_code ignored;
        std::filesystem::remove(part_path, ignored);
        std::filesystem::remove(exe_path, ignored);
    }
    return result;
}

}  // namespace

void run_update_download(UpdateDownloadArgs args) {
    // Preset to offline, so an exception outside the inner try, for instance while the folder is
    // prepared, is still reported.
    DownloadDone done{std::unexpected(UpdateError::offline)};
    try {
        done.result = download(args);
    } catch (const std::exception&) {
        // The one event still goes out.
    }
    (void)args.sender.send(UpdateEvent{std::move(done)});
}

}  // namespace vc::update
