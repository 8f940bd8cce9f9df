#pragma once

#include <span>

// Files built into the program.
namespace vc::assets {

// Montserrat faces (SIL Open Font License).
extern const std::span<const unsigned char> montserrat_regular;
extern const std::span<const unsigned char> montserrat_semibold;
extern const std::span<const unsigned char> montserrat_bold;
extern const std::span<const unsigned char> montserrat_black_italic;
extern const std::span<const unsigned char> montserrat_extrabold_italic;

// The program icon at each edge length it is drawn in (tools/gen_icon.py).
extern const std::span<const unsigned char> icon_16;
extern const std::span<const unsigned char> icon_24;
extern const std::span<const unsigned char> icon_32;
extern const std::span<const unsigned char> icon_48;
extern const std::span<const unsigned char> icon_64;
extern const std::span<const unsigned char> icon_128;
extern const std::span<const unsigned char> icon_256;

}  // namespace vc::assets
