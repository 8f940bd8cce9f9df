#include "support/linux/fake_ws_server.h"

#include "platform/linux/sigpipe_guard.h"
#include "support/temp_dir.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace vc::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A client that connected but stopped talking must not hold the accept thread for long.
constexpr auto kHandshakeLimit = 5s;

struct OpenSslFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    void operator()(SSL* p) const { SSL_free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using CertPtr = std::unique_ptr<X509, OpenSslFree>;
using CtxPtr = std::unique_ptr<SSL_CTX, OpenSslFree>;
using SslPtr = std::unique_ptr<SSL, OpenSslFree>;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fake WebSocket server: %s failed\n", what);
    std::abort();
}

KeyPtr make_key() {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) broken("key generation");
    return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) broken("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key`, signed by `issuer` (itself when null) with `issuer_key`.
CertPtr make_cert(EVP_PKEY* key, const char* common_name, long serial, X509* issuer, EVP_PKEY* issuer_key,
                  const std::vector<std::string>& names) {
    CertPtr cert(X509_new());
    X509* x = cert.get();
    X509_set_version(x, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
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
            alt += (alt.empty() ? "" : ",") + std::string(ip ? "IP:" : "DNS:") + name;
        }
        if (!alt.empty()) add_extension(x, signer, NID_subject_alt_name, alt);
    }
    if (X509_sign(x, issuer_key, EVP_sha256()) == 0) broken("certificate signing");
    return cert;
}

std::string base64(const unsigned char* data, std::size_t size) {
    std::string out(4 * ((size + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}

std::string accept_for(std::string_view key) {
    const std::string input = std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha1(), nullptr);
    return base64(digest, size);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool wait_ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (ms <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(ms));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

}  // namespace

// A non-blocking socket, with TLS when the server has it. Used by one thread at a time.
struct FakeWsConnection::Io {
    int fd = -1;
    SslPtr ssl;
    std::string in;  // received, not yet taken

    explicit Io(int socket) : fd(socket) {}
    Io(const Io&) = delete;
    Io& operator=(const Io&) = delete;
    ~Io() {
        ssl.reset();
        if (fd >= 0) ::close(fd);
    }

    // Waits for what the last TLS call asked for; false on the deadline or a hard failure.
    bool retry_tls(int r, Clock::time_point deadline) {
        switch (SSL_get_error(ssl.get(), r)) {
            case SSL_ERROR_WANT_READ:
                return wait_ready(fd, POLLIN, deadline);
            case SSL_ERROR_WANT_WRITE:
                return wait_ready(fd, POLLOUT, deadline);
            default:
                return false;
        }
    }

    bool tls_accept(SSL_CTX* ctx, Clock::time_point deadline) {
        ssl.reset(SSL_new(ctx));
        if (!ssl || SSL_set_fd(ssl.get(), fd) != 1) return false;
        for (;;) {
            const platform::posix::SigpipeGuard guard;
            ERR_clear_error();
            const int r = SSL_accept(ssl.get());
            if (r == 1) return true;
            if (!retry_tls(r, deadline)) return false;
        }
    }

    // Appends what arrives before the deadline; false on the deadline, end of stream or failure.
    bool read_more(Clock::time_point deadline) {
        char buffer[16384];
        for (;;) {
            if (ssl) {
                const platform::posix::SigpipeGuard guard;
                ERR_clear_error();
                std::size_t got = 0;
                const int r = SSL_read_ex(ssl.get(), buffer, sizeof buffer, &got);
                if (r == 1) {
                    in.append(buffer, got);
                    return true;
                }
                if (!retry_tls(r, deadline)) return false;
                continue;
            }
            const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
            if (r > 0) {
                in.append(buffer, static_cast<std::size_t>(r));
                return true;
            }
            if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
            if (!wait_ready(fd, POLLIN, deadline)) return false;
        }
    }

    bool write_all(std::string_view data, Clock::time_point deadline) {
        while (!data.empty()) {
            if (ssl) {
                const platform::posix::SigpipeGuard guard;
                ERR_clear_error();
                std::size_t written = 0;
                const int r = SSL_write_ex(ssl.get(), data.data(), data.size(), &written);
                if (r == 1) {
                    data.remove_prefix(written);
                } else if (!retry_tls(r, deadline)) {
                    return false;
                }
                continue;
            }
            const ssize_t r = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (r >= 0) {
                data.remove_prefix(static_cast<std::size_t>(r));
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!wait_ready(fd, POLLOUT, deadline)) return false;
            } else if (errno != EINTR) {
                return false;
            }
        }
        return true;
    }
};

std::string ws_frame_header(std::uint8_t opcode, std::uint64_t length, bool fin) {
    std::string out;
    out.push_back(static_cast<char>((fin ? 0x80 : 0x00) | opcode));
    if (length < 126) {
        out.push_back(static_cast<char>(length));
    } else {
        const int bytes = length <= 0xFFFF ? 2 : 8;
        out.push_back(static_cast<char>(bytes == 2 ? 126 : 127));
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(length >> (8 * i) & 0xFF));
    }
    return out;
}

