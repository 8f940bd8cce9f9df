#pragma once

#include "app/app.h"
#include "platform/canvas.h"

#include <cstddef>

// Applies what the worker threads reported to the application state, once per frame on the UI thread.
namespace vc::chat {

// At most this many events per frame; a burst waits in the channel, in order, for the next frames.
inline constexpr std::size_t kEventsPerFrame = 400;

// Takes the waiting events without blocking, in arrival order, and applies each; returns how many it applied.
// Image results are uploaded to the canvas here, the only place besides the start-up that makes textures. Notes in
// app.drain whether it stopped at the limit; the drain that ends a backlog hands the memory the burst took back to
// the system.
std::size_t drain_events(app::App& app, platform::Canvas& canvas);

}  // namespace vc::chat
