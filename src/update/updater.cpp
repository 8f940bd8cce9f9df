/*
 * Starts the check and download threads and answers what the updater currently offers. The threads
 * get copies of the state they need and report back through one shared channel; only the progress
 * counter is shared directly. The checking flag and the progress pointer keep a second thread of
 * the same kind from starting.
 */
#include "update/updater.h"

#include "crash/detached_thread.h"
#include "update/update_check.h"
#include "platform/wake.h"
#include "update/update_download.h"

#include <atomic>
#include <memory>
#include <utility>

namespace vc::update {

// The channel is made on first use and kept, so later threads report to the same receiver. Each
// caller gets its own copy of the sender.
net::Channel<UpdateEvent>::Sender update_sender(Updater& updater) {
    if (!updater.sender) {
        auto [sender, receiver] = net::Channel<UpdateEvent>::make(platform::wake_ui);
        updater.sender.emplace(std::move(sender));
        updater.receiver.emplace(std::move(receiver));
    }
    return *updater.sender;
}

void start_update_check(Updater& updater, bool manual, bool first_today) {
    if (updater.checking) return;
    updater.checking = true;
    updater.manual = manual;
    // An automatic check leaves the last status standing.
    if (manual) updater.status = kNoUpdateStatus;
    UpdateCheckArgs args{update_sender(updater), updater.cache, manual, first_today, updater.config};
    crash::start_detached_thread(run_update_check, std::move(args));
}

// The pointer leads into updater.offered and is valid only until that changes.
const VerifiedRelease* newer_offer(const Updater& updater) {
    const auto* known = std::get_if<release_state::Known>(&updater.offered);
    if (!known || known->release.update_class == UpdateClass::not_newer) return nullptr;
    return &known->release;
}

std::optional<PendingUpdate> pending_update(const Updater& updater) {
    if (!updater.pending) return std::nullopt;
    const VerifiedRelease* offer = newer_offer(updater);
    // A pending 1.2.0 is withheld once 1.3.0 is on offer; with no newer offer it still stands.
    if (offer && offer->release.version != updater.pending->release.version) return std::nullopt;
    return updater.pending;
}

void start_update_download(Updater& updater) {
    if (updater.progress) return;
    const VerifiedRelease* offer = newer_offer(updater);
    if (!offer || !updater.cache) return;
    // The offered version is already downloaded.
    if (updater.pending && updater.pending->release.version == offer->release.version) return;
    updater.status = kNoUpdateStatus;
    // A non-null pointer marks a running download, and sharing it keeps the counter alive for as
    // long as the thread writes to it.
    updater.progress = std::make_shared<std::atomic<std::uint64_t>>(0);
    UpdateDownloadArgs args{update_sender(updater), *updater.cache, clone_release(*offer), updater.progress,
                            updater.config};
    crash::start_detached_thread(run_update_download, std::move(args));
}

}  // namespace vc::update
