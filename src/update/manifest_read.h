#pragma once

#include "update/release.h"
#include "update/update_error.h"

#include <expected>
#include <string_view>

namespace vc::update {

// The steps after a good signature: the bytes must be UTF-8 holding one Release (leading byte-order marks and
// surrounding white space allowed, no key twice) whose fields pass release_fields_valid; file otherwise.
std::expected<VerifiedRelease, UpdateError> read_verified_manifest(std::string_view manifest,
                                                                   std::string_view update_base);

}  // namespace vc::update
