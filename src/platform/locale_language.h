#pragma once

#include <cstdint>
#include <string_view>

namespace vc::platform {

// Maps a POSIX locale name ("de_CH.UTF-8", "fr", "C") to the Windows language id of its language with the
// default sub-language; unknown languages and the C locale give US English (0x0409).
std::uint16_t language_id_from_locale(std::string_view locale);

}  // namespace vc::platform
