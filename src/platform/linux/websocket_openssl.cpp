/*
 * Opens a client WebSocket over TCP or TLS and exchanges messages on it. A connection goes through
 * URL parsing, TCP connect, a TLS handshake for secure URLs and the HTTP upgrade, in that order; a
 * failed step returns an error and the owning objects close the socket. The socket is non-blocking
 * throughout: reads and writes report an IoState, and the caller polls for what was wanted until
 * its deadline. Bytes that follow the upgrade go through the frame reader, which yields messages,
 * while sends are framed and masked here. Two members, close_sent_ and ended_, decide which calls
 * still work.
 */
#include "platform/websocket.h"

#include "platform/linux/pem_certificates.h"
#include "platform/linux/sigpipe_guard.h"
#include "platform/linux/unique_fd.h"
#include "platform/os.h"
#include "platform/websocket_frames.h"
#include "unicode/case.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace vc::platform {
namespace {

using Clock = std::chrono::steady_clock;
using Result = std::expected<void, WebSocketError>;

// A peer that stops reading must not hold a send for ever; the session treats a failed send as the end.
constexpr std::chrono::seconds kSendTimeout{15};
// Checked before each 4096-byte read, so the buffer can grow past it by up to one read, to 20480
// bytes.
constexpr std::size_t kMaxUpgradeResponse = 16 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::string_view kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

constexpr std::uint8_t kText = 0x1, kClose = 0x8, kPong = 0xA;

std::unexpected<WebSocketError> fail(WebSocketErrorKind kind, std::string text) {
    return std::unexpected(WebSocketError{kind, std::move(text)});
}

std::string errno_text(int e) {
    switch (e) {
        case ECONNREFUSED:
            return "connection refused";
        case ECONNRESET:
        case EPIPE:
            return "connection lost";
        case ETIMEDOUT:
            return "connection timed out";
        case ENETUNREACH:
        case EHOSTUNREACH:
            return "host unreachable";
        default:
            return "network error";
    }
}

struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};

// Rounds up, so 0.3 ms left still gives 1 and not a zero that wait_ready would take as expired.
// The upper clamp keeps a far deadline, such as time_point::max(), within int; a wait longer than
// 1,000,000 ms is made of several polls.
int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1'000'000));
}

// False when the deadline passed first.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const int ms = remaining_ms(deadline);
        if (ms == 0) return false;
        pollfd p{fd, events, 0};
        // A poll that times out or is interrupted goes round again with the time recomputed, so
        // signals cannot stretch the wait.
        const int r = ::poll(&p, 1, ms);
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return true;  // the next call on the socket reports the failure
    }
}

bool is_ip_literal(const std::string& host) {
    in6_addr addr{};
    return inet_pton(AF_INET, host.c_str(), &addr) == 1 || inet_pton(AF_INET6, host.c_str(), &addr) == 1;
}

// Tries the resolved addresses in order and returns the first that connects. The deadline is
// shared by all of them: when it passes during one attempt, the function gives up without trying
// the rest. A non-empty address replaces only the name looked up here, while the TLS checks and
// the Host header keep using the URL.
std::expected<UniqueFd, WebSocketError> tcp_connect(const WebSocketUrl& url, const std::string& address,
                                              Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string& host = address.empty() ? url.host : address;
    if (getaddrinfo(host.c_str(), std::to_string(url.port).c_str(), &hints, &found) != 0 || found == nullptr) {
        return fail(WebSocketErrorKind::Connect, "host not found");
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);

    int last_error = ECONNREFUSED;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        UniqueFd fd(::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (fd.get() < 0) {
            last_error = errno;
            continue;
        }
        if (::connect(fd.get(), a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                last_error = errno;
                continue;
            }
            if (!wait_ready(fd.get(), POLLOUT, deadline)) return fail(WebSocketErrorKind::Connect, "connect timed out");
            // POLLOUT says only that the attempt has ended, not that it worked; SO_ERROR gives the
            // outcome.
            int so_error = 0;
            socklen_t len = sizeof so_error;
            if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &so_error, &len) != 0) so_error = errno;
            if (so_error != 0) {
                last_error = so_error;
                continue;
            }
        }
        // Chat lines are small and must leave at once.
        const int one = 1;
        ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    return fail(WebSocketErrorKind::Connect, errno_text(last_error));
}

