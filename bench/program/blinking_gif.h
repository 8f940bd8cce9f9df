#pragma once

#include <string>

namespace vc::bench {

// A looping GIF of size x size pixels that alternates between two solid colours every `delay_cs` hundredths of a
// second: an animated emote that repaints its whole area on every frame.
std::string blinking_gif(int size, int delay_cs);

}  // namespace vc::bench
