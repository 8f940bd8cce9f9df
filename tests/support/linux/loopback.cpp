/*
 * Provides the sockets, TLS and HTTP head parsing that the loopback test servers are built on. A
 * listener yields non-blocking streams, and a stream may be switched to TLS with the context of a
 * TestTls, which makes a fresh CA and a server certificate. Reads collect in the stream's buffer,
 * from which the parsers remove what they have used. The operations try first and call poll only
 * when the socket is not ready, up to a deadline given by the caller. Setup errors abort the
 * process, while a lost client or a time-out is reported as a return value.
 */
#include "support/linux/loopback.h"

#include "platform/linux/sigpipe_guard.h"
#include "support/temp_dir.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vc::test {
namespace {

using Clock = LoopbackClock;

// One deleter with an overload for each OpenSSL type, so the pointer aliases below can share it.
struct OpenSslFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using CertPtr = std::unique_ptr<X509, OpenSslFree>;
using CtxPtr = std::unique_ptr<SSL_CTX, OpenSslFree>;

KeyPtr make_key() {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) loopback_setup_failed("key generation");
    return key;
}

// The context tells OpenSSL which certificates to take key identifiers from, for values such as
// "hash" and "keyid:always". X509_add_ext stores a copy, so the extension is freed here.
void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) loopback_setup_failed("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key`, signed by `issuer` (itself when null) with `issuer_key`.
CertPtr make_cert(EVP_PKEY* key, const std::string& common_name, long serial, X509* issuer, EVP_PKEY* issuer_key,
                  const std::vector<std::string>& names) {
    CertPtr cert(X509_new());
    X509* x = cert.get();
    X509_set_version(x, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Starting an hour back keeps the certificate valid for a clock that runs a little behind.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
    // A self-signed certificate takes its own subject as issuer, so the subject must be set before
    // this point.
    X509* signer = issuer != nullptr ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    // The hash is taken over the public key set above. The CA needs this extension too, since the
    // authority key identifier of a certificate it signs is copied from it.
    add_extension(x, signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        add_extension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(x, signer, NID_key_usage, "critical,digitalSignature");
        add_extension(x, signer, NID_ext_key_usage, "serverAuth");
        add_extension(x, signer, NID_authority_key_identifier, "keyid:always");
        std::string alt;
        for (const std::string& name : names) {
            in6_addr addr{};
            const bool ip =
                inet_pton(AF_INET, name.c_str(), &addr) == 1 || inet_pton(AF_INET6, name.c_str(), &addr) == 1;
            if (!alt.empty()) alt += ',';
            alt += ip ? "IP:" : "DNS:";
            alt += name;
        }
        if (!alt.empty()) add_extension(x, signer, NID_subject_alt_name, alt);
    }
    // The signature covers all the fields, so it has to come after the last change.
    if (X509_sign(x, issuer_key, EVP_sha256()) == 0) loopback_setup_failed("certificate signing");
    return cert;
}

// Waits for the events until the deadline. True can also mean an error or hang-up on the socket,
// which the caller's next read or write then reports.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as expired. It
        // is computed anew after an interrupted poll, so signals do not extend the wait.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (ms <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(ms));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Does not return, so callers go on without handling the failure.
void loopback_setup_failed(const char* what) {
    std::fprintf(stderr, "fake server: %s failed\n", what);
    std::abort();
}

struct TestTls::State {
    TempDir dir;
    std::filesystem::path ca_file;
    CtxPtr context;
};

// Makes a self-signed CA and a server certificate signed by it. Only the CA certificate is written
// out, for clients to trust; its key is gone when the constructor ends.
TestTls::TestTls(const std::string& ca_name, const std::vector<std::string>& names)
    : state_(std::make_unique<State>()) {
    const KeyPtr ca_key = make_key();
    const CertPtr ca = make_cert(ca_key.get(), ca_name, 1, nullptr, ca_key.get(), {});
    const KeyPtr key = make_key();
    const CertPtr cert = make_cert(key.get(), "fake server", 2, ca.get(), ca_key.get(), names);

    state_->ca_file = state_->dir.path() / "ca.pem";
    FILE* out = std::fopen(state_->ca_file.c_str(), "w");
    if (out == nullptr || PEM_write_X509(out, ca.get()) != 1) loopback_setup_failed("writing the CA file");
    // Closing flushes the file, so it is complete before anyone can ask for its path.
    std::fclose(out);

    state_->context.reset(SSL_CTX_new(TLS_server_method()));
    SSL_CTX* ctx = state_->context.get();
    // The context takes its own references to the certificate and key, so the local pointers may
    // free theirs.
    if (ctx == nullptr || SSL_CTX_use_certificate(ctx, cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, key.get()) != 1) {
        loopback_setup_failed("server TLS setup");
    }
    // Lets a client that closes TCP without a TLS close notice count as an ordinary end of stream.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
}

TestTls::~TestTls() = default;

const std::filesystem::path& TestTls::ca_file() const { return state_->ca_file; }

ssl_ctx_st* TestTls::context() const { return state_->context.get(); }

LoopbackStream::LoopbackStream(int fd) : fd_(fd) {}

LoopbackStream::~LoopbackStream() { drop(); }

// Must directly follow the failed call, since SSL_get_error judges by that call's result and the
// thread's error queue. False means either a time-out or a real failure.
bool LoopbackStream::retry_tls(int result, Clock::time_point deadline) {
    switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
            return wait_ready(fd_, POLLIN, deadline);
        case SSL_ERROR_WANT_WRITE:
            return wait_ready(fd_, POLLOUT, deadline);
        default:
            return false;
    }
}

bool LoopbackStream::tls_accept(ssl_ctx_st* context, Clock::time_point deadline) {
    ssl_ = SSL_new(context);
    // SSL_set_fd leaves ownership of the descriptor here, so drop() closes it separately.
    if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) return false;
    for (;;) {
        // OpenSSL writes to the socket without MSG_NOSIGNAL, so a client that has gone could
        // otherwise raise SIGPIPE.
        const platform::posix::SigpipeGuard guard;
        // An old entry left in the error queue would make SSL_get_error report a failure where a
        // retry is wanted.
        ERR_clear_error();
        const int r = SSL_accept(ssl_);
        if (r == 1) return true;
        if (!retry_tls(r, deadline)) return false;
    }
}