// Base64 without line breaks. Each 3 input bytes, rounded up, take 4 characters: the 16-byte nonce
// gives 4 * (18 / 3) = 24, a 20-byte SHA-1 digest 4 * (22 / 3) = 28. EVP_EncodeBlock also writes a
// terminating zero after them, which lands on the string's own terminator.
std::string base64(const unsigned char* data, std::size_t size) {
    std::string out(4 * ((size + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}

// Builds the Sec-WebSocket-Accept value a server must send for this key: base64 of the SHA-1 of
// the key followed by the GUID. An empty result means hashing failed, and the caller must treat it
// as matching nothing.
std::string expected_accept(std::string_view key) {
    const std::string input = std::string(key) + std::string(kAcceptGuid);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1) return {};
    return base64(digest.data(), size);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether a comma-separated header value holds `token`, ignoring ASCII case.
bool has_token(std::string_view value, std::string_view token) {
    // For "keep-alive, Upgrade" the first piece does not match, the view moves past the comma, and
    // " Upgrade" matches after trimming.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        if (unicode::equal_ignoring_ascii_case(trim(value.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

// Checks the server's answer to the upgrade request (the header block without its closing empty line).
Result check_upgrade_response(std::string_view head, std::string_view key) {
    const auto bad = [] { return fail(WebSocketErrorKind::Handshake, "bad upgrade response"); };
    std::size_t line_end = head.find("\r\n");
    const std::string_view status_line = head.substr(0, line_end);
    if (!status_line.starts_with("HTTP/")) return bad();
    const std::size_t space = status_line.find(' ');
    // Three characters must follow the space: in "HTTP/1.1 101" the space is at 8 and the size is
    // 12, just enough.
    if (space == std::string_view::npos || status_line.size() < space + 4) return bad();
    const std::string_view code = status_line.substr(space + 1, 3);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) return bad();
    if (code != "101") return fail(WebSocketErrorKind::Handshake, "upgrade refused (HTTP " + std::string(code) + ")");

    bool upgrade = false, connection = false, accepted = false;
    const std::string accept = expected_accept(key);
    // Each pass drops the previous line and its CRLF, starting with the status line. The last
    // header has no CRLF after it, so line_end becomes npos and the loop ends once that line is
    // checked.
    while (line_end != std::string_view::npos) {
        head.remove_prefix(line_end + 2);
        line_end = head.find("\r\n");
        const std::string_view line = head.substr(0, line_end);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return bad();
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trim(line.substr(colon + 1));
        if (unicode::equal_ignoring_ascii_case(name, "Upgrade")) {
            upgrade = unicode::equal_ignoring_ascii_case(value, "websocket");
        } else if (unicode::equal_ignoring_ascii_case(name, "Connection")) {
            connection = has_token(value, "upgrade");
        } else if (unicode::equal_ignoring_ascii_case(name, "Sec-WebSocket-Accept")) {
            // An empty expected value comes from a failed hash; without this test an empty header
            // would match it.
            accepted = !accept.empty() && value == accept;
            if (!accepted) return fail(WebSocketErrorKind::Handshake, "bad Sec-WebSocket-Accept");
        } else if ((unicode::equal_ignoring_ascii_case(name, "Sec-WebSocket-Extensions") ||
                    unicode::equal_ignoring_ascii_case(name, "Sec-WebSocket-Protocol")) &&
                   !value.empty()) {
            // Nothing was offered, so nothing may be chosen.
            return fail(WebSocketErrorKind::Handshake, "unrequested WebSocket extension");
        }
    }
    if (!upgrade || !connection) return fail(WebSocketErrorKind::Handshake, "not a WebSocket upgrade");
    if (!accepted) return fail(WebSocketErrorKind::Handshake, "bad Sec-WebSocket-Accept");
    return {};
}

// What one non-blocking step came to. WantRead and WantWrite are not failures: the caller waits
// for that readiness and repeats the same call. Under TLS the wanted direction can be the opposite
// of the call's, since a read may need to write first.
enum class IoState { Done, WantRead, WantWrite, Eof, Failed, TlsFailed };

struct IoResult {
    IoState state = IoState::Done;
    std::size_t bytes = 0;
    int error = 0;  // errno for Failed
};

// The TCP socket, with TLS on top for wss, non-blocking for its whole life: every wait is a poll bounded by a
// deadline of the caller's. (SO_RCVTIMEO would bound each recv only, and OpenSSL reads on until a whole record is
// in, so a peer sending a byte now and then could hold a TLS read for hours.)
class Transport {
public:
    explicit Transport(UniqueFd fd) : fd_(std::move(fd)) {}
    Transport(Transport&&) = default;
    Transport& operator=(Transport&&) = default;
    // A moved-from Transport has no ssl_, so only the final owner sends close_notify.
    ~Transport() {
        // close_notify when the TLS layer is still sound; the peer's reply is not awaited.
        if (ssl_ && tls_sound_) {
            const posix::SigpipeGuard guard;
            ERR_clear_error();
            SSL_shutdown(ssl_.get());
        }
    }

    int fd() const { return fd_.get(); }
    SSL* ssl() const { return ssl_.get(); }
    void attach_tls(std::unique_ptr<SSL, SslDeleter> ssl) { ssl_ = std::move(ssl); }

    IoResult read(char* buffer, std::size_t size) {
        if (ssl_) {
            const posix::SigpipeGuard guard;  // a read may write an alert
            // SSL_get_error also looks at the thread's error queue, so a stale entry from an
            // earlier call would make this result look like a failure.
            ERR_clear_error();
            std::size_t got = 0;
            const int r = SSL_read_ex(ssl_.get(), buffer, size, &got);
            return r == 1 ? IoResult{IoState::Done, got} : tls_result(r);
        }
        for (;;) {
            const ssize_t r = ::recv(fd_.get(), buffer, size, 0);
            if (r > 0) return {IoState::Done, static_cast<std::size_t>(r)};
            if (r == 0) return {IoState::Eof};
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoState::WantRead};
            return {IoState::Failed, 0, errno};
        }
    }

    IoResult write(const char* data, std::size_t size) {
        if (ssl_) {
            const posix::SigpipeGuard guard;
            ERR_clear_error();
            std::size_t written = 0;
            const int r = SSL_write_ex(ssl_.get(), data, size, &written);
            return r == 1 ? IoResult{IoState::Done, written} : tls_result(r);
        }
        for (;;) {
            // MSG_NOSIGNAL turns a broken pipe into EPIPE; the TLS path needs the guard instead,
            // because there OpenSSL writes to the socket itself.
            const ssize_t r = ::send(fd_.get(), data, size, MSG_NOSIGNAL);
            if (r >= 0) return {IoState::Done, static_cast<std::size_t>(r)};
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoState::WantWrite};
            return {IoState::Failed, 0, errno};
        }
    }

    IoResult tls_connect() {
        const posix::SigpipeGuard guard;
        ERR_clear_error();
        const int r = SSL_connect(ssl_.get());
        return r == 1 ? IoResult{IoState::Done} : tls_result(r);
    }

private:
    IoResult tls_result(int r) {
        const int saved_errno = errno;
        switch (SSL_get_error(ssl_.get(), r)) {
            case SSL_ERROR_WANT_READ:
                return {IoState::WantRead};
            case SSL_ERROR_WANT_WRITE:
                return {IoState::WantWrite};
            case SSL_ERROR_ZERO_RETURN:
                return {IoState::Eof};
            case SSL_ERROR_SYSCALL:
                if (saved_errno == EAGAIN || saved_errno == EWOULDBLOCK) return {IoState::WantRead};
                // SSL_shutdown must not be called after a fatal error, so the flag makes the
                // destructor skip it.
                tls_sound_ = false;
                // An errno of 0 means the connection ended without a system error, which is
                // reported as the end of the stream.
                return saved_errno == 0 ? IoResult{IoState::Eof} : IoResult{IoState::Failed, 0, saved_errno};
            default:
                tls_sound_ = false;
                return {IoState::TlsFailed};
        }
    }

    // Declared before ssl_ so that it is destroyed after it: the descriptor stays open until the
    // SSL using it is gone.
    UniqueFd fd_;
    std::unique_ptr<SSL, SslDeleter> ssl_;
    bool tls_sound_ = true;
};

// Waits until the socket can do what a WantRead or WantWrite asked for; false when the deadline passed first.
bool wait_for(const Transport& t, IoState want, Clock::time_point deadline) {
    return wait_ready(t.fd(), want == IoState::WantRead ? POLLIN : POLLOUT, deadline);
}

// One step of the handshake: nothing to do after a done step or a wait that ended before the deadline, else how
// the handshake fails.
std::optional<Result> handshake_step(const Transport& t, const IoResult& r, Clock::time_point deadline) {
    switch (r.state) {
        case IoState::Done:
            return std::nullopt;
        case IoState::WantRead:
        case IoState::WantWrite:
            if (!wait_for(t, r.state, deadline)) return fail(WebSocketErrorKind::Handshake, "handshake timed out");
            return std::nullopt;
        case IoState::Eof:
            return fail(WebSocketErrorKind::Handshake, "closed during handshake");
        case IoState::Failed:
            return fail(WebSocketErrorKind::Io, errno_text(r.error));
        case IoState::TlsFailed:
            return fail(WebSocketErrorKind::Tls, "TLS error");
    }
    return std::nullopt;
}

// Writes everything of the handshake before the deadline.
Result write_until(Transport& t, std::string_view data, Clock::time_point deadline) {
    // The view shrinks only after a done write, so a retry after a wait passes the same bytes,
    // which OpenSSL requires of a repeated write.
    while (!data.empty()) {
        const IoResult r = t.write(data.data(), data.size());
        if (auto failed = handshake_step(t, r, deadline)) return *failed;
        if (r.state == IoState::Done) data.remove_prefix(r.bytes);
    }
    return {};
}



// The client context for one trust configuration, made on first use and kept for the life of the process: making
// one and loading its CAs costs more than the handshake. Contexts are keyed by the extra CA file's content, so a
// connection trusts what the file holds now and never what it held when another connection read it.
std::expected<SSL_CTX*, WebSocketError> client_context(const std::filesystem::path& extra_ca_file) {
    // The file is read on each call that names one, before the lock is taken, so slow disk access
    // does not hold up other connections.
    std::optional<std::string> pem;
    if (!extra_ca_file.empty()) {
        if (auto read = read_regular_file(extra_ca_file, kMaxCaFileBytes)) pem = std::move(*read);
        if (!pem) return fail(WebSocketErrorKind::Tls, "cannot read CA file");
    }
    std::string key = pem ? "pem:" + *pem : std::string();
    static std::mutex mutex;
    // The map is never deleted, so its contexts stay valid for threads still running while statics
    // are destroyed at exit.
    static auto* contexts = new std::map<std::string, SSL_CTX*>;
    // Held while a context is built, so two first connections with the same key cannot both make
    // one. A failed build leaves nothing in the map, and the next call tries again.
    const std::lock_guard lock(mutex);
    if (const auto found = contexts->find(key); found != contexts->end()) return found->second;

    std::unique_ptr<SSL_CTX, SslDeleter> ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) return fail(WebSocketErrorKind::Tls, "TLS unavailable");
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    // A peer that drops TCP without close_notify has closed, not failed.
    SSL_CTX_set_options(ctx.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_default_verify_paths(ctx.get());
    if (pem && !add_pem_certificates(SSL_CTX_get_cert_store(ctx.get()), *pem)) {
        return fail(WebSocketErrorKind::Tls, "cannot read CA file");
    }
    SSL_CTX* made = ctx.release();
    contexts->emplace(std::move(key), made);
    return made;
}

// Creates the SSL, sets the name to verify, and attaches it to the transport before the first
// tls_connect, which uses it. The name must be set before the handshake starts, since the
// certificate is checked during it.
Result tls_handshake(Transport& t, const WebSocketUrl& url, const WebSocketConnectOptions& options,
                     Clock::time_point deadline) {
    auto ctx = client_context(options.extra_ca_file);
    if (!ctx) return std::unexpected(ctx.error());

    std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(*ctx));  // holds its own reference to the context
    if (!ssl || SSL_set_fd(ssl.get(), t.fd()) != 1) return fail(WebSocketErrorKind::Tls, "TLS unavailable");
    // SNI carries host names only; an address is checked against the certificate's IP entries.
    const bool ip = is_ip_literal(url.host);
    // If the name cannot be set the connection is given up, since it would otherwise accept a
    // valid certificate issued for another host.
    const bool named = ip ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), url.host.c_str()) == 1
                          : SSL_set_tlsext_host_name(ssl.get(), url.host.c_str()) == 1 &&
                                SSL_set1_host(ssl.get(), url.host.c_str()) == 1;
    if (!named) return fail(WebSocketErrorKind::Tls, "TLS unavailable");
    t.attach_tls(std::move(ssl));

    for (;;) {
        const IoResult r = t.tls_connect();
        if (r.state == IoState::Done) return {};
        if (r.state == IoState::WantRead || r.state == IoState::WantWrite) {
            if (auto failed = handshake_step(t, r, deadline)) return *failed;
            continue;
        }
        // The verify result tells a rejected certificate from other failures. It stays X509_V_OK
        // when the handshake broke for another reason, such as a peer that closed early.
        switch (SSL_get_verify_result(t.ssl())) {
            case X509_V_OK:
                return fail(WebSocketErrorKind::Tls, "TLS handshake failed");
            case X509_V_ERR_HOSTNAME_MISMATCH:
            case X509_V_ERR_IP_ADDRESS_MISMATCH:
                return fail(WebSocketErrorKind::Tls, "certificate name mismatch");
            default:
                return fail(WebSocketErrorKind::Tls, "certificate verify failed");
        }
    }
}

