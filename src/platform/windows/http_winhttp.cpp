#include "platform/http.h"

#include "platform/http_backend.h"
#include "platform/windows/wide.h"
#include "platform/windows/winhttp_tls.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <utility>

// WinHTTP used synchronously: a request blocks its thread, and a time-out ends the request, which is all a
// one-shot HTTP exchange needs. WinHTTP's own redirects, cookies and authentication are switched off; the agent
// follows redirects itself so that both backends keep the same rules.
namespace vc::platform {
namespace {

// Wine reports WinHTTP time-outs with the socket's own code.
constexpr DWORD kWsaTimedOut = 10060;

std::unexpected<HttpError> fail(HttpErrorKind kind, std::string text) {
    return std::unexpected(HttpError{kind, 0, std::move(text)});
}

class Handle {
public:
    explicit Handle(HINTERNET h = nullptr) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    ~Handle() {
        if (h_ != nullptr) WinHttpCloseHandle(h_);
    }
    HINTERNET get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HINTERNET h_;
};

int milliseconds(std::chrono::milliseconds d) { return static_cast<int>(std::clamp<long long>(d.count(), 1, INT_MAX)); }

// WinHTTP names the certificate problem only to the status callback, just before the send fails.
void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context != 0 && info != nullptr) {
        *reinterpret_cast<DWORD*>(context) = *static_cast<const DWORD*>(info);
    }
}

HttpError error_for(DWORD code, DWORD secure_flags, bool reading) {
    using K = HttpErrorKind;
    if (const char* tls = win::tls_failure_text(code, secure_flags)) return {K::Tls, 0, tls};
    switch (code) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return {K::Connect, 0, "host not found"};
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return {K::Connect, 0, "could not connect"};
        case ERROR_WINHTTP_TIMEOUT:
        case kWsaTimedOut:
            return reading ? HttpError{K::TimedOut, 0, "read timed out"}
                           : HttpError{K::Connect, 0, "connect timed out"};
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
            return {K::Io, 0, "invalid HTTP response"};
        case ERROR_WINHTTP_CONNECTION_ERROR:
            return {K::Io, 0, "connection lost"};
        default:
            return {K::Io, 0, "network error"};
    }
}

// The head as WinHTTP hands it back: the status line, then one header a line.
std::vector<HttpHeader> parse_raw_headers(std::string_view raw) {
    std::vector<HttpHeader> out;
    raw.remove_prefix(std::min(raw.find('\n'), raw.size()));
    while (!raw.empty()) {
        const std::size_t end = raw.find('\n');
        if (auto header = parse_header_line(raw.substr(0, end))) out.push_back(std::move(*header));
        raw.remove_prefix(end == std::string_view::npos ? raw.size() : end + 1);
    }
    return out;
}

std::optional<std::string> query_raw_headers(HINTERNET request) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    raw.resize(size / sizeof(wchar_t));
    return win::narrow(raw);
}

// The announced length of a body without chunked framing, so that a connection closed early is not taken for
// the end of the body.
std::optional<std::uint64_t> content_length(const std::vector<HttpHeader>& headers) {
    std::optional<std::uint64_t> length;
    for (const HttpHeader& h : headers) {
        if (same_header_name(h.name, "Transfer-Encoding")) return std::nullopt;
        if (same_header_name(h.name, "Content-Length")) {
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(h.value.data(), h.value.data() + h.value.size(), value);
            if (ec == std::errc{} && end == h.value.data() + h.value.size()) length = value;
        }
    }
    return length;
}

struct Session {
    Handle handle;
};

class WinHttpBody final : public HttpResponse::Body {
public:
    WinHttpBody(std::shared_ptr<Session> session, Handle connection, Handle request,
                std::optional<std::uint64_t> length)
        : session_(std::move(session)),
          connection_(std::move(connection)),
          request_(std::move(request)),
          length_(length) {}

    std::expected<std::size_t, HttpError> read(char* buffer, std::size_t size) override {
        if (failed_) return std::unexpected(*failed_);
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WinHttpReadData(request_.get(), buffer, want, &got)) {
            failed_ = error_for(GetLastError(), 0, true);
            return std::unexpected(*failed_);
        }
        received_ += got;
        if (got == 0 && length_ && received_ < *length_) {
            failed_ = HttpError{HttpErrorKind::Io, 0, "connection lost"};
            return std::unexpected(*failed_);
        }
        return got;
    }

