#pragma once

#include "app/app.h"
#include "panel/panel_action.h"
#include "platform/file_dialog.h"

// What the panel's deferred commands and change flags do, once the frame's drawing is done.
namespace vc::panel {

// Re-lays, re-filters or re-highlights the messages as the flags ask; any flag marks the settings changed.
void apply_page_flags(app::App& app, const PageFlags& flags);

// Runs the commands in the order they were pushed; theme import and export ask through `file_dialogs`.
void run_panel_actions(app::App& app, const PanelActions& actions,
                       const platform::FileDialogRunner& file_dialogs = platform::show_file_dialog);

}  // namespace vc::panel
