/*
 * Parses and normalizes HTTP URLs, sends requests through a backend, and reads the response
 * bodies. The backend performs one exchange at a time; HttpAgent::send checks the input, follows
 * redirects itself and turns statuses from 400 up into errors. Redirect targets go through
 * resolve_http_location and back into parse_http_url, so each hop meets the same rules as the
 * first address. A returned HttpResponse owns its body, which the read methods pull through stream
 * in limited pieces.
 */
#include "platform/http.h"

#include "json/parse.h"
#include "platform/http_backend.h"
#include "platform/url_parts.h"
#include "unicode/case.h"
#include "unicode/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vc::platform {
namespace {

// The most that one body read asks for, and so the largest piece a stream sink receives.
constexpr std::size_t kChunk = 64 * 1024;

// The status is 0 because these errors do not come from a server's status code; send builds that
// kind itself.
std::unexpected<HttpError> fail(HttpErrorKind kind, std::string text) {
    return std::unexpected(HttpError{kind, 0, std::move(text)});
}

std::unexpected<HttpError> invalid_url() { return fail(HttpErrorKind::InvalidRequest, "invalid URL"); }

std::string_view trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = s.find_first_not_of(kSpace);
    // Text made only of whitespace has no first character to keep and gives an empty view.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// RFC 3986 section 5.2.4, so that both backends send the same path whatever their own habits.
std::string remove_dot_segments(std::string_view in) {
    std::string out;
    // Removes the last segment with its slash. With nothing left to remove, the output stays
    // empty, so "/../x" becomes "/x" and cannot climb above the root.
    const auto pop = [&out] {
        const std::size_t slash = out.rfind('/');
        out.erase(slash == std::string::npos ? 0 : slash);
    };
    // For "/a/b/../c" the output grows to "/a/b"; then "/../c" shrinks to "/c" and pop leaves
    // "/a", and the last round gives "/a/c".
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./") || in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../")) {
            // Takes three of the four characters, so the remaining slash starts the next segment.
            in.remove_prefix(3);
            pop();
        } else if (in == "/..") {
            in = "/";
            pop();
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            // Searching from 1 skips the segment's own leading slash, which is copied along with
            // it.
            const std::size_t end = in.find('/', 1);
            out += in.substr(0, end);
            in.remove_prefix(end == std::string_view::npos ? in.size() : end);
        }
    }
    return out;
}

// Path and query as they go on the wire; nothing for control characters, which no backend could send.
std::optional<std::string> wire_target(std::string_view path, std::string_view query) {
    std::string out;
    // Dots are resolved in the path only; in a query they are plain data.
    const std::string clean = remove_dot_segments(path);
    for (const std::string_view part : {std::string_view(clean), query}) {
        for (const char c : part) {
            const auto b = static_cast<unsigned char>(c);
            // This also keeps CR and LF out, which would otherwise end the request line early.
            if (b < 0x20 || b == 0x7F) return std::nullopt;
            // A space becomes %20 and the bytes C3 A9 become %C3%A9. A percent sign passes
            // unchanged, so text that is already escaped is not escaped twice.
            if (b == ' ' || b > 0x7F) {
                constexpr char kHex[] = "0123456789ABCDEF";
                out += '%';
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            } else {
                out += c;
            }
        }
    }
    // A URL without a path still needs one on the wire: "?a=1" alone becomes "/?a=1".
    if (!out.starts_with('/')) out.insert(0, "/");
    return out;
}

// Bracketed hosts are IPv6 literals, where the dot serves forms such as ::ffff:1.2.3.4. Other
// hosts must be ASCII, so an international name has to arrive already encoded.
bool valid_host(std::string_view host, bool bracketed) {
    if (host.empty()) return false;
    return std::all_of(host.begin(), host.end(), [bracketed](char c) {
        return bracketed ? is_hex(c) || c == ':' || c == '.'
                         : is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_';
    });
}

