/*
 * Maps WinHTTP's TLS error codes to one of three fixed texts, or to null for other errors. The
 * callback flags count only for the general ERROR_WINHTTP_SECURE_FAILURE, since the other codes
 * already name their cause. The texts are string literals, so the caller frees nothing.
 */
#include "platform/windows/winhttp_tls.h"

#include <winhttp.h>

namespace vc::platform::win {

const char* tls_failure_text(DWORD code, DWORD secure_flags) {
    switch (code) {
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
            return "certificate name mismatch";
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
            return "certificate verify failed";
        case ERROR_WINHTTP_SECURE_FAILURE:
            // The name mismatch is tested first, so it wins when an expired date is flagged as
            // well.
            if ((secure_flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) != 0) return "certificate name mismatch";
            // Any flag besides the channel error means a certificate problem; no flags, or that
            // one alone, fall through to the handshake text.
            if ((secure_flags & ~WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR) != 0) {
                return "certificate verify failed";
            }
            return "TLS handshake failed";
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return "TLS handshake failed";
        default:
            return nullptr;
    }
}

}  // namespace vc::platform::win
