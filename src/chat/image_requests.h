#pragma once

#include "app/app.h"

#include <string_view>

namespace vc::chat {

// Sends an emote image URL to the image workers unless the cache already knows it (a pending entry included) or
// it names a built-in image; the pending entry keeps it from being asked for twice.
void request_image(app::App& app, std::string_view url);

}  // namespace vc::chat
