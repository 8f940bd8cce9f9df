#include "net/source_status.h"

#include <utility>

namespace vc::net {
namespace {

std::size_t index(ChatSource source) { return static_cast<std::size_t>(source); }

const SourceState kOff = SourceOff{};

}  // namespace

const SourceState& SourceStatus::state(ChatSource source) const {
    return is_platform(source) ? states_[index(source)] : kOff;
}

void SourceStatus::set_state(ChatSource source, SourceState state) {
    if (is_platform(source)) states_[index(source)] = std::move(state);
}

bool SourceStatus::running(ChatSource source) const {
    return is_platform(source) && running_[index(source)].stop != nullptr;
}

std::uint64_t SourceStatus::generation(ChatSource source) const {
    return running(source) ? running_[index(source)].generation : 0;
}

bool SourceStatus::is_current(ChatSource source, std::uint64_t generation) const {
    return running(source) && running_[index(source)].generation == generation;
}

SourceTicket SourceStatus::start_source(ChatSource source) {
    if (!is_platform(source)) return {};
    stop_source(source);
    SourceTicket& slot = running_[index(source)];
    slot.stop = std::make_shared<std::atomic<bool>>(false);
    slot.generation = ++last_generation_;
    return slot;
}

void SourceStatus::stop_source(ChatSource source) {
    if (!running(source)) return;
    SourceTicket& slot = running_[index(source)];
    slot.stop->exchange(true);
    slot = SourceTicket{};
}

}  // namespace vc::net
