#pragma once

#include "platform/http.h"
#include "support/linux/loopback.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A scriptable HTTP/1.1 server on 127.0.0.1, plain or TLS with a test CA, for tests of the HTTP client and of its
// users. Each connection is served on a thread of its own (keep-alive included), so a stalled answer holds up
// nothing else; every request is recorded before it is answered.
namespace vc::test {

struct FakeHttpRequest {
    std::string method;
    std::string target;  // path and query as sent
    HeaderList headers;  // in the order sent, values trimmed
    std::string body;
    std::string server_name;  // the TLS server name the client sent; empty without

    std::string path() const { return target.substr(0, target.find('?')); }
    std::optional<std::string> header(std::string_view name) const { return find_header(headers, name); }
};

// One scripted answer. The head always goes out whole and announces the whole body (Content-Length, or chunked
// framing); how much of the body follows is up to `cut`.
struct FakeHttpResponse {
    enum class Cut {
        None,   // the whole body
        Stall,  // `cut_at` body bytes, then silence with the connection kept open
        Drop,   // `cut_at` body bytes, then the connection dropped
    };

    int status = 200;
    HeaderList headers;
    std::string body;
    bool chunked = false;
    // Body bytes go out in writes (and chunks) of `piece` bytes with `pause` after each; 0 writes them at once.
    std::size_t piece = 0;
    std::chrono::milliseconds pause{0};
    Cut cut = Cut::None;
    std::size_t cut_at = 0;
    bool answer = true;  // false reads the request and never answers

    static FakeHttpResponse text(std::string body, int status = 200);
    static FakeHttpResponse redirect(int status, std::string location);
};

using FakeHttpHandler = std::function<FakeHttpResponse(const FakeHttpRequest&)>;

struct FakeHttpServerOptions {
    bool tls = false;
    // What the server certificate is issued for; IP literals become IP entries. A fresh test CA signs it.
    std::vector<std::string> cert_names{"localhost", "127.0.0.1"};
    // Where to listen: a loopback address, and a port (0 lets the system pick a free one).
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;
};

class FakeHttpServer {
public:
    explicit FakeHttpServer(FakeHttpServerOptions options = {});
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;
    ~FakeHttpServer();

    std::uint16_t port() const;
    // "http://address:port" or "https://address:port", then the target.
    std::string url(std::string_view target = "/") const;
    // The test CA's certificate (PEM) for the client to trust; empty without TLS.
    const std::filesystem::path& ca_file() const;
    // Agent options that trust the test CA, with short time-outs so that a failing test fails fast.
    platform::HttpAgentOptions agent_options() const;

    // Answers requests whose path (the target without its query) is `path`; every other path gets a 404.
    void on(const std::string& path, FakeHttpResponse response);
    void on(const std::string& path, FakeHttpHandler handler);

    // Every request so far, in arrival order.
    std::vector<FakeHttpRequest> requests() const;
    // TCP connections accepted so far.
    std::size_t connections() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vc::test
