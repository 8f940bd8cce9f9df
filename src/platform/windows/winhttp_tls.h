#pragma once

#include <windows.h>

namespace vc::platform::win {

// The text for a WinHTTP error about TLS, from its code and the WINHTTP_CALLBACK_STATUS_FLAG_* bits that the
// SECURE_FAILURE callback reported before it; nullptr for an error that is not about TLS.
const char* tls_failure_text(DWORD code, DWORD secure_flags);

}  // namespace vc::platform::win
