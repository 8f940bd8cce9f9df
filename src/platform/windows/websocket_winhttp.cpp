/*
 * Opens a WebSocket connection over WinHTTP and carries messages on it, turning asynchronous
 * callbacks into blocking calls with deadlines. connect_websocket() builds the handles, waits for
 * each handshake step and, after a 101 answer, wraps the upgraded handle in a WinHttpWebSocket.
 * on_status() records each outcome in Shared under its mutex and wakes the waiting caller, which
 * reads the flags and turns error codes into WebSocketError through error_for(). The callback has
 * to be set before the request exists, and the request must carry Shared as context before it is
 * sent.
 */
#include "platform/websocket.h"

#include "platform/windows/wide.h"
#include "platform/windows/winhttp_tls.h"
#include "unicode/utf8.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// WinHTTP's own WebSocket client, used asynchronously: a synchronous receive can only end by a time-out that
// breaks the connection, while a pending asynchronous one can simply be waited for again. WinHTTP answers
// pings itself and hands neither pings nor pongs up.
namespace vc::platform {
namespace {

using Clock = std::chrono::steady_clock;
using Result = std::expected<void, WebSocketError>;

// Bounds both WinHTTP's own send time-out and the wait in send_text() for the completion callback.
constexpr std::chrono::seconds kSendTimeout{15};
// A longer message takes several receives: 150,000 bytes need at least three, since two fill only
// 131,072. receive() joins the pieces in partial_.
constexpr DWORD kReceiveChunk = 64 * 1024;

std::unexpected<WebSocketError> fail(WebSocketErrorKind kind, std::string text) {
    return std::unexpected(WebSocketError{kind, std::move(text)});
}

// What WinHTTP's callbacks report, shared with its worker threads. The last HANDLE_CLOSING of a handle that
// carries it as context deletes it, so pending operations always find their buffers.
struct Shared {
    // Guards the flags and results below. The two buffers are different: WinHTTP uses them without
    // the lock while receiving or sending is true, so they must not be touched or resized then.
    std::mutex mutex;
    std::condition_variable changed;
    int context_handles = 0;  // handles with this object as context whose closing was not yet reported
    // Null until the upgrade is done. on_status() and error_for() use that to tell handshake
    // failures from those of the open socket.
    HINTERNET websocket = nullptr;

    bool connected = false;  // TCP is up
    bool request_sent = false;
    bool headers_ready = false;
    DWORD secure_flags = 0;  // WINHTTP_CALLBACK_STATUS_FLAG_* of a failed certificate check
    std::optional<DWORD> handshake_error;

    // receiving is true from just before a receive starts until its callback. received then stays
    // true until receive() takes the data, so a result that comes in between two calls is kept.
    bool receiving = false;
    bool received = false;
    DWORD received_bytes = 0;
    WINHTTP_WEB_SOCKET_BUFFER_TYPE received_type = WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE;
    std::optional<DWORD> receive_error;
    std::vector<char> receive_buffer = std::vector<char>(kReceiveChunk);

