#pragma once

#include "panel/dialog.h"

#include <algorithm>
#include <deque>
#include <variant>

namespace vc::panel {

// A dialog of that kind waits anywhere in the queue, whatever its payload.
template <class Kind>
bool dialog_queued(const std::deque<Dialog>& queue) {
    return std::ranges::any_of(queue, [](const Dialog& d) { return std::holds_alternative<Kind>(d); });
}

// Shows next, before everything queued, unless one of its kind waits already.
template <class Kind>
void queue_front_once(std::deque<Dialog>& queue, Kind dialog) {
    if (!dialog_queued<Kind>(queue)) queue.push_front(std::move(dialog));
}

// Shows after everything queued, unless one of its kind waits already.
template <class Kind>
void queue_back_once(std::deque<Dialog>& queue, Kind dialog) {
    if (!dialog_queued<Kind>(queue)) queue.push_back(std::move(dialog));
}

}  // namespace vc::panel
