#include "update/updater.h"

#include "update/update_check.h"
#include "update/update_download.h"

#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace vc::update {

net::Channel<UpdateEvent>::Sender update_sender(Updater& updater) {
    if (!updater.sender) {
        auto [sender, receiver] = net::Channel<UpdateEvent>::make();
        updater.sender.emplace(std::move(sender));
        updater.receiver.emplace(std::move(receiver));
    }
    return *updater.sender;
}

namespace {

// The OS refusing a thread leaves the program unable to keep its promise of one event per worker.
template <class Body, class Args>
void start_worker(Body body, Args args) {
    try {
        std::thread(body, std::move(args)).detach();
    } catch (const std::system_error&) {
        std::terminate();
    }
}

}  // namespace

void start_update_check(Updater& updater, bool manual, bool first_today) {
    if (updater.checking) return;
    updater.checking = true;
    updater.manual = manual;
    if (manual) updater.status = kNoUpdateStatus;
    UpdateCheckArgs args{update_sender(updater), updater.cache, manual, first_today, updater.config};
    start_worker(run_update_check, std::move(args));
}

const VerifiedRelease* newer_offer(const Updater& updater) {
    const auto* known = std::get_if<release_state::Known>(&updater.offered);
    if (!known || known->release.update_class == UpdateClass::not_newer) return nullptr;
    return &known->release;
}

std::optional<PendingUpdate> pending_update(const Updater& updater) {
    if (!updater.pending) return std::nullopt;
    const VerifiedRelease* offer = newer_offer(updater);
    if (offer && offer->release.version != updater.pending->release.version) return std::nullopt;
    return updater.pending;
}

void start_update_download(Updater& updater) {
    if (updater.progress) return;
    const VerifiedRelease* offer = newer_offer(updater);
    if (!offer || !updater.cache) return;
    if (updater.pending && updater.pending->release.version == offer->release.version) return;
    updater.status = kNoUpdateStatus;
    updater.progress = std::make_shared<std::atomic<std::uint64_t>>(0);
    UpdateDownloadArgs args{update_sender(updater), *updater.cache, clone_release(*offer), updater.progress,
                            updater.config};
    start_worker(run_update_download, std::move(args));
}

}  // namespace vc::update