    // Set before the send starts and cleared by its completion or error; send_text() sleeps until
    // it is false.
    bool sending = false;
    std::optional<DWORD> send_error;
    std::string send_buffer;
};

// Runs on WinHTTP's threads, or on the calling thread inside a WinHTTP call, so no caller may hold
// the mutex across a call that can report at once.
void CALLBACK on_status(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    auto* shared = reinterpret_cast<Shared*>(context);
    // The session and the connection are never given a context, so their own notifications arrive
    // with null and are dropped here.
    if (shared == nullptr) return;
    bool last = false;
    {
        const std::lock_guard lock(shared->mutex);
        switch (status) {
            case WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER:
                shared->connected = true;
                break;
            case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
                shared->request_sent = true;
                break;
            case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
                shared->headers_ready = true;
                break;
            case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
                // Comes ahead of the request error itself; the flags are kept so that error_for()
                // can say what was wrong with the certificate.
                if (info != nullptr) shared->secure_flags = *static_cast<const DWORD*>(info);
                break;
            case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: {
                const auto* done = static_cast<const WINHTTP_WEB_SOCKET_STATUS*>(info);
                shared->receiving = false;
                shared->received = true;
                shared->received_bytes = done->dwBytesTransferred;
                shared->received_type = done->eBufferType;
                break;
            }
            case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
                // The handle is compared because only the WebSocket's writes belong to
                // send_text().
                if (handle == shared->websocket) shared->sending = false;
                break;
            case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
                // The struct behind info depends on the handle: a WebSocket error also names the
                // operation that failed, so a failed send does not end a pending receive. Any
                // other handle is still in the handshake.
                if (handle == shared->websocket) {
                    const auto* result = static_cast<const WINHTTP_WEB_SOCKET_ASYNC_RESULT*>(info);
                    if (result->Operation == WINHTTP_WEB_SOCKET_RECEIVE_OPERATION) {
                        shared->receiving = false;
                        shared->receive_error = result->AsyncResult.dwError;
                    } else if (result->Operation == WINHTTP_WEB_SOCKET_SEND_OPERATION) {
                        shared->sending = false;
                        shared->send_error = result->AsyncResult.dwError;
                    }
                } else {
                    shared->handshake_error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
                }
                break;
            case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
                // After an upgrade two handles carry the context. Closing the request takes the
                // count from 2 to 1 and the state lives on; closing the WebSocket takes it to 0.
                last = --shared->context_handles == 0;
                break;
            default:
                break;
        }
        // Notified while the lock is held: once it is released, a woken thread may close the
        // handles, and the last closing would delete the condition variable.
        if (!last) shared->changed.notify_all();
    }
    // Deleted only after the lock guard has gone, as it would otherwise unlock a destroyed mutex.
    if (last) delete shared;
}

// Reads fields that callbacks write, so the caller must hold shared.mutex.
WebSocketError error_for(DWORD code, const Shared& shared) {
    using K = WebSocketErrorKind;
    // TLS comes first: a text found for the code and the recorded flags decides the kind before
    // the general cases are looked at.
    if (const char* tls = win::tls_failure_text(code, shared.secure_flags)) return {K::Tls, tls};
    switch (code) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return {K::Connect, "host not found"};
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return {K::Connect, "could not connect"};
        case ERROR_WINHTTP_TIMEOUT:
            // The same code means two things: before TCP is up it is a connect failure, after that
            // the server was reached but did not finish the handshake.
            return shared.connected ? WebSocketError{K::Handshake, "handshake timed out"}
                                    : WebSocketError{K::Connect, "connect timed out"};
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return shared.websocket != nullptr ? WebSocketError{K::Protocol, "protocol error"}
                                               : WebSocketError{K::Handshake, "bad upgrade response"};
        case ERROR_WINHTTP_CONNECTION_ERROR:
            return {K::Io, "connection lost"};
        case ERROR_WINHTTP_OPERATION_CANCELLED:
        case ERROR_INVALID_OPERATION:
            return {K::Closed, "closed"};
        default:
            return {K::Io, "network error"};
    }
}

// For callers that do not hold the mutex. Calling it with the lock held would lock a non-recursive
// mutex twice.
WebSocketError error_locked(DWORD code, Shared& shared) {
    const std::lock_guard lock(shared.mutex);
    return error_for(code, shared);
}

// The WinHTTP handles of one connection and their shared state.
class Handles {
public:
    Handles() : shared_(new Shared) {}
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        bool callbacks_own_shared = false;
        {
            // Read before any handle is closed, because the last closing callback may delete the
            // state while the loop below is still running.
            const std::lock_guard lock(shared_->mutex);
            callbacks_own_shared = shared_->context_handles > 0;
        }
        // Closing cancels whatever is pending; the cancelled operations still report into shared_.
        for (HINTERNET* h : {&websocket, &request, &connection, &session}) {
            // Children go before their parents. Null handles are skipped, so this also cleans up
            // after a connect that stopped halfway.
            if (*h != nullptr) WinHttpCloseHandle(std::exchange(*h, nullptr));
        }
        // With no handle carrying the context, no callback will ever delete the state, so it is
        // done here; in the other case shared_ may already be gone.
        if (!callbacks_own_shared) delete shared_;
    }

