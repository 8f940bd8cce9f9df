#include "app/autosave.h"

#include <limits>

namespace vc::app {

void mark_dirty(bool& dirty, double& dirty_since, double now) {
    if (dirty) return;
    dirty = true;
    dirty_since = now;
}

double autosave_deadline(bool dirty, double dirty_since) {
    return dirty ? dirty_since + 0.8 : std::numeric_limits<double>::infinity();
}

// Compared against the deadline itself: frame_time - dirty_since would call 10.8 - 10.0 more than 0.8.
bool autosave_due(bool dirty, double dirty_since, double frame_time) {
    return frame_time > autosave_deadline(dirty, dirty_since);
}

}  // namespace vc::app