std::string LoopbackStream::server_name() const {
    const char* name = ssl_ != nullptr ? SSL_get_servername(ssl_, TLSEXT_NAMETYPE_host_name) : nullptr;
    return name != nullptr ? name : "";
}

// Appends the result of one successful read to in, at most 16384 bytes. False has two meanings:
// ended_ is set when the client is gone or the stream failed, and left alone on a time-out, after
// which reading may go on.
bool LoopbackStream::read_more(Clock::time_point deadline) {
    char buffer[16384];
    for (;;) {
        if (ended()) return false;
        if (ssl_ != nullptr) {
            const platform::posix::SigpipeGuard guard;
            ERR_clear_error();
            std::size_t got = 0;
            // Read before polling, because OpenSSL may already hold decrypted bytes that poll on
            // the socket would not show.
            const int r = SSL_read_ex(ssl_, buffer, sizeof buffer, &got);
            if (r == 1) {
                in.append(buffer, got);
                return true;
            }
            const int error = SSL_get_error(ssl_, r);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                ended_ = true;
                return false;
            }
            // A TLS read can need to write first, so the direction to wait for comes from the
            // error.
            if (!wait_ready(fd_, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) return false;
            continue;
        }
        const ssize_t r = ::recv(fd_, buffer, sizeof buffer, 0);
        if (r > 0) {
            in.append(buffer, static_cast<std::size_t>(r));
            return true;
        }
        // Zero is an orderly close. errno is looked at only for a negative result, as it means
        // nothing otherwise.
        if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ended_ = true;
            return false;
        }
        if (!wait_ready(fd_, POLLIN, deadline)) return false;
    }
}

bool LoopbackStream::write_all(std::string_view data, Clock::time_point deadline) {
    // After drop() ssl_ is null as well, and write_plain() then refuses the data because fd_ is
    // -1.
    if (ssl_ == nullptr) return write_plain(data, deadline);
    while (!data.empty()) {
        const platform::posix::SigpipeGuard guard;
        ERR_clear_error();
        std::size_t written = 0;
        // OpenSSL wants a retry to repeat the same data, which holds here because data moves on
        // only after a success.
        const int r = SSL_write_ex(ssl_, data.data(), data.size(), &written);
        if (r == 1) {
            data.remove_prefix(written);
        } else if (!retry_tls(r, deadline)) {
            return false;
        }
    }
    return true;
}

