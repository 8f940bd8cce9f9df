#pragma once

#include "app/app.h"
#include "panel/dialog.h"

// What the dialogs show of the updater, and what their update buttons ask of it.
namespace vc::panel {

// The updater's state as the dialogs show it.
UpdateView update_view(const app::App& app);

// "Later": the offer is dismissed; with `cancel_install` a requested install is called off too.
void postpone_update(app::App& app, bool cancel_install);
// "Try again" on the critical update: clears the error, then installs what is downloaded or downloads again.
void retry_security_update(app::App& app);
// "Try again" after a failed install: runs the downloaded installer again.
void retry_install(app::App& app);
// "Continue" after the all-users warning: installs the pending update, or downloads the offered one; no second
// all-users question.
void continue_install(app::App& app);

}  // namespace vc::panel