private:
    std::shared_ptr<Session> session_;  // outlives the request handle
    Handle connection_;
    Handle request_;
    std::optional<std::uint64_t> length_;
    std::uint64_t received_ = 0;
    std::optional<HttpError> failed_;
};

class WinHttpBackend final : public HttpAgent::Backend {
public:
    explicit WinHttpBackend(const HttpAgentOptions& options)
        : options_(options), session_(std::make_shared<Session>()) {
        const std::wstring agent = win::widen(options.user_agent);
        session_->handle = Handle(WinHttpOpen(agent.empty() ? nullptr : agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
        if (!session_->handle) return;
        const int connect = milliseconds(options.connect_timeout);
        const int read = milliseconds(options.read_timeout);
        WinHttpSetTimeouts(session_->handle.get(), connect, connect, read, read);
        // The wait for the answer's head has a bound of its own, 90 s unless set.
        DWORD head_timeout = static_cast<DWORD>(read);
        WinHttpSetOption(session_->handle.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &head_timeout,
                         sizeof head_timeout);
        DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
        if (!WinHttpSetOption(session_->handle.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
            // Windows 10 before TLS 1.3 refuses the flag as a whole.
            protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
            WinHttpSetOption(session_->handle.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
        }
    }

    std::expected<HttpAnswer, HttpError> exchange(const HttpExchange& r) override {
        if (!options_.extra_ca_file.empty()) return fail(HttpErrorKind::Tls, "extra CA file not supported");
        const auto unavailable = [] { return fail(HttpErrorKind::Io, "WinHTTP unavailable"); };
        if (!session_->handle) return unavailable();

        Handle connection(WinHttpConnect(session_->handle.get(), win::widen(r.url.host).c_str(), r.url.port, 0));
        if (!connection) return unavailable();
        // The target is already escaped the way the agent wants it on the wire.
        const DWORD flags =
            WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY | (r.url.secure ? WINHTTP_FLAG_SECURE : 0);
        Handle request(WinHttpOpenRequest(connection.get(), win::widen(r.method).c_str(),
                                          win::widen(r.url.target).c_str(), nullptr, WINHTTP_NO_REFERER,
                                          WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
        if (!request) return unavailable();
        DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
        if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features)) {
            return unavailable();
        }
        WinHttpSetStatusCallback(request.get(), on_status, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);

        std::wstring headers;
        for (const HttpHeader& h : r.headers) headers += win::widen(h.name + ": " + h.value) + L"\r\n";
        DWORD secure_flags = 0;
        void* body = r.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(r.body.data());
        const auto body_size = static_cast<DWORD>(r.body.size());
        if (!WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                headers.empty() ? 0 : static_cast<DWORD>(-1L), body, body_size, body_size,
                                reinterpret_cast<DWORD_PTR>(&secure_flags))) {
            return std::unexpected(error_for(GetLastError(), secure_flags, false));
        }
        if (!WinHttpReceiveResponse(request.get(), nullptr)) {
            return std::unexpected(error_for(GetLastError(), secure_flags, true));
        }
        // The callback may not outlive secure_flags on this stack.
        WinHttpSetStatusCallback(request.get(), nullptr, 0, 0);

        DWORD status = 0;
        DWORD size = sizeof status;
        if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
            return fail(HttpErrorKind::Io, "invalid HTTP response");
        }
        HttpAnswer answer;
        answer.status = static_cast<int>(status);
        if (auto raw = query_raw_headers(request.get())) answer.headers = parse_raw_headers(*raw);
        const auto length = content_length(answer.headers);
        answer.body = std::make_unique<WinHttpBody>(session_, std::move(connection), std::move(request), length);
        return answer;
    }

private:
    HttpAgentOptions options_;
    std::shared_ptr<Session> session_;
};

}  // namespace

std::shared_ptr<HttpAgent::Backend> make_http_backend(const HttpAgentOptions& options) {
    return std::make_shared<WinHttpBackend>(options);
}

}  // namespace vc::platform
