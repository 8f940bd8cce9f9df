#include "platform/http.h"

#include "platform/http_backend.h"
#include "platform/windows/wide.h"
#include "platform/windows/winhttp_tls.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

// WinHTTP used asynchronously: each step of a request is started, then waited for on a condition variable up to
// the request's deadline, and a request past it is closed, which cancels what is pending. (A synchronous call is
// bounded only by WinHTTP's own time-outs, which count each receive afresh: a server sending a byte now and then
// could hold it for hours.) WinHTTP's own time-outs still give the connect and read bounds. Its redirects,
// cookies and authentication are switched off; the agent follows redirects itself so that both backends keep the
// same rules.
namespace vc::platform {
namespace {

using Clock = HttpClock;

// Wine reports WinHTTP time-outs with the socket's own code.
constexpr DWORD kWsaTimedOut = 10060;
constexpr std::size_t kReadChunk = 64 * 1024;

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
    ~Handle() { close(); }
    HINTERNET get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void close() {
        if (h_ != nullptr) WinHttpCloseHandle(std::exchange(h_, nullptr));
    }

private:
    HINTERNET h_;
};

int milliseconds(std::chrono::milliseconds d) { return static_cast<int>(std::clamp<long long>(d.count(), 1, INT_MAX)); }

// What the status callback reports for one request, and what a pending step reads from or writes to, so that a
// step cancelled by closing the handle never touches the caller's memory. The request handle carries it as its
// context; its HANDLE_CLOSING, the last callback, deletes it.
struct Pending {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;  // the step started last has completed
    DWORD value = 0;    // bytes available or read
    std::optional<DWORD> error;
    DWORD secure_flags = 0;  // WINHTTP_CALLBACK_STATUS_FLAG_* of a failed certificate check

    std::wstring headers;
    std::string body;
    std::vector<char> buffer = std::vector<char>(kReadChunk);
};

void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    auto* p = reinterpret_cast<Pending*>(context);
    if (p == nullptr) return;
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        delete p;
        return;
    }
    const std::lock_guard lock(p->mutex);
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
            if (info != nullptr) p->secure_flags = *static_cast<const DWORD*>(info);
            return;
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            p->done = true;
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            p->done = true;
            p->value = *static_cast<const DWORD*>(info);
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            p->done = true;
            p->value = length;
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            p->error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
            break;
        default:
            return;
    }
    p->changed.notify_all();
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

// The request handle with its Pending, and the deadline of the whole request.
class Request {
public:
    Request(Handle handle, Pending* pending, Clock::time_point deadline)
        : handle_(std::move(handle)), pending_(pending), deadline_(deadline) {}

    HINTERNET get() const { return handle_.get(); }
    Pending& pending() const { return *pending_; }

    // Runs one step: `start` begins it (false with GetLastError when it could not), then the wait for its
    // completion. Past the deadline the handle is closed, and with it every later step.
    template <class Start>
    std::expected<DWORD, HttpError> step(bool reading, Start start) {
        if (!handle_ || Clock::now() >= deadline_) return stop();
        Pending& p = *pending_;
        {
            const std::lock_guard lock(p.mutex);
            p.done = false;
        }
        // The callback may run inside the call, on this thread.
        if (!start()) {
            const DWORD code = GetLastError();
            return std::unexpected(error_for(code, secure_flags(), reading));
        }
        std::unique_lock lock(p.mutex);
        const auto finished = [&] { return p.done || p.error.has_value(); };
        if (deadline_ == Clock::time_point::max()) {
            p.changed.wait(lock, finished);
        } else if (!p.changed.wait_until(lock, deadline_, finished)) {
            lock.unlock();
            return stop();
        }
        if (p.error) return std::unexpected(error_for(*p.error, p.secure_flags, reading));
        return p.value;
    }

private:
    DWORD secure_flags() const {
        const std::lock_guard lock(pending_->mutex);
        return pending_->secure_flags;
    }

    std::unexpected<HttpError> stop() {
        handle_.close();  // the Pending is the callback's to delete from here on
        return std::unexpected(request_timed_out());
    }

    Handle handle_;
    Pending* pending_;
    Clock::time_point deadline_;
};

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
    WinHttpBody(std::shared_ptr<Session> session, Handle connection, Request request,
                std::optional<std::uint64_t> length)
        : session_(std::move(session)),
          connection_(std::move(connection)),
          request_(std::move(request)),
          length_(length) {}

    // What is there already, or the next bytes once some arrive: the caller's read time-out is the longest
    // silence, not the time to fill its buffer.
    std::expected<std::size_t, HttpError> read(char* buffer, std::size_t size) override {
        if (failed_) return std::unexpected(*failed_);
        HINTERNET h = request_.get();
        auto available = request_.step(true, [h] { return WinHttpQueryDataAvailable(h, nullptr) != FALSE; });
        if (!available) return failure(available.error());
        if (*available == 0) {
            if (length_ && received_ < *length_) return failure({HttpErrorKind::Io, 0, "connection lost"});
            return 0;
        }
        Pending& p = request_.pending();
        const auto want = static_cast<DWORD>(std::min({size, p.buffer.size(), std::size_t{*available}}));
        auto got = request_.step(true, [h, &p, want] { return WinHttpReadData(h, p.buffer.data(), want, nullptr); });
        if (!got) return failure(got.error());
        std::memcpy(buffer, p.buffer.data(), *got);
        received_ += *got;
        return *got;
    }

private:
    std::unexpected<HttpError> failure(HttpError error) {
        failed_ = std::move(error);
        return std::unexpected(*failed_);
    }

    std::shared_ptr<Session> session_;  // outlives the request handle
    Handle connection_;
    Request request_;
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
                                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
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
        const DWORD notifications = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                    WINHTTP_CALLBACK_FLAG_SECURE_FAILURE;
        if (WinHttpSetStatusCallback(session_->handle.get(), on_status, notifications, 0) ==
            WINHTTP_INVALID_STATUS_CALLBACK) {
            session_->handle.close();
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
        Handle handle(WinHttpOpenRequest(connection.get(), win::widen(r.method).c_str(),
                                         win::widen(r.url.target).c_str(), nullptr, WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
        if (!handle) return unavailable();
        DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
        if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features)) {
            return unavailable();
        }
        auto* pending = new Pending;
        auto context = reinterpret_cast<DWORD_PTR>(pending);
        if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
            delete pending;
            return unavailable();
        }
        Request request(std::move(handle), pending, r.deadline);

        for (const HttpHeader& h : r.headers) pending->headers += win::widen(h.name + ": " + h.value) + L"\r\n";
        pending->body = r.body;
        const auto sent = request.step(false, [&request, pending, context] {
            const std::wstring& headers = pending->headers;
            std::string& body = pending->body;
            const auto body_size = static_cast<DWORD>(body.size());
            return WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                      headers.empty() ? 0 : static_cast<DWORD>(-1L),
                                      body.empty() ? WINHTTP_NO_REQUEST_DATA : body.data(), body_size, body_size,
                                      context) != FALSE;
        });
        if (!sent) return std::unexpected(sent.error());
        const auto head = request.step(true, [&request] { return WinHttpReceiveResponse(request.get(), nullptr); });
        if (!head) return std::unexpected(head.error());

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
