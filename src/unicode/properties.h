#pragma once

// Character classes beyond white space, from the same generated tables on every platform.
namespace vc::unicode {

// A letter or digit in any script: Alphabetic, or a Numeric general category (Nd, Nl, No). U+FFFD, which stands
// for invalid bytes, is neither.
bool is_alphanumeric(char32_t cp);

}  // namespace vc::unicode
