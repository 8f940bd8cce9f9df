#pragma once

#include "net/channel.h"
#include "update/install_system.h"
#include "update/manifest_cache.h"
#include "update/pending_update.h"
#include "update/release.h"
#include "update/update_config.h"
#include "update/update_download.h"
#include "update/update_error.h"
#include "update/update_event.h"

#include <cstdint>
#include <optional>
#include <variant>

// The updater's state in the application, owned by the UI thread, and the start of a check.
namespace vc::update {

namespace release_state {
struct NotYet {};       // no check has finished since start
struct CheckFailed {  // the last check failed
    UpdateError error = UpdateError::offline;
};
struct Known {
    VerifiedRelease release;  // possibly not newer
};
}  // namespace release_state

using ReleaseState = std::variant<release_state::NotYet, release_state::CheckFailed, release_state::Known>;

// Frame-clock seconds between timed checks.
inline constexpr double kCheckIntervalSeconds = 21600.0;

// The status byte when no failure is to be shown.
inline constexpr std::uint8_t kNoUpdateStatus = 255;

struct Updater {
    // Both ends of the updater channel, made when first needed.
    std::optional<net::Channel<UpdateEvent>::Receiver> receiver;
    std::optional<net::Channel<UpdateEvent>::Sender> sender;
    std::optional<PendingUpdate> pending;
    std::optional<ManifestCache> cache;
    ReleaseState offered = release_state::NotYet{};
    DownloadProgress progress;  // present exactly while a download runs
    bool checking = false;   // a check thread runs
    bool manual = false;     // the last started check was manual
    bool dismissed = false;  // the user postponed the offered update
    std::uint8_t status = kNoUpdateStatus;  // UpdateError code of the last failure to show
    UpdateConfig config;
    InstallSystem system = system_install_hooks();
};

// A new sending end of the updater channel, creating the channel on first use.
net::Channel<UpdateEvent>::Sender update_sender(Updater& updater);

// Starts a check thread unless one runs; a start while one runs is dropped. A manual start clears the shown error.
void start_update_check(Updater& updater, bool manual, bool first_today);

// The offered release when it is known and newer (class other than 0).
const VerifiedRelease* newer_offer(const Updater& updater);

// The pending update, but only while no other newer release is offered.
std::optional<PendingUpdate> pending_update(const Updater& updater);

// Starts downloading the offered release, unless one downloads already, nothing newer is offered, that version is
// pending already, or there is no verified manifest to keep beside it. Clears the shown error.
void start_update_download(Updater& updater);

}  // namespace vc::update