std::string ws_frame(std::uint8_t opcode, std::string_view payload, bool fin) {
    return ws_frame_header(opcode, payload.size(), fin) + std::string(payload);
}

std::optional<std::string> WsUpgradeRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return value;
        }
    }
    return std::nullopt;
}

FakeWsConnection::FakeWsConnection(std::unique_ptr<Io> io, WsUpgradeRequest request)
    : io_(std::move(io)), request_(std::move(request)) {}

FakeWsConnection::~FakeWsConnection() = default;

std::optional<WsClientFrame> FakeWsConnection::read_frame(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::string& in = io_->in;
        if (in.size() >= 2) {
            WsClientFrame frame;
            const auto b0 = static_cast<std::uint8_t>(in[0]);
            const auto b1 = static_cast<std::uint8_t>(in[1]);
            frame.fin = (b0 & 0x80) != 0;
            frame.opcode = b0 & 0x0F;
            frame.masked = (b1 & 0x80) != 0;
            std::uint64_t length = b1 & 0x7F;
            std::size_t at = 2;
            const std::size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
            if (in.size() >= at + extra + (frame.masked ? 4 : 0)) {
                if (extra != 0) {
                    length = 0;
                    for (std::size_t i = 0; i < extra; ++i)
                        length = length << 8 | static_cast<std::uint8_t>(in[at + i]);
                    at += extra;
                }
                if (frame.masked) {
                    for (std::size_t i = 0; i < 4; ++i) frame.mask[i] = static_cast<std::uint8_t>(in[at + i]);
                    at += 4;
                }
                if (in.size() - at >= length) {
                    frame.payload = in.substr(at, static_cast<std::size_t>(length));
                    if (frame.masked) {
                        for (std::size_t i = 0; i < frame.payload.size(); ++i)
                            frame.payload[i] ^= static_cast<char>(frame.mask[i % 4]);
                    }
                    io_->in.erase(0, at + static_cast<std::size_t>(length));
                    return frame;
                }
            }
        }
        if (!io_->read_more(deadline)) return std::nullopt;
    }
}

bool FakeWsConnection::send_raw(std::string_view bytes) { return io_->write_all(bytes, Clock::now() + 10s); }

bool FakeWsConnection::send_close(std::optional<std::uint16_t> code) {
    std::string payload;
    if (code) payload = {static_cast<char>(*code >> 8), static_cast<char>(*code & 0xFF)};
    return send_raw(ws_frame(ws_op::close, payload));
}

bool FakeWsConnection::send_in_pieces(std::string_view bytes, std::size_t piece, std::chrono::milliseconds pause) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(piece, bytes.size());
        if (!send_raw(bytes.substr(0, n))) return false;
        bytes.remove_prefix(n);
        if (!bytes.empty()) std::this_thread::sleep_for(pause);
    }
    return true;
}

void FakeWsConnection::close() {
    io_->ssl.reset();  // no close_notify: the connection just ends
    if (io_->fd >= 0) ::close(std::exchange(io_->fd, -1));
}

struct FakeWsServer::State {
    FakeWsServerOptions options;
    TempDir dir;
    std::filesystem::path ca_file;
    CtxPtr tls;
    int listener = -1;
    std::uint16_t port = 0;

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::unique_ptr<FakeWsConnection>> connections;
    std::vector<std::unique_ptr<FakeWsConnection::Io>> stalled;  // kept open until the server goes

    std::atomic<bool> stop{false};
    std::thread thread;

    ~State() {
        if (listener >= 0) ::close(listener);
    }