// One connection, built on a transport whose TLS handshake, if it has one, is done. upgrade must
// succeed before the other calls are used. close_sent_ stops sends but lets receive go on, so the
// peer's closing reply can still be read; ended_ stops both. No lock guards this state, so calls
// must not overlap across threads.
class OpenSslWebSocket final : public WebSocket {
public:
    explicit OpenSslWebSocket(Transport transport) : t_(std::move(transport)) {}

    // Sends the upgrade request and checks the answer; bytes after the answer go to the frame reader.
    Result upgrade(const WebSocketUrl& url, Clock::time_point deadline) {
        std::array<unsigned char, 16> nonce{};
        if (RAND_bytes(nonce.data(), nonce.size()) != 1) return fail(WebSocketErrorKind::Io, "no random source");
        const std::string key = base64(nonce.data(), nonce.size());
        const std::string request = "GET " + url.target + " HTTP/1.1\r\nHost: " + websocket_host_header(url) +
                                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                    "\r\nSec-WebSocket-Version: 13\r\n\r\n";
        if (auto sent = write_until(t_, request, deadline); !sent) return sent;

        std::string in;
        std::size_t head_end = std::string::npos;
        while (head_end == std::string::npos) {
            if (in.size() > kMaxUpgradeResponse) return fail(WebSocketErrorKind::Handshake, "bad upgrade response");
            const std::size_t old_size = in.size();
            in.resize(old_size + 4096);
            const IoResult r = t_.read(in.data() + old_size, 4096);
            in.resize(old_size + r.bytes);
            if (auto failed = handshake_step(t_, r, deadline)) return *failed;
            if (r.state != IoState::Done) continue;
            // The blank line may be split across reads, so the search starts 3 bytes before the
            // new data: if the first 4096 bytes ended in \r\n\r, it starts at 4093 and still finds
            // the match.
            head_end = in.find("\r\n\r\n", old_size < 3 ? 0 : old_size - 3);
        }
        if (auto checked = check_upgrade_response(std::string_view(in).substr(0, head_end), key); !checked) {
            return checked;
        }
        // The server may send frames right behind its answer, in the same read; they would be lost
        // if not passed on here.
        frames_.append(std::string_view(in).substr(head_end + 4));
        return {};
    }

