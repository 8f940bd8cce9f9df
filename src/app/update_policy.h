#pragma once

#include "app/app.h"
#include "update/update_event.h"

// What the program does with the updater's results, when it asks the user, when it downloads on its own, and
// exactly when an installer is started: now (quietly, with a restart afterwards, upon which the program quits) or
// at exit (very quietly). Critical updates always install, but never while the overlay runs, and never at exit when
// Windows would have to ask for administrator rights. UI thread only.
namespace vc::app {

// The installer's parameters for an install now, resp. at exit.
inline constexpr std::string_view kInstallNowParameters =
    "/SILENT /SUPPRESSMSGBOXES /CLOSEAPPLICATIONS /NORESTART /RESTARTAPP";
inline constexpr std::string_view kInstallAtExitParameters = "/VERYSILENT /SUPPRESSMSGBOXES /CLOSEAPPLICATIONS /NORESTART";

// The frame's steps: at most one event of the updater's channel, taken without waiting (true when one was
// handled); then, in normal mode, the six-hourly check, until an installer was started.
bool take_update_event(App& app);
void timed_update_check(App& app);
// The frame-clock time of the next timed check; infinity once an installer was started.
double next_timed_update_check(const App& app);
void handle_update_event(App& app, update::UpdateEvent event);

// The install button of the updates page and of the dialogs: installs the downloaded update of the offered
// version, or downloads it first (the install follows when the download is done). First asks once about an
// installation for all users.
void install_update_clicked(App& app);

// Checks the pending installer again and starts it with the "now" parameters; the program then quits. A file that
// no longer matches is dropped with the download error, a start that fails shows the start error.
void install_update_now(App& app);

// The quit path's install, silent in every case: only outside the test modes, with nothing launched yet, Windows
// not shutting down, no installer running, not installed for all users, and a newer pending update that is
// critical, wanted automatically or asked for.
void install_update_on_exit(App& app);

// Normal start-up: reports an installer run that did not replace this program, takes up a verified update left in
// the update folder (or cleans the folder), and may install it at once. True when an installer was started.
bool check_pending_at_start(App& app);

}  // namespace vc::app
