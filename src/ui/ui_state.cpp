/*
 * Drops a focus not marked seen, then clears the mark for the next frame.
 */
#include "ui/ui_state.h"

namespace vc::ui {

void drop_unseen_focus(UiState& state) {
    if (!state.focus_seen) state.focus.reset();
    state.focus_seen = false;
}

}  // namespace vc::ui