    bool set_read_timeout(std::chrono::milliseconds timeout) override {
        // Zero, and anything negative, means that receive waits without a deadline.
        read_timeout_ = std::max(timeout, std::chrono::milliseconds{0});
        return true;
    }

    std::expected<WebSocketMessage, WebSocketError> receive() override {
        if (ended_) return std::unexpected(*ended_);
        // One deadline for the whole call: bytes trickling in must not keep the caller from its stop flag.
        const Clock::time_point deadline =
            read_timeout_.count() > 0 ? Clock::now() + read_timeout_ : Clock::time_point::max();
        for (;;) {
            if (auto message = take_message()) return std::move(*message);
            // Without this check, a peer whose data is always ready but completes no message would
            // keep the loop from the wait below, and the deadline would not be applied.
            if (Clock::now() >= deadline) return would_block();
            // Reading before polling matters under TLS: OpenSSL may already hold decrypted bytes
            // that poll cannot see on the socket.
            const IoResult r = t_.read(read_buffer_.data(), read_buffer_.size());
            switch (r.state) {
                case IoState::Done:
                    frames_.append(std::string_view(read_buffer_.data(), r.bytes));
                    continue;
                case IoState::WantRead:
                case IoState::WantWrite:
                    // A timeout is not an end: bytes already given to the frame reader stay there,
                    // and the next receive carries on.
                    if (!wait_for(t_, r.state, deadline)) return would_block();
                    continue;
                case IoState::Eof:
                    return end(WebSocketErrorKind::Closed, "closed");
                case IoState::Failed:
                    return end(WebSocketErrorKind::Io, errno_text(r.error));
                case IoState::TlsFailed:
                    return end(WebSocketErrorKind::Tls, "TLS error");
            }
        }
    }

