#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Blocking HTTP/1.1 client over TCP or TLS, used by the chat sources, the emote workers and the updater from their
// own threads. No proxy, no cookies, no authentication, no compression: requests go out as the caller wrote them.
namespace vc::platform {

enum class HttpErrorKind {
    InvalidRequest,  // not an http(s) URL, or a header that would break the request
    Connect,         // unknown host, refused, unreachable, or the connect outlasted its bound
    Tls,             // TLS handshake or certificate check failed
    TimedOut,        // nothing arrived within the read time-out, or the request outlasted its bound
    Redirect,        // more redirects than allowed, or one this client does not follow
    Status,          // the server answered with 400 or above
    TooBig,          // a text or JSON body over kMaxHttpTextBody
    Json,            // a body that is not one JSON document
    Io,              // the connection broke, or the answer was not HTTP
};

// Every error carries a short English text that the status line shows as it stands.
struct HttpError {
    HttpErrorKind kind = HttpErrorKind::Io;
    int status = 0;  // the answer's code with Status, else 0
    std::string text;
};

struct HttpHeader {
    std::string name;
    std::string value;
};

// Text and JSON bodies longer than this are refused rather than held in memory.
inline constexpr std::size_t kMaxHttpTextBody = std::size_t{10} << 20;

struct HttpAgentOptions {
    std::string user_agent;  // empty sends no User-Agent
    // Name resolution and TCP connect of each connection; libcurl counts the TLS handshake in as well.
    std::chrono::milliseconds connect_timeout{8000};
    // The longest wait for the next bytes of an answer, headers or body; a slow but steady body never hits it.
    std::chrono::milliseconds read_timeout{15000};
    // The longest one request may take in all, from its send to the end of its body, redirects included, however
    // the server spaces its bytes; zero for no bound.
    std::chrono::milliseconds request_timeout{0};
    // Redirects followed per request; the answer after the last one that is again a redirect is an error.
    int max_redirects = 5;
    // A PEM file of certificates trusted besides the system's own (tests with their own CA); empty for none. The
    // WinHTTP backend trusts the system store only and refuses every request while this is set.
    std::filesystem::path extra_ca_file;
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string content_type;  // sent as Content-Type with a POST body; empty sends none
    std::string body;          // POST only
};

struct LimitedBody {
    std::string bytes;
    bool truncated = false;  // the body went on past the limit
};

struct StreamedBody {
    std::uint64_t bytes = 0;  // handed to the sink
    bool truncated = false;   // the body went on past the limit
};

// An answer below 400 whose headers have arrived; the body is read on demand, from where the last read stopped.
// Bound to its agent's thread.
class HttpResponse {
public:
    // The backend's end of the body: the next bytes, at most `size`; 0 once the body has ended.
    class Body {
    public:
        virtual ~Body() = default;
        virtual std::expected<std::size_t, HttpError> read(char* buffer, std::size_t size) = 0;
    };

    HttpResponse(int status, std::string url, std::vector<HttpHeader> headers, std::unique_ptr<Body> body);
    HttpResponse(HttpResponse&&) noexcept;
    HttpResponse& operator=(HttpResponse&&) noexcept;
    ~HttpResponse();

    int status() const { return status_; }
    // The address that answered, after every redirect.
    const std::string& url() const { return url_; }
    // In the order received.
    const std::vector<HttpHeader>& headers() const { return headers_; }
    // The first header of that name, ignoring ASCII case.
    std::optional<std::string_view> header(std::string_view name) const;

    // At most `limit` bytes; one byte more is read to tell whether the body went on.
    std::expected<LimitedBody, HttpError> read_limited(std::size_t limit);
    // The body as text, each ill-formed UTF-8 sequence replaced by U+FFFD; TooBig past kMaxHttpTextBody.
    std::expected<std::string, HttpError> read_text();
    // The body as one JSON document (ill-formed UTF-8 is refused, not replaced), with the same cap.
    std::expected<nlohmann::json, HttpError> read_json();
    // Hands the body to `sink` in pieces of at most 64 KiB, never more than `limit` bytes in all; one byte more is
    // read to tell whether the body went on. A sink that returns false ends the reading there.
    std::expected<StreamedBody, HttpError> stream(std::uint64_t limit,
                                                  const std::function<bool(std::string_view)>& sink);

private:
    int status_ = 0;
    std::string url_;
    std::vector<HttpHeader> headers_;
    std::unique_ptr<Body> body_;
};

// Settings and connections shared by a run of requests. Redirects (301, 302, 303, 307, 308) are followed up to the
// limit: 303, and 301 or 302 after a POST, continue as a GET without body; Cookie and Authorization are dropped
// when the redirect leaves the scheme, host and port; a redirect to anything but http(s), or from https to http,
// is refused. Not thread-safe: one thread uses an agent and the responses it gave.
class HttpAgent {
public:
    class Backend;

    explicit HttpAgent(HttpAgentOptions options = {});
    HttpAgent(HttpAgent&&) noexcept;
    HttpAgent& operator=(HttpAgent&&) noexcept;
    ~HttpAgent();

    const HttpAgentOptions& options() const { return options_; }

    // An answer of 400 or above is a Status error with the code; its body is not read.
    std::expected<HttpResponse, HttpError> send(const HttpRequest& request);
    std::expected<HttpResponse, HttpError> get(std::string_view url, std::vector<HttpHeader> headers = {});
    std::expected<HttpResponse, HttpError> post(std::string_view url, std::string_view content_type,
                                                std::string_view body, std::vector<HttpHeader> headers = {});

private:
    HttpAgentOptions options_;
    std::shared_ptr<Backend> backend_;
};

// The parts of an http(s) URL the backends need.
struct HttpUrl {
    bool secure = false;
    std::string host;  // lower case, without the brackets of an IPv6 literal
    std::uint16_t port = 0;
    std::string target;  // path and query, at least "/"

    // scheme://host[:port]target, the port only when it is not the scheme's default.
    std::string text() const;
    bool same_origin(const HttpUrl& other) const;
};

// Splits an "http://" or "https://" URL (scheme and host case-insensitive, default ports 80 and 443), dropping a
// fragment and percent-encoding spaces and bytes above 0x7E in the target. "invalid URL" for any other scheme,
// user information, a host that is not ASCII letters, digits, '-', '.' and '_' (or a bracketed IPv6 literal),
// a port outside 1-65535, or control characters.
std::expected<HttpUrl, HttpError> parse_http_url(std::string_view url);

// Where a Location value leads from `base` (RFC 3986 reference resolution); "invalid redirect" when the result is
// not an http(s) URL this client accepts.
std::expected<HttpUrl, HttpError> resolve_http_location(const HttpUrl& base, std::string_view location);

}  // namespace vc::platform
