#pragma once

// The settings are written a moment after the first change rather than on every change, so a slider drag or a
// burst of typing costs one save.
namespace vc::app {

// Records a change at frame-clock time now. Only the first change since the last save sets the time, so later
// changes do not push the save back.
void mark_dirty(bool& dirty, double& dirty_since, double now);

// The frame-clock time after which the save is due; infinity when nothing is unsaved.
double autosave_deadline(bool dirty, double dirty_since);

// True once more than 0.8 s have passed since the first unsaved change.
bool autosave_due(bool dirty, double dirty_since, double frame_time);

}  // namespace vc::app