    Result send_text(std::string_view text) override {
        if (close_sent_ || ended_) return fail(WebSocketErrorKind::Closed, "closed");
        return send_frame(kText, text);
    }

    Result send_pong(std::string_view payload) override {
        if (close_sent_ || ended_) return fail(WebSocketErrorKind::Closed, "closed");
        // 125 bytes is the protocol's limit for a control frame, which may not use a longer length
        // form.
        if (payload.size() > 125) return fail(WebSocketErrorKind::Protocol, "pong too long");
        return send_frame(kPong, payload);
    }

    Result close() override {
        if (close_sent_) return {};
        if (ended_) return fail(WebSocketErrorKind::Closed, "closed");
        // Set before sending, so a close that fails is not tried again; a second call returns
        // success without sending.
        close_sent_ = true;
        return send_frame(kClose, {});
    }

private:
    std::unexpected<WebSocketError> would_block() const { return fail(WebSocketErrorKind::WouldBlock, "would block"); }

    // Ends the connection for good: every later receive gives the same error.
    std::unexpected<WebSocketError> end(WebSocketErrorKind kind, std::string text) {
        ended_ = WebSocketError{kind, std::move(text)};
        return std::unexpected(*ended_);
    }

    // The next message from the frame reader, a violation told to the peer (best effort) and a close frame
    // answered; nothing when more bytes are needed.
    std::optional<std::expected<WebSocketMessage, WebSocketError>> take_message() {
        auto next = frames_.next();
        if (!next) return std::nullopt;
        if (!*next) {
            if (!close_sent_) {
                close_sent_ = true;
                // The code goes out in network byte order: 1002 is 0x03EA, sent as 0x03, 0xEA.
                const std::uint16_t code = next->error().close_code;
                const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
                (void)send_frame(kClose, std::string_view(payload, 2));
            }
            return end(WebSocketErrorKind::Protocol, std::move(next->error().text));
        }
        if (next->value().kind == WebSocketMessageKind::Close) {
            // The closing handshake asks for an answer with the same code; the TCP close is left to the peer.
            if (!close_sent_) {
                close_sent_ = true;
                (void)send_frame(kClose, std::string_view(next->value().data).substr(0, 2));
            }
            ended_ = WebSocketError{WebSocketErrorKind::Closed, "closed"};
        }
        return std::move(next->value());
    }

