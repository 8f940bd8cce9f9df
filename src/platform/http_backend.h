#pragma once

#include "platform/http.h"

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// What the agent asks of a platform backend: one request on the wire and its answer, no redirects followed.
namespace vc::platform {

using HttpClock = std::chrono::steady_clock;

struct HttpExchange {
    const HttpUrl& url;
    std::string_view method;                 // "GET" or "POST"
    const std::vector<HttpHeader>& headers;  // checked, Content-Type included
    bool has_body = false;                   // a POST sends its body, empty or not
    std::string_view body;
    // When the whole request, body included, must have ended; time_point::max() for no bound.
    HttpClock::time_point deadline = HttpClock::time_point::max();
};

// What a wait past HttpExchange::deadline gives.
inline HttpError request_timed_out() { return {HttpErrorKind::TimedOut, 0, "request timed out"}; }

struct HttpAnswer {
    int status = 0;  // the final answer's, never 1xx
    std::vector<HttpHeader> headers;
    std::unique_ptr<HttpResponse::Body> body;
};

class HttpAgent::Backend {
public:
    virtual ~Backend() = default;
    virtual std::expected<HttpAnswer, HttpError> exchange(const HttpExchange& request) = 0;
};

std::shared_ptr<HttpAgent::Backend> make_http_backend(const HttpAgentOptions& options);

// Header names compare without regard to ASCII case.
bool same_header_name(std::string_view a, std::string_view b);

// One "Name: value" line of a received head, both sides trimmed; nothing for a line without a colon.
std::optional<HttpHeader> parse_header_line(std::string_view line);

}  // namespace vc::platform
