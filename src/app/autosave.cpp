#include "app/autosave.h"

namespace vc::app {

void mark_dirty(bool& dirty, double& dirty_since, double now) {
    if (dirty) return;
    dirty = true;
    dirty_since = now;
}

bool autosave_due(bool dirty, double dirty_since, double frame_time) { return dirty && frame_time - dirty_since > 0.8; }

}  // namespace vc::app