    // Builds one complete, masked frame and writes all of it, or ends the connection. A write that
    // stops partway leaves the peer inside a frame, so no later frame could be understood; that is
    // why each write failure goes through end. A failure to get a random mask comes earlier, with
    // nothing sent and ended_ left unset.
    Result send_frame(std::uint8_t opcode, std::string_view payload) {
        std::array<unsigned char, 4> mask{};
        if (RAND_bytes(mask.data(), mask.size()) != 1) return fail(WebSocketErrorKind::Io, "no random source");
        std::string frame;
        frame.reserve(payload.size() + 14);
        // 0x80 marks the final fragment, so a text of any length goes out as one frame: with kText
        // the byte is 0x81.
        frame.push_back(static_cast<char>(0x80 | opcode));
        const std::uint64_t size = payload.size();
        // Lengths below 126 fit in the second byte, whose 0x80 bit says the payload is masked.
        // Longer ones put 126 or 127 there, then 2 or 8 bytes, highest first: 300 is 0x012C, so
        // the bytes are 0xFE, 0x01, 0x2C.
        if (size < 126) {
            frame.push_back(static_cast<char>(0x80 | size));
        } else {
            const int bytes = size <= 0xFFFF ? 2 : 8;
            frame.push_back(static_cast<char>(0x80 | (bytes == 2 ? 126 : 127)));
            for (int i = bytes - 1; i >= 0; --i) frame.push_back(static_cast<char>(size >> (8 * i) & 0xFF));
        }
        frame.append(reinterpret_cast<const char*>(mask.data()), mask.size());
        for (std::size_t i = 0; i < payload.size(); ++i) {
            // The protocol requires a client to mask its payload; the four mask bytes repeat, so
            // payload[5] is combined with mask[1].
            frame.push_back(static_cast<char>(static_cast<unsigned char>(payload[i]) ^ mask[i % 4]));
        }

        // One limit for the whole frame, not for each write, so a peer that reads slowly cannot
        // renew it.
        const auto deadline = Clock::now() + kSendTimeout;
        std::string_view rest = frame;
        while (!rest.empty()) {
            const IoResult r = t_.write(rest.data(), rest.size());
            switch (r.state) {
                case IoState::Done:
                    rest.remove_prefix(r.bytes);
                    continue;
                case IoState::WantRead:
                case IoState::WantWrite:
                    if (!wait_for(t_, r.state, deadline)) return end(WebSocketErrorKind::Io, "send timed out");
                    continue;
                case IoState::Eof:
                    return end(WebSocketErrorKind::Closed, "closed");
                case IoState::Failed:
                    return end(WebSocketErrorKind::Io, errno_text(r.error));
                case IoState::TlsFailed:
                    return end(WebSocketErrorKind::Tls, "TLS error");
            }
        }
        return {};
    }

