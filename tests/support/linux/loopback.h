#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

// TCP and TLS plumbing of the fake servers: a listener on 127.0.0.1, accepted connections with deadlines on every
// call, a test CA made at run time, and the head of an HTTP request.
namespace vc::test {

using LoopbackClock = std::chrono::steady_clock;

// Ends the test program: a fake server that cannot be set up makes every later result meaningless.
[[noreturn]] void loopback_setup_failed(const char* what);

// A fresh CA and a server certificate it signed for `names` (IP literals become IP entries), with the server's
// TLS context. The CA certificate is written to a PEM file for clients to trust.
class TestTls {
public:
    TestTls(const std::string& ca_name, const std::vector<std::string>& names);
    TestTls(const TestTls&) = delete;
    TestTls& operator=(const TestTls&) = delete;
    ~TestTls();

    const std::filesystem::path& ca_file() const;
    ssl_ctx_st* context() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One accepted connection on a non-blocking socket, TLS once tls_accept succeeded. Used by one thread at a time.
class LoopbackStream {
public:
    explicit LoopbackStream(int fd);
    LoopbackStream(const LoopbackStream&) = delete;
    LoopbackStream& operator=(const LoopbackStream&) = delete;
    ~LoopbackStream();

    bool tls_accept(ssl_ctx_st* context, LoopbackClock::time_point deadline);
    // The TLS server name the client sent; empty without.
    std::string server_name() const;

    // Appends what arrives before the deadline to `in`; false on the deadline, end of stream or failure.
    bool read_more(LoopbackClock::time_point deadline);
    // The client closed the connection, it failed, or drop() ended it.
    bool ended() const { return fd_ < 0 || ended_; }
    bool write_all(std::string_view data, LoopbackClock::time_point deadline);
    // `data` on the wire one byte at a time with `pause` between the bytes; under TLS the bytes of the one record
    // that carries it, so the peer's TLS layer waits long for a whole record. False when the peer is gone.
    bool trickle(std::string_view data, std::chrono::milliseconds pause);
    // Drops the TCP connection, without a TLS close_notify.
    void drop();

    std::string in;  // received, not yet taken

private:
    bool retry_tls(int result, LoopbackClock::time_point deadline);
    bool write_plain(std::string_view data, LoopbackClock::time_point deadline);

    int fd_;
    ssl_st* ssl_ = nullptr;
    bool ended_ = false;
};

// A listening socket on a loopback address (127.0.0.1 unless given) at `port`, or at a port the system picks for 0.
class LoopbackListener {
public:
    explicit LoopbackListener(std::uint16_t port = 0, const std::string& address = "127.0.0.1");
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener();

    std::uint16_t port() const { return port_; }
    // The next connection; nothing when none came within `wait`.
    std::unique_ptr<LoopbackStream> accept(std::chrono::milliseconds wait);

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago), for tests of refused connections.
std::uint16_t unused_loopback_port();

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The first header of that name, ignoring ASCII case.
std::optional<std::string> find_header(const HeaderList& headers, std::string_view name);

// The head of an HTTP request.
struct HttpHead {
    std::string start_line;  // "GET /path HTTP/1.1"
    HeaderList headers;      // in the order sent, values trimmed
};

// Reads up to the blank line that ends a head and takes the head out of stream.in; nothing on the deadline or when
// the client went away.
std::optional<HttpHead> read_http_head(LoopbackStream& stream, LoopbackClock::time_point deadline);

}  // namespace vc::test