    Shared& shared() const { return *shared_; }

    // Makes the shared state the context of `handle` before anything async runs on it.
    bool adopt(HINTERNET handle) {
        auto context = reinterpret_cast<DWORD_PTR>(shared_);
        if (!WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) return false;
        // Counted only once the option is set. After a failure the count stays 0 and the
        // destructor deletes the state itself.
        const std::lock_guard lock(shared_->mutex);
        ++shared_->context_handles;
        return true;
    }

    HINTERNET session = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    HINTERNET websocket = nullptr;

private:
    Shared* shared_;
};

class WinHttpWebSocket final : public WebSocket {
public:
    explicit WinHttpWebSocket(std::unique_ptr<Handles> handles) : h_(std::move(handles)) {}

    bool set_read_timeout(std::chrono::milliseconds timeout) override {
        // Zero means that receive() waits without limit, and a negative time-out is raised to
        // zero.
        read_timeout_ = std::max(timeout, std::chrono::milliseconds{0});
        return true;
    }

    std::expected<WebSocketMessage, WebSocketError> receive() override {
        // Once the connection has ended, every further call gets the same stored error and WinHTTP
        // is not asked again.
        if (ended_) return std::unexpected(*ended_);
        Shared& s = h_->shared();
        // One deadline covers the whole call, so a message in many fragments does not restart the
        // clock with each of them.
        const auto deadline = Clock::now() + read_timeout_;
        std::unique_lock lock(s.mutex);
        for (;;) {
            // Starts a receive only if none is pending and no result is waiting. After a time-out
            // the earlier receive is still pending, and the next call goes on waiting for it.
            if (!s.receiving && !s.received && !s.receive_error) {
                // Set before the call: a callback that runs inside it clears the flag, and setting
                // it afterwards would undo that and leave the flag stuck.
                s.receiving = true;
                lock.unlock();  // the callback may run on this thread inside the call
                const DWORD started =
                    WinHttpWebSocketReceive(h_->websocket, s.receive_buffer.data(), kReceiveChunk, nullptr, nullptr);
                lock.lock();
                if (started != NO_ERROR && started != ERROR_IO_PENDING) {
                    s.receiving = false;
                    return end(error_for(started, s));
                }
            }
            const auto done = [&] { return s.received || s.receive_error.has_value(); };
            if (read_timeout_.count() == 0) {
                s.changed.wait(lock, done);
            } else if (!s.changed.wait_until(lock, deadline, done)) {
                // Does not end the connection. The pending receive and the fragments in partial_
                // stay for the next call.
                return fail(WebSocketErrorKind::TimedOut, "timed out");
            }
            if (s.receive_error) return end(error_for(*s.receive_error, s));

            s.received = false;
            const WINHTTP_WEB_SOCKET_BUFFER_TYPE type = s.received_type;
            // A view into the shared buffer, valid until the next receive starts; that happens
            // only at the top of the loop, after the bytes were copied into partial_.
            const std::string_view bytes(s.receive_buffer.data(), s.received_bytes);
            if (type == WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE) {
                lock.unlock();
                return take_close();
            }
            const bool text = type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE ||
                              type == WINHTTP_WEB_SOCKET_UTF8_FRAGMENT_BUFFER_TYPE;
            // Checked before appending, so partial_ never grows past the limit; a message of
            // exactly the limit still passes.
            if (partial_.size() + bytes.size() > kMaxWebSocketMessage) {
                lock.unlock();
                return violation(WINHTTP_WEB_SOCKET_MESSAGE_TOO_BIG_CLOSE_STATUS, "message too big");
            }
            partial_.append(bytes);
            // A fragment type means more is to come. The last piece arrives with a message type,
            // and that type decides between text and binary.
            if (type == WINHTTP_WEB_SOCKET_UTF8_FRAGMENT_BUFFER_TYPE ||
                type == WINHTTP_WEB_SOCKET_BINARY_FRAGMENT_BUFFER_TYPE) {
                continue;
            }
            lock.unlock();
            WebSocketMessage message{text ? WebSocketMessageKind::Text : WebSocketMessageKind::Binary,
                                     std::exchange(partial_, {})};
            // Checked on the joined message, since a multi-byte character may be split between two
            // fragments.
            if (text && !unicode::is_valid_utf8(message.data)) {
                return violation(WINHTTP_WEB_SOCKET_INVALID_PAYLOAD_CLOSE_STATUS, "invalid UTF-8");
            }
            return message;
        }
    }

