#pragma once

#include <cstdint>

namespace vc::update {

// Why an update check or download failed; the codes are what the updater's status byte holds.
enum class UpdateError : std::uint8_t {
    offline = 0,
    notfound = 1,
    signature = 2,
    file = 3,
    download = 4,
    write = 5,
    start = 6,
};

}  // namespace vc::update
