/*
 * Reads PEM text from memory with OpenSSL and puts the certificates it finds into the caller's
 * store, giving one yes or no for the whole text.
 */
#include "platform/linux/pem_certificates.h"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace vc::platform {

bool add_pem_certificates(X509_STORE* store, std::string_view pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    STACK_OF(X509_INFO)* infos = bio != nullptr ? PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr) : nullptr;
    int added = 0;
    bool failed = infos == nullptr;
    for (int i = 0; infos != nullptr && i < sk_X509_INFO_num(infos); ++i) {
        X509* cert = sk_X509_INFO_value(infos, i)->x509;
        // An entry may hold only a key or a revocation list; it counts neither as added nor as
        // failed.
        if (cert == nullptr) continue;
        if (X509_STORE_add_cert(store, cert) == 1) {
            ++added;
        } else {
            failed = true;
        }
    }
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
    BIO_free(bio);
    ERR_clear_error();
    return !failed && added > 0;
}

}  // namespace vc::platform