// A reference that starts with its own scheme (RFC 3986 section 3.1).
bool has_scheme(std::string_view ref) {
    if (ref.empty() || !is_alpha(ref[0])) return false;
    // The scan must meet the colon before any character a scheme cannot hold. "a/b:c" stops at the
    // slash and counts as a relative path.
    for (const char c : ref.substr(1)) {
        if (c == ':') return true;
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

// The characters HTTP allows in a header name.
bool is_token_char(char c) {
    return is_alpha(c) || is_digit(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Tabs and bytes above 0x7F pass. CR and LF do not, so a value cannot start a header line of its
// own.
bool valid_header_value(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t') || b == 0x7F;
    });
}

// The framing and the target's host are the client's business; a caller's own would contradict them.
bool valid_header(const HttpHeader& h) {
    static constexpr std::array<std::string_view, 3> kReserved{"Host", "Content-Length", "Transfer-Encoding"};
    return !h.name.empty() && std::all_of(h.name.begin(), h.name.end(), is_token_char) && valid_header_value(h.value) &&
           std::none_of(kReserved.begin(), kReserved.end(),
                        [&](std::string_view r) { return same_header_name(h.name, r); });
}

// The first match wins. The pointer leads into the vector and is valid only until that vector
// changes.
const std::string* find_header(const std::vector<HttpHeader>& headers, std::string_view name) {
    for (const HttpHeader& h : headers) {
        if (same_header_name(h.name, name)) return &h.value;
    }
    return nullptr;
}

void drop_headers(std::vector<HttpHeader>& headers, std::initializer_list<std::string_view> names) {
    std::erase_if(headers, [&](const HttpHeader& h) {
        return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return same_header_name(h.name, n); });
    });
}

// Other 3xx answers, such as 304, are not followed and reach the caller as normal responses.
bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

bool same_header_name(std::string_view a, std::string_view b) { return unicode::equal_ignoring_ascii_case(a, b); }

std::optional<HttpHeader> parse_header_line(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return HttpHeader{std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))};
}

std::string HttpUrl::text() const {
    std::string out = secure ? "https://" : "http://";
    out += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != (secure ? 443 : 80)) out += ":" + std::to_string(port);
    out += target;
    return out;
}

// Plain comparison is enough because parse_http_url has lowered the host and filled in the default
// port.
bool HttpUrl::same_origin(const HttpUrl& other) const {
    return secure == other.secure && host == other.host && port == other.port;
}

std::expected<HttpUrl, HttpError> parse_http_url(std::string_view url) {
    HttpUrl out;
    if (starts_with_ascii_ci(url, "https://")) {
        out.secure = true;
        url.remove_prefix(8);
    } else if (starts_with_ascii_ci(url, "http://")) {
        url.remove_prefix(7);
    } else {
        return invalid_url();
    }
    // The fragment is cut off first, as it is never sent to a server.
    const auto parts = split_url(url.substr(0, url.find('#')));
    // Brackets without a colon inside are refused: text would write such a host without them, as
    // if it were a name.
    if (!parts || !valid_host(parts->host, parts->bracketed) ||
        (parts->bracketed && parts->host.find(':') == std::string_view::npos)) {
        return invalid_url();
    }
    out.host.reserve(parts->host.size());
    for (const char c : parts->host) out.host += unicode::ascii_lower(c);
    // A port of 0 from split_url selects the scheme's default, 443 or 80.
    out.port = parts->port != 0 ? parts->port : out.secure ? 443 : 80;

    const std::string_view rest = parts->rest;
    const std::size_t query = rest.find('?');
    // The query keeps its question mark, so wire_target can simply join the two parts.
    auto target = wire_target(rest.substr(0, query), query == std::string_view::npos ? "" : rest.substr(query));
    if (!target) return invalid_url();
    out.target = std::move(*target);
    return out;
}