    void make_tls() {
        const KeyPtr ca_key = make_key();
        const CertPtr ca = make_cert(ca_key.get(), "Fake WebSocket Test CA", 1, nullptr, ca_key.get(), {});
        const KeyPtr key = make_key();
        const CertPtr cert =
            make_cert(key.get(), "fake websocket server", 2, ca.get(), ca_key.get(), options.cert_names);

        ca_file = dir.path() / "ca.pem";
        FILE* out = std::fopen(ca_file.c_str(), "w");
        if (out == nullptr || PEM_write_X509(out, ca.get()) != 1) broken("writing the CA file");
        std::fclose(out);

        tls.reset(SSL_CTX_new(TLS_server_method()));
        if (!tls || SSL_CTX_use_certificate(tls.get(), cert.get()) != 1 ||
            SSL_CTX_use_PrivateKey(tls.get(), key.get()) != 1) {
            broken("server TLS setup");
        }
        SSL_CTX_set_options(tls.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    }

    void listen() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            broken("listening");
        }
        port = ntohs(addr.sin_port);
    }

    void run() {
        while (!stop.load()) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) continue;
            auto io = std::make_unique<FakeWsConnection::Io>(fd);
            if (options.handshake == WsHandshake::Stall) {
                const std::lock_guard lock(mutex);
                stalled.push_back(std::move(io));
                continue;
            }
            if (auto connection = handshake(std::move(io))) {
                const std::lock_guard lock(mutex);
                connections.push_back(std::move(connection));
                ready.notify_all();
            }
        }
    }

    // TLS, the upgrade request and the scripted answer; nothing when the client gave up on the way.
    std::unique_ptr<FakeWsConnection> handshake(std::unique_ptr<FakeWsConnection::Io> io) {
        const auto deadline = Clock::now() + kHandshakeLimit;
        WsUpgradeRequest request;
        if (tls) {
            if (!io->tls_accept(tls.get(), deadline)) return nullptr;
            if (const char* name = SSL_get_servername(io->ssl.get(), TLSEXT_NAMETYPE_host_name))
                request.server_name = name;
        }
        std::size_t end = std::string::npos;
        while ((end = io->in.find("\r\n\r\n")) == std::string::npos) {
            if (!io->read_more(deadline)) return nullptr;
        }
        std::string_view head = std::string_view(io->in).substr(0, end);
        std::size_t line_end = head.find("\r\n");
        request.request_line = head.substr(0, line_end);
        while (line_end != std::string_view::npos) {
            head.remove_prefix(line_end + 2);
            line_end = head.find("\r\n");
            const std::string_view line = head.substr(0, line_end);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            request.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
        io->in.erase(0, end + 4);

        const std::string key = request.header("Sec-WebSocket-Key").value_or("");
        std::string answer;
        if (options.handshake == WsHandshake::Refuse) {
            answer = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
        } else {
            const std::string accept = accept_for(options.handshake == WsHandshake::WrongAccept ? key + "x" : key);
            answer =
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Accept: " +
                accept + "\r\n\r\n" + options.after_upgrade;
        }
        if (!io->write_all(answer, deadline)) return nullptr;
        return std::make_unique<FakeWsConnection>(std::move(io), std::move(request));
    }
};

FakeWsServer::FakeWsServer(FakeWsServerOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
    if (state_->options.tls) state_->make_tls();
    state_->listen();
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

FakeWsServer::~FakeWsServer() {
    state_->stop.store(true);
    state_->thread.join();
}

std::uint16_t FakeWsServer::port() const { return state_->port; }

platform::WebSocketConnectOptions FakeWsServer::client_options() const {
    platform::WebSocketConnectOptions options;
    options.extra_ca_file = ca_file();
    options.connect_address = "127.0.0.1";
    return options;
}

std::string FakeWsServer::url(std::string_view target) const {
    return (state_->options.tls ? "wss://localhost:" : "ws://127.0.0.1:") + std::to_string(state_->port) +
           std::string(target);
}

const std::filesystem::path& FakeWsServer::ca_file() const { return state_->ca_file; }

std::unique_ptr<FakeWsConnection> FakeWsServer::next_connection(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    if (!state_->ready.wait_for(lock, timeout, [&] { return !state_->connections.empty(); })) return nullptr;
    auto connection = std::move(state_->connections.front());
    state_->connections.pop_front();
    return connection;
}

}  // namespace vc::test
