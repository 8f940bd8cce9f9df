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

}  // namespace vc::assets
