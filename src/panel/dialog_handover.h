#pragma once

#include "app/app.h"
#include "panel/dialog.h"

// Where the updater takes over from the dialogs. Until it exists there is nothing to show of it and nothing to
// install, so these do nothing.
namespace vc::panel {

// The updater's state as the dialogs show it.
UpdateView update_view(const app::App& app);

// "Install now": installs a downloaded update, or downloads it first.
void install_update_clicked(app::App& app);
// "Later": the offer is dismissed; with `cancel_install` a requested install is called off too.
void postpone_update(app::App& app, bool cancel_install);
// "Try again" on the critical update: clears the error, then installs what is downloaded or downloads again.
void retry_security_update(app::App& app);
// "Try again" after a failed install: runs the downloaded installer again.
void retry_install(app::App& app);
// "Continue" after the all-users warning: installs the pending update, or downloads the offered one.
void continue_install(app::App& app);

}  // namespace vc::panel