    Result send_text(std::string_view text) override {
        if (close_sent_ || ended_) return fail(WebSocketErrorKind::Closed, "closed");
        Shared& s = h_->shared();
        std::unique_lock lock(s.mutex);
        if (s.send_error) return end(error_for(*s.send_error, s));
        // WinHTTP reads the buffer until the send completes, so the text is copied to where it
        // outlives the caller's view.
        s.send_buffer.assign(text);
        s.sending = true;
        lock.unlock();
        const DWORD started = WinHttpWebSocketSend(h_->websocket, WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE,
                                                   s.send_buffer.empty() ? nullptr : s.send_buffer.data(),
                                                   static_cast<DWORD>(s.send_buffer.size()));
        lock.lock();
        if (started != NO_ERROR && started != ERROR_IO_PENDING) {
            s.sending = false;
            return end(error_for(started, s));
        }
        if (!s.changed.wait_for(lock, kSendTimeout, [&] { return !s.sending; })) {
            // The send may still be pending and using send_buffer. Ending the connection keeps a
            // later send_text() from overwriting it.
            return end(WebSocketError{WebSocketErrorKind::Io, "send timed out"});
        }
        if (s.send_error) return end(error_for(*s.send_error, s));
        return {};
    }

    // WinHTTP has already answered the ping; it offers no way to send a pong of our own.
    Result send_pong(std::string_view) override {
        if (close_sent_ || ended_) return fail(WebSocketErrorKind::Closed, "closed");
        return {};
    }

    Result close() override {
        // Closing twice succeeds, also after the peer closed first, because take_close() sets the
        // same flag when it answers.
        if (close_sent_) return {};
        if (ended_) return fail(WebSocketErrorKind::Closed, "closed");
        // ended_ stays empty here, so receive() can still be called to read what the peer sends up
        // to its own close frame.
        close_sent_ = true;
        // WinHTTP wants a status code; 1000 is the plain "done" the peer would read from an empty close frame.
        const DWORD r = WinHttpWebSocketShutdown(h_->websocket, WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, nullptr, 0);
        if (r != NO_ERROR && r != ERROR_IO_PENDING) return end(error_locked(r, h_->shared()));
        return {};
    }

private:
    // Makes an error final by storing it in ended_, which the other methods test first. A read
    // time-out must not go through here.
    std::unexpected<WebSocketError> end(WebSocketError error) {
        ended_ = std::move(error);
        return std::unexpected(*ended_);
    }

    // Tells the peer why with a close frame, unless one was already sent, then ends the connection
    // locally without waiting for the answer.
    std::unexpected<WebSocketError> violation(WINHTTP_WEB_SOCKET_CLOSE_STATUS code, std::string text) {
        if (!close_sent_) {
            close_sent_ = true;
            WinHttpWebSocketShutdown(h_->websocket, static_cast<USHORT>(code), nullptr, 0);
        }
        return end(WebSocketError{WebSocketErrorKind::Protocol, std::move(text)});
    }

