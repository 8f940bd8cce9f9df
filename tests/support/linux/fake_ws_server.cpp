/*
 * Runs a WebSocket server on the loopback interface whose handshake can be made to succeed or go
 * wrong on purpose. One background thread accepts clients, does the optional TLS handshake and the
 * HTTP upgrade, and queues the result under a mutex. next_connection() hands a queued connection
 * to the test, which from then on owns it and exchanges frames on its own thread. Frames are built
 * and parsed by hand here, so tests can also send bytes that no well-behaved server would. The
 * server's destructor stops and joins the thread before the state it works on goes away.
 */
#include "support/linux/fake_ws_server.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vc::test {
namespace {

using Clock = LoopbackClock;
using namespace std::chrono_literals;

// A client that connected but stopped talking must not hold the accept thread for long.
constexpr auto kHandshakeLimit = 5s;

std::string base64(const unsigned char* data, std::size_t size) {
    // Three bytes become four characters, rounded up: a 20-byte digest needs 4 * ((20 + 2) / 3) =
    // 28. EVP_EncodeBlock also writes a closing null, which lands on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}

// The client computes the same value from the key it sent, SHA-1 over the key and the protocol's
// fixed GUID, and rejects the upgrade when the two differ.
std::string accept_for(std::string_view key) {
    const std::string input = std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha1(), nullptr);
    return base64(digest, size);
}

}  // namespace

// Up to 125 the length sits in the second byte; up to 65535 that byte is 126 and two length bytes
// follow; beyond that it is 127 with eight. High bytes come first, so 300 is written as 126, 0x01,
// 0x2C. The mask bit stays clear in every case.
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

std::optional<std::string> WsUpgradeRequest::header(std::string_view name) const { return find_header(headers, name); }

FakeWsConnection::FakeWsConnection(std::unique_ptr<LoopbackStream> io, WsUpgradeRequest request)
    : io_(std::move(io)), request_(std::move(request)) {}

FakeWsConnection::~FakeWsConnection() = default;

// Parses the buffer from its start on each pass and removes nothing until a whole frame is there.
// A time-out in mid-frame therefore loses no bytes, and the next call carries on with them.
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
            // Checked before the extended length and the mask are read, so neither loop below can
            // run past the buffer.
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
                // Comparing with what is left, instead of adding the length to at, keeps a huge
                // 64-bit length from overflowing the sum.
                if (in.size() - at >= length) {
                    frame.payload = in.substr(at, static_cast<std::size_t>(length));
                    if (frame.masked) {
                        // Applying the same XOR again undoes the client's masking; payload byte 5
                        // uses mask[1].
                        for (std::size_t i = 0; i < frame.payload.size(); ++i)
                            frame.payload[i] ^= static_cast<char>(frame.mask[i % 4]);
                    }
                    // Only this frame is removed; bytes of a following frame that arrived with it
                    // stay for the next call.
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
    // The status code goes high byte first. Without a code the payload stays empty, which the
    // protocol allows.
    if (code) payload = {static_cast<char>(*code >> 8), static_cast<char>(*code & 0xFF)};
    return send_raw(ws_frame(ws_op::close, payload));
}

void FakeWsConnection::close() { io_->drop(); }

// The listener is bound as the state is constructed, so the port is known before the accept thread
// starts. The mutex guards connections and stalled, while options and tls are set before the
// thread starts and only read afterwards.
struct FakeWsServer::State {
    explicit State(FakeWsServerOptions given) : options(std::move(given)), listener(options.port) {}

    FakeWsServerOptions options;
    std::unique_ptr<TestTls> tls;
    LoopbackListener listener;

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::unique_ptr<FakeWsConnection>> connections;
    std::vector<std::unique_ptr<LoopbackStream>> stalled;  // kept open until the server goes

    std::atomic<bool> stop{false};
    std::thread thread;

    void run() {
        while (!stop.load()) {
            // The short wait lets the loop see the stop flag soon when no client comes.
            auto io = listener.accept(20ms);
            if (!io) continue;
            if (options.handshake == WsHandshake::Stall) {
                const std::lock_guard lock(mutex);
                stalled.push_back(std::move(io));
                continue;
            }
            // Handshakes run one after another on this thread, which keeps the queue in arrival
            // order but makes later clients wait for a slow one.
            if (auto connection = handshake(std::move(io))) {
                const std::lock_guard lock(mutex);
                connections.push_back(std::move(connection));
                ready.notify_all();
            }
        }
    }

    // TLS, the upgrade request and the scripted answer; nothing when the client gave up on the way.
    std::unique_ptr<FakeWsConnection> handshake(std::unique_ptr<LoopbackStream> io) {
        // One deadline covers TLS, the request and the answer together, not each step anew.
        const auto deadline = Clock::now() + kHandshakeLimit;
        WsUpgradeRequest request;
        if (tls) {
            if (!io->tls_accept(tls->context(), deadline)) return nullptr;
            request.server_name = io->server_name();
        }
        auto head = read_http_head(*io, deadline);
        if (!head) return nullptr;
        request.request_line = std::move(head->start_line);
        request.headers = std::move(head->headers);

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
        // A refused client is returned as well, so next_connection() also delivers it and a test
        // can look at its request.
        return std::make_unique<FakeWsConnection>(std::move(io), std::move(request));
    }
};

FakeWsServer::FakeWsServer(FakeWsServerOptions options) : state_(std::make_unique<State>(std::move(options))) {
    if (state_->options.tls) {
        state_->tls = std::make_unique<TestTls>("Fake WebSocket Test CA", state_->options.cert_names);
    }
    // Started last, because run() reads tls without a lock.
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

// The thread holds a bare pointer to the state, so it must be joined before state_ is destroyed.
// The join can last as long as a handshake still in progress.
FakeWsServer::~FakeWsServer() {
    state_->stop.store(true);
    state_->thread.join();
}

std::uint16_t FakeWsServer::port() const { return state_->listener.port(); }

platform::WebSocketConnectOptions FakeWsServer::client_options() const {
    platform::WebSocketConnectOptions options;
    options.extra_ca_file = ca_file();
    options.connect_address = "127.0.0.1";
    return options;
}

std::string FakeWsServer::url(std::string_view target) const {
    return (state_->options.tls ? "wss://localhost:" : "ws://127.0.0.1:") + std::to_string(port()) +
           std::string(target);
}

const std::filesystem::path& FakeWsServer::ca_file() const {
    // Static, so that the returned reference stays valid when there is no TLS and thus no file.
    static const std::filesystem::path none;
    return state_->tls ? state_->tls->ca_file() : none;
}

std::unique_ptr<FakeWsConnection> FakeWsServer::next_connection(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    // The predicate is checked before waiting, so a connection queued earlier is returned at once,
    // and a spurious wake-up does not end the wait.
    if (!state_->ready.wait_for(lock, timeout, [&] { return !state_->connections.empty(); })) return nullptr;
    auto connection = std::move(state_->connections.front());
    state_->connections.pop_front();
    return connection;
}

}  // namespace vc::test