std::expected<HttpUrl, HttpError> resolve_http_location(const HttpUrl& base, std::string_view location) {
    const auto bad = [] { return fail(HttpErrorKind::Redirect, "invalid redirect"); };
    location = trim(location);
    location = location.substr(0, location.find('#'));

    std::string absolute;
    if (has_scheme(location)) {
        absolute = location;
    } else if (location.starts_with("//")) {
        // A reference starting with two slashes names a new host but keeps the scheme of the base.
        absolute = (base.secure ? "https:" : "http:") + std::string(location);
    } else {
        const std::string_view target = base.target;
        const std::size_t base_query = target.find('?');
        const std::string_view base_path = target.substr(0, base_query);
        std::string path;
        std::string_view query;
        if (location.empty() || location.starts_with('?')) {
            path = base_path;
            // An empty reference means the base itself with its query, while "?y" replaces only
            // the query: from /a/b?x=1 they give /a/b?x=1 and /a/b?y.
            query = location.empty() && base_query != std::string_view::npos ? target.substr(base_query) : location;
        } else {
            const std::size_t q = location.find('?');
            const std::string_view ref_path = location.substr(0, q);
            query = q == std::string_view::npos ? std::string_view{} : location.substr(q);
            if (ref_path.starts_with('/')) {
                path = ref_path;
            } else {
                const std::size_t slash = base_path.rfind('/');
                // The reference replaces what follows the last slash: "c?y" against /a/b?x=1 gives
                // /a/ plus c, then ?y. Dot segments are left for parse_http_url.
                path = std::string(base_path.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
                if (path.empty()) path = "/";
                path += ref_path;
            }
        }
        HttpUrl origin = base;
        origin.target = "/";
        absolute = origin.text();
        // Drops the slash that the target "/" contributed, since path begins with its own.
        absolute.pop_back();
        absolute += path;
        absolute += query;
    }
    auto url = parse_http_url(absolute);
    // A failure here comes from the server's answer and not from the caller's URL, so it is
    // reported as a redirect error.
    if (!url) return bad();
    return url;
}

HttpResponse::HttpResponse(int status, std::string url, std::vector<HttpHeader> headers, std::unique_ptr<Body> body)
    : status_(status), url_(std::move(url)), headers_(std::move(headers)), body_(std::move(body)) {}
HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;
HttpResponse& HttpResponse::operator=(HttpResponse&&) noexcept = default;
HttpResponse::~HttpResponse() = default;

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
    const std::string* value = find_header(headers_, name);
    if (value == nullptr) return std::nullopt;
    return *value;
}

// Passes the body to the sink piece by piece, up to limit bytes. When a read fails midway, the
// sink has already received the earlier pieces, so callers must discard them if they need the
// whole body.
std::expected<StreamedBody, HttpError> HttpResponse::stream(std::uint64_t limit,
                                                            const std::function<bool(std::string_view)>& sink) {
    StreamedBody out;
    std::string buffer(kChunk, '\0');
    while (out.bytes < limit) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, limit - out.bytes));
        const auto got = body_->read(buffer.data(), want);
        if (!got) return std::unexpected(got.error());
        // A read of 0 bytes is the end of the body.
        if (*got == 0) return out;
        out.bytes += *got;
        if (!sink(std::string_view(buffer.data(), *got))) return out;
    }
    // Exactly limit bytes have been delivered, so one more byte is tried to tell a body that just
    // fits from a longer one: with limit 10, a body of 10 bytes is complete and one of 11 is
    // truncated. The extra byte is neither counted nor passed on.
    const auto more = body_->read(buffer.data(), 1);
    if (!more) return std::unexpected(more.error());
    out.truncated = *more > 0;
    return out;
}

std::expected<LimitedBody, HttpError> HttpResponse::read_limited(std::size_t limit) {
    LimitedBody out;
    const auto streamed = stream(limit, [&out](std::string_view piece) {
        out.bytes.append(piece);
        return true;
    });
    if (!streamed) return std::unexpected(streamed.error());
    out.truncated = streamed->truncated;
    return out;
}

std::expected<std::string, HttpError> HttpResponse::read_text() {
    auto body = read_limited(kMaxHttpTextBody);
    if (!body) return std::unexpected(body.error());
    // Text cut at the limit is an error here, where read_limited would hand it over with a flag.
    if (body->truncated) return fail(HttpErrorKind::TooBig, "response too big for into_string");
    return unicode::to_valid_utf8(body->bytes);
}

std::expected<nlohmann::json, HttpError> HttpResponse::read_json() {
    auto body = read_limited(kMaxHttpTextBody);
    if (!body) return std::unexpected(body.error());
    // Checked before parsing, so an oversized document is reported as too big and not as invalid
    // JSON.
    if (body->truncated) return fail(HttpErrorKind::TooBig, "response too big for JSON");
    auto json = jsonio::parse_json(body->bytes);
    if (!json) return fail(HttpErrorKind::Json, "invalid JSON");
    return std::move(*json);
}