// send() may take only part of the data, so the rest goes round again. The deadline counts only
// when the socket's buffer is full, and MSG_NOSIGNAL turns a write to a vanished client into an
// error.
bool LoopbackStream::write_plain(std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        if (fd_ < 0) return false;
        const ssize_t r = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (r >= 0) {
            data.remove_prefix(static_cast<std::size_t>(r));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_ready(fd_, POLLOUT, deadline)) return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool LoopbackStream::trickle(std::string_view data, std::chrono::milliseconds pause) {
    if (fd_ < 0) return false;
    std::string wire(data);
    if (ssl_ != nullptr) {
        // The record is made into memory and its bytes sent by hand; the socket BIO goes back in afterwards.
        BIO* socket_bio = SSL_get_wbio(ssl_);
        BIO* memory = BIO_new(BIO_s_mem());
        // SSL_set0_wbio releases the old BIO, so the extra reference keeps the socket BIO alive
        // until it is put back.
        if (memory == nullptr || BIO_up_ref(socket_bio) != 1) loopback_setup_failed("trickle BIO");
        SSL_set0_wbio(ssl_, memory);
        ERR_clear_error();
        std::size_t written = 0;
        const bool sealed = SSL_write_ex(ssl_, data.data(), data.size(), &written) == 1 && written == data.size();
        char* bytes = nullptr;
        const long size = BIO_get_mem_data(memory, &bytes);
        // Copied now, because putting the socket BIO back frees the memory BIO that owns these
        // bytes.
        wire.assign(bytes, static_cast<std::size_t>(std::max(size, 0L)));
        SSL_set0_wbio(ssl_, socket_bio);
        // Checked only after the socket BIO is back, so a failure does not leave the stream
        // writing into memory.
        if (!sealed) return false;
    }
    for (std::size_t i = 0; i < wire.size(); ++i) {
        // No pause before the first byte: five wire bytes at 100 ms take about 400 ms. Under TLS
        // the record is longer than data, so it takes longer than data.size() suggests.
        if (i > 0) std::this_thread::sleep_for(pause);
        if (!write_plain(std::string_view(wire).substr(i, 1), Clock::now() + std::chrono::seconds(5))) return false;
    }
    return true;
}

// The exchanges clear both members, so a second call, or the destructor after close(), does
// nothing. No TLS close notice is sent.
void LoopbackStream::drop() {
    if (ssl_ != nullptr) SSL_free(std::exchange(ssl_, nullptr));
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

LoopbackListener::LoopbackListener(std::uint16_t port, const std::string& address) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    // getsockname runs after bind to fetch the real port, which the system chooses when port is 0.
    if (fd_ < 0 || ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        loopback_setup_failed("listening");
    }
    port_ = ntohs(addr.sin_port);
}

LoopbackListener::~LoopbackListener() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<LoopbackStream> LoopbackListener::accept(std::chrono::milliseconds wait) {
    if (!wait_ready(fd_, POLLIN, Clock::now() + wait)) return nullptr;
    // A client may vanish between poll and accept; as the listener is non-blocking, the call then
    // fails instead of hanging. New sockets do not inherit the flag on Linux, so it is given again
    // for the stream's retry loops.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<LoopbackStream>(fd);
}

// Binding to port 0 lets the system choose; the number is read back and the socket closed without
// ever listening.
std::uint16_t unused_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        loopback_setup_failed("finding a free port");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

std::optional<std::string> find_header(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        // With both ends given, equal also compares lengths, so "Host" does not match "Hostname".
        // The casts matter because tolower is undefined for negative char values.
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return value;
        }
    }
    return std::nullopt;
}

// Reads until the blank line, then splits the head into lines. Bytes after it stay in stream.in,
// so a body or early frames are there for the next reader.
std::optional<HttpHead> read_http_head(LoopbackStream& stream, Clock::time_point deadline) {
    std::size_t end = std::string::npos;
    while ((end = stream.in.find("\r\n\r\n")) == std::string::npos) {
        if (!stream.read_more(deadline)) return std::nullopt;
    }
    HttpHead head;
    // The view ends before the blank line, so the last header has no line break behind it; find
    // then gives npos, and the loop ends after that line.
    std::string_view text = std::string_view(stream.in).substr(0, end);
    std::size_t line_end = text.find("\r\n");
    head.start_line = text.substr(0, line_end);
    while (line_end != std::string_view::npos) {
        text.remove_prefix(line_end + 2);
        line_end = text.find("\r\n");
        const std::string_view line = text.substr(0, line_end);
        const std::size_t colon = line.find(':');
        // A line without a colon is skipped; line_end has already moved on, so the loop still
        // advances.
        if (colon == std::string_view::npos) continue;
        head.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    // Erased last, because text and line are views into this buffer.
    stream.in.erase(0, end + 4);
    return head;
}

}  // namespace vc::test
