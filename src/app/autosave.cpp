#include "app/autosave.h"

namespace vc::app {

void mark_dirty(bool& dirty, double& dirty_since, double now) {
    if (dirty) return;
    dirty = true;
    dirty_since = now;
}

// Compared against the deadline itself: frame_time - dirty_since would call 10.8 - 10.0 more than 0.8.
bool autosave_due(bool dirty, double dirty_since, double frame_time) { return dirty && frame_time > dirty_since + 0.8; }

}  // namespace vc::app
