#pragma once

#include "app/app.h"
#include "settings/settings.h"

// How a normal start ends: connecting the configured channels and choosing overlay or window mode.
namespace vc::app {

// A Twitch channel, or an enabled YouTube or Kick platform with its channel.
bool channels_configured(const settings::Settings& settings);

// Configured: connects (with auto_connect) and starts the overlay (with start_overlay, unless a card or dialog
// waits for the user). Not configured: the welcome line and the settings panel.
void connect_and_choose_mode(App& app);

}  // namespace vc::app