    std::expected<WebSocketMessage, WebSocketError> take_close() {
        USHORT code = 0;
        char reason[WINHTTP_WEB_SOCKET_MAX_CLOSE_REASON_LENGTH] = {};
        DWORD reason_length = 0;
        std::string payload;
        if (WinHttpWebSocketQueryCloseStatus(h_->websocket, &code, reason, sizeof reason, &reason_length) == NO_ERROR &&
            code != WINHTTP_WEB_SOCKET_EMPTY_CLOSE_STATUS) {
            // Rebuilds the payload of a close frame, the status in network byte order and then the
            // reason: 1000 is 0x03E8 and gives the bytes 0x03 and 0xE8. A close without a status
            // leaves it empty.
            payload = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            payload.append(reason, std::min<DWORD>(reason_length, sizeof reason));
        }
        // Answer the closing handshake; the TCP close is left to the peer.
        if (!close_sent_) {
            close_sent_ = true;
            // Echoes the peer's status. The empty status only stands for a missing one and cannot
            // be sent, so that case and a failed query, which leaves 0, are answered with the
            // success status.
            WinHttpWebSocketShutdown(h_->websocket,
                                     code == WINHTTP_WEB_SOCKET_EMPTY_CLOSE_STATUS || code == 0
                                         ? static_cast<USHORT>(WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS)
                                         : code,
                                     nullptr, 0);
        }
        // The Close message is handed out once; the next receive() reports Closed.
        ended_ = WebSocketError{WebSocketErrorKind::Closed, "closed"};
        return WebSocketMessage{WebSocketMessageKind::Close, std::move(payload)};
    }

    std::unique_ptr<Handles> h_;
    std::string partial_;  // the fragments of a message so far
    std::chrono::milliseconds read_timeout_{0};
    bool close_sent_ = false;
    // Set once the connection is over. Like partial_ and close_sent_ it is used without the mutex,
    // so these methods are not meant to run on several threads at once.
    std::optional<WebSocketError> ended_;
};

// Waits for the handshake step `done`; the error when WinHTTP reported one or the deadline passed.
template <class Done>
Result wait_step(Shared& s, Clock::time_point deadline, const char* timeout_text, WebSocketErrorKind timeout_kind,
                 Done done) {
    // done() runs with the mutex held and may read the flags directly, but must not lock. A
    // reported error wins even if the step was completed too.
    std::unique_lock lock(s.mutex);
    if (!s.changed.wait_until(lock, deadline, [&] { return done() || s.handshake_error.has_value(); })) {
        return fail(timeout_kind, timeout_text);
    }
    if (s.handshake_error) return std::unexpected(error_for(*s.handshake_error, s));
    return {};
}

}  // namespace

