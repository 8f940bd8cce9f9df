#pragma once

#include <openssl/x509.h>

#include <cstddef>
#include <string_view>

namespace vc::platform {

// A CA file given to a client (a test's own CA) is small; a larger one is refused rather than read.
inline constexpr std::size_t kMaxCaFileBytes = std::size_t{1} << 20;

// Adds every certificate of a PEM text to the store; false when there is none or one is refused. A certificate the
// store holds already counts as added.
bool add_pem_certificates(X509_STORE* store, std::string_view pem);

}  // namespace vc::platform