    Transport t_;
    WebSocketFrameReader frames_;
    std::string read_buffer_ = std::string(kReadChunk, '\0');
    std::chrono::milliseconds read_timeout_{0};
    bool close_sent_ = false;
    std::optional<WebSocketError> ended_;
};

}  // namespace

// The TCP connect has its own time limit; the handshake limit starts after it and covers TLS and
// the upgrade together, so a slow TLS handshake leaves less time for the upgrade. The connection's
// own object performs the upgrade, because bytes that follow the answer must land in its frame
// reader.
std::expected<std::unique_ptr<WebSocket>, WebSocketError> connect_websocket(std::string_view url_text,
                                                                            const WebSocketConnectOptions& options) {
    auto url = parse_websocket_url(url_text);
    if (!url) return std::unexpected(url.error());

    auto fd = tcp_connect(*url, options.connect_address, Clock::now() + options.tcp_connect_timeout);
    if (!fd) return std::unexpected(fd.error());
    const auto deadline = Clock::now() + options.handshake_timeout;

    Transport transport(std::move(*fd));
    if (url->secure) {
        if (auto tls = tls_handshake(transport, *url, options, deadline); !tls) return std::unexpected(tls.error());
    }
    auto socket = std::make_unique<OpenSslWebSocket>(std::move(transport));
    if (auto upgraded = socket->upgrade(*url, deadline); !upgraded) return std::unexpected(upgraded.error());
    return socket;
}

}  // namespace vc::platform