std::expected<std::unique_ptr<WebSocket>, WebSocketError> connect_websocket(std::string_view url_text,
                                                                            const WebSocketConnectOptions& options) {
    auto url = parse_websocket_url(url_text);
    if (!url) return std::unexpected(url.error());
    // WinHTTP trusts the system store only.
    if (!options.extra_ca_file.empty()) return fail(WebSocketErrorKind::Tls, "extra CA file not supported");
    // Ignoring the option would connect to the URL's host instead of the address asked for.
    if (!options.connect_address.empty()) return fail(WebSocketErrorKind::Connect, "connect address not supported");

    const auto unavailable = [] { return fail(WebSocketErrorKind::Io, "WinHTTP unavailable"); };
    auto h = std::make_unique<Handles>();
    Shared& s = h->shared();
    h->session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                             WINHTTP_FLAG_ASYNC);
    if (h->session == nullptr) return unavailable();
    // Our own deadlines bound the handshake; WinHTTP's receive time-out would also end idle WebSocket reads.
    const auto ms = [](std::chrono::milliseconds d) { return static_cast<int>(std::max<long long>(d.count(), 1)); };
    WinHttpSetTimeouts(h->session, 0, ms(options.tcp_connect_timeout), ms(kSendTimeout), 0);
    // The handle notifications are needed for more than information: without HANDLE_CLOSING the
    // shared state would never be deleted.
    const DWORD notifications = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE;
    // Set on the session before the other handles are made, as they inherit the callback from
    // their parent.
    if (WinHttpSetStatusCallback(h->session, on_status, notifications, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
        return unavailable();
    }
    h->connection = WinHttpConnect(h->session, win::widen(url->host).c_str(), url->port, 0);
    if (h->connection == nullptr) return unavailable();
    h->request = WinHttpOpenRequest(h->connection, L"GET", win::widen(url->target).c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES, url->secure ? WINHTTP_FLAG_SECURE : 0);
    // The upgrade option must be set before sending, since it makes WinHTTP add the WebSocket
    // handshake headers to the request.
    if (h->request == nullptr || !WinHttpSetOption(h->request, WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0) ||
        !h->adopt(h->request)) {
        return unavailable();
    }

    const auto context = reinterpret_cast<DWORD_PTR>(&s);
    if (!WinHttpSendRequest(h->request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, context)) {
        return std::unexpected(error_locked(GetLastError(), s));
    }
    const auto tcp_deadline = Clock::now() + options.tcp_connect_timeout;
    // A sent request counts as connected too, as it cannot be sent without a connection.
    if (auto up = wait_step(s, tcp_deadline, "connect timed out", WebSocketErrorKind::Connect,
                            [&] { return s.connected || s.request_sent; });
        !up) {
        return std::unexpected(up.error());
    }
    // Starts once TCP is up and is shared by the two steps below: of 10 seconds, a request that
    // takes 4 to send leaves 6 for the answer.
    const auto deadline = Clock::now() + options.handshake_timeout;
    if (auto sent = wait_step(s, deadline, "handshake timed out", WebSocketErrorKind::Handshake,
                              [&] { return s.request_sent; });
        !sent) {
        return std::unexpected(sent.error());
    }
    if (!WinHttpReceiveResponse(h->request, nullptr)) return std::unexpected(error_locked(GetLastError(), s));
    if (auto answered = wait_step(s, deadline, "handshake timed out", WebSocketErrorKind::Handshake,
                                  [&] { return s.headers_ready; });
        !answered) {
        return std::unexpected(answered.error());
    }

    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(h->request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        return fail(WebSocketErrorKind::Handshake, "bad upgrade response");
    }
    // Only 101 switches protocols; a redirect or an error page is a refusal.
    if (status != 101) {
        return fail(WebSocketErrorKind::Handshake, "upgrade refused (HTTP " + std::to_string(status) + ")");
    }

    {
        const std::lock_guard lock(s.mutex);
        ++s.context_handles;  // before the call: the new handle may report at once
    }
    HINTERNET websocket = WinHttpWebSocketCompleteUpgrade(h->request, context);
    if (websocket == nullptr) {
        // Read before the lock is taken, since other calls may change the thread's last error.
        const DWORD error = GetLastError();
        const std::lock_guard lock(s.mutex);
        // No handle was made, so no closing will be reported for it. Left at 2, the count would
        // stop at 1 when the request closes and the state would never be deleted.
        --s.context_handles;
        return std::unexpected(error == ERROR_WINHTTP_INVALID_SERVER_RESPONSE
                                   ? WebSocketError{WebSocketErrorKind::Handshake, "bad Sec-WebSocket-Accept"}
                                   : error_for(error, s));
    }
    {
        const std::lock_guard lock(s.mutex);
        // From here on, on_status() files errors of this handle under receive or send instead of
        // the handshake.
        s.websocket = websocket;
    }
    h->websocket = websocket;
    // The upgraded handle no longer needs the request. Closing it lowers the count to 1, which the
    // WebSocket handle holds.
    WinHttpCloseHandle(std::exchange(h->request, nullptr));
    return std::make_unique<WinHttpWebSocket>(std::move(h));
}

}  // namespace vc::platform
