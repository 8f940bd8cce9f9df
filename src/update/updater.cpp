#include "update/updater.h"

#include "update/update_check.h"

#include <exception>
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

void start_update_check(Updater& updater, bool manual, bool first_today) {
    if (updater.checking) return;
    updater.checking = true;
    updater.manual = manual;
    if (manual) updater.status = kNoUpdateStatus;
    UpdateCheckArgs args{update_sender(updater), updater.cache, manual, first_today, updater.config};
    try {
        std::thread(run_update_check, std::move(args)).detach();
    } catch (const std::system_error&) {
        std::terminate();
    }
}

}  // namespace vc::update
