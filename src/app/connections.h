#pragma once

#include "app/app.h"
#include "net/chat_records.h"

#include <string>

// The only way the program starts or stops a chat source. Runs on the UI thread; the source threads are never
// waited for: stopping one sets its flag, and its late events are sorted out by the drain.
namespace vc::app {

// Each (re)connects one platform from its channel field: stops the running thread, forgets what belonged to the
// old channel, stores the new one in the settings and, when the platform is wanted, starts a fresh thread and
// records Connecting. The test modes start no thread: Twitch with a channel shows Connecting, the others Off.
void connect_twitch(App& app);
void connect_youtube(App& app);
void connect_kick(App& app);

// Stops the Twitch source and forgets its channel; its status shows Off.
void disconnect_twitch(App& app);

// The connection page's "apply": reconnects exactly the platforms whose channel changed, then starts the overlay,
// or opens the panel on the connection tab with a hint when no channel is set.
void apply_connections(App& app);

// The platform's last recorded state; Off when none was.
net::SourceState platform_status(const App& app, net::ChatSource source);

// The platform's status line in the settings' language. A long error is cut to 40 characters and "…".
std::string status_text(const App& app, net::ChatSource source);

}  // namespace vc::app