// The backend is made from the member because the parameter has been moved from by then. This
// needs options_ to be declared before backend_.
HttpAgent::HttpAgent(HttpAgentOptions options) : options_(std::move(options)), backend_(make_http_backend(options_)) {}
HttpAgent::HttpAgent(HttpAgent&&) noexcept = default;
HttpAgent& HttpAgent::operator=(HttpAgent&&) noexcept = default;
HttpAgent::~HttpAgent() = default;

std::expected<HttpResponse, HttpError> HttpAgent::send(const HttpRequest& request) {
    auto url = parse_http_url(request.url);
    if (!url) return std::unexpected(url.error());
    bool post = request.method == HttpMethod::Post;
    std::vector<HttpHeader> headers = request.headers;
    if (post && !request.content_type.empty()) headers.push_back({"Content-Type", request.content_type});
    // Runs after Content-Type is added, so that value is checked as well. Once is enough, as the
    // redirects below only remove headers.
    if (!std::all_of(headers.begin(), headers.end(), valid_header)) {
        return fail(HttpErrorKind::InvalidRequest, "invalid header");
    }

    // One fixed point in time for the whole chain, so redirects share the timeout rather than each
    // getting a new one. A timeout of zero or less means no deadline.
    const auto deadline = options_.request_timeout.count() > 0 ? HttpClock::now() + options_.request_timeout
                                                               : HttpClock::time_point::max();
    const std::string first = url->text();
    for (int redirects = 0;; ++redirects) {
        auto answer = backend_->exchange(HttpExchange{*url, post ? "POST" : "GET", headers, post,
                                                      post ? std::string_view(request.body) : "", deadline});
        if (!answer) return std::unexpected(answer.error());
        const int status = answer->status;
        const std::string* location = find_header(answer->headers, "Location");
        // A redirect status without a Location value is returned to the caller as a normal
        // response.
        if (is_redirect(status) && location != nullptr && !location->empty()) {
            // With max_redirects at 2, two redirects are followed and the third fails; at 0 the
            // first one does.
            if (redirects >= options_.max_redirects) return fail(HttpErrorKind::Redirect, "too many redirects");
            auto next = resolve_http_location(*url, *location);
            if (!next) return std::unexpected(next.error());
            if (url->secure && !next->secure)
                return fail(HttpErrorKind::Redirect, "redirect from HTTPS to HTTP refused");
            // What browsers do: 303 always, and 301 or 302 after a POST, fetch the new address with a GET.
            if (post && status != 307 && status != 308) {
                // The change lasts for the rest of the chain: the body and its type are not sent
                // again, even if a later hop answers 307.
                post = false;
                drop_headers(headers, {"Content-Type"});
            }
            // Compared with the hop that just answered; a different scheme or port counts as
            // another origin too. Once dropped, these headers stay dropped, even if a later
            // redirect leads back to the first host.
            if (!next->same_origin(*url)) drop_headers(headers, {"Cookie", "Authorization"});
            url = std::move(next);
            continue;
        }
        // The error text names the final address, plus the first one after redirects. The response
        // body is discarded.
        if (status >= 400) {
            std::string text = url->text() + ": status code " + std::to_string(status);
            if (redirects > 0) text += " (redirected from " + first + ")";
            return std::unexpected(HttpError{HttpErrorKind::Status, status, std::move(text)});
        }
        // The response carries the address that finally answered, which may differ from the one
        // requested.
        return HttpResponse(status, url->text(), std::move(answer->headers), std::move(answer->body));
    }
}

std::expected<HttpResponse, HttpError> HttpAgent::get(std::string_view url, std::vector<HttpHeader> headers) {
    return send(HttpRequest{HttpMethod::Get, std::string(url), std::move(headers), {}, {}});
}

std::expected<HttpResponse, HttpError> HttpAgent::post(std::string_view url, std::string_view content_type,
                                                       std::string_view body, std::vector<HttpHeader> headers) {
    return send(HttpRequest{HttpMethod::Post, std::string(url), std::move(headers), std::string(content_type),
                            std::string(body)});
}

}  // namespace vc::platform
