#pragma once

#include <cstdint>

namespace vc::chat {

// A message laid out for one window width and one layout generation. The drawing fills it when it first draws
// the message and drops it whenever theme, size, scale or images change.
struct MessageLayout {
    std::uint64_t generation = 0;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace vc::chat
