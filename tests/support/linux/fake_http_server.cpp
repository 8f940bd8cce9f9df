/*
 * Serves scripted answers over loopback sockets, with one acceptor thread and one worker thread
 * per connection. on() stores a handler under a path; serve reads a request, records it, looks up
 * the handler and passes its answer to respond, which writes it in pieces or cuts it short. What
 * respond returns decides whether the connection may carry another request. A mutex guards the
 * routes, the recorded requests and the connection count. The threads look at an atomic stop flag
 * between waits, which lets the destructor join them.
 */
#include "support/linux/fake_http_server.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace vc::test {
namespace {

using Clock = LoopbackClock;
using namespace std::chrono_literals;

// How long one step may take for a client that is still there; tests that stall the client wait far less.
constexpr auto kStepLimit = 5s;
// The longest a worker waits for a new request, or sleeps in a pause, before it looks at the stop
// flag again.
constexpr auto kPoll = 50ms;

const char* reason(int status) {
    static constexpr std::pair<int, const char*> kReasons[] = {
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {410, "Gone"},
        {500, "Internal Server Error"},
    };
    for (const auto& [code, text] : kReasons) {
        if (code == status) return text;
    }
    return "Status";
}

// For these statuses HTTP allows no body, so respond sends neither a length nor chunks.
bool has_body(int status) { return status >= 200 && status != 204 && status != 304; }

std::string hex(std::size_t n) {
    char buffer[20];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n, 16).ptr;
    return std::string(buffer, end);
}

}  // namespace

FakeHttpResponse FakeHttpResponse::text(std::string body, int status) {
    FakeHttpResponse r;
    r.status = status;
    r.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    r.body = std::move(body);
    return r;
}

FakeHttpResponse FakeHttpResponse::redirect(int status, std::string location) {
    FakeHttpResponse r;
    r.status = status;
    r.headers = {{"Location", std::move(location)}};
    return r;
}

struct FakeHttpServer::State {
    explicit State(FakeHttpServerOptions given)
        : options(std::move(given)), listener(options.port, options.address) {}

    // Must stay declared before the listener, whose constructor arguments are read from it.
    FakeHttpServerOptions options;
    // Null for a plain server. It is set before the acceptor starts and not changed after, so
    // workers read it without the lock.
    std::unique_ptr<TestTls> tls;
    LoopbackListener listener;

    mutable std::mutex mutex;
    std::map<std::string, FakeHttpHandler> routes;
    std::vector<FakeHttpRequest> requests;
    std::size_t connections = 0;

    std::atomic<bool> stop{false};
    std::thread acceptor;
    std::vector<std::thread> workers;  // only the acceptor adds to it

    void run() {
        while (!stop.load()) {
            // The short time-out brings the loop back to the stop flag when no client comes.
            auto stream = listener.accept(20ms);
            if (!stream) continue;
            {
                const std::lock_guard lock(mutex);
                // Counted before any TLS handshake, so a connection whose handshake fails is
                // included.
                ++connections;
            }
            // The callable shares ownership of the stream, which keeps it alive for the worker.
            // Finished workers stay in the list until the destructor joins them.
            workers.emplace_back([this, s = std::shared_ptr<LoopbackStream>(std::move(stream))] { serve(*s); });
        }
    }

    // Sleeps in slices, so that a slow answer does not hold up the server's end; false when it ends meanwhile.
    bool pause(std::chrono::milliseconds how_long) const {
        const auto end = Clock::now() + how_long;
        while (Clock::now() < end) {
            if (stop.load()) return false;
            // The last slice is cut to what is left: 120 ms are slept as about 50, 50 and 20.
            std::this_thread::sleep_for(std::min<Clock::duration>(kPoll, end - Clock::now()));
        }
        return true;
    }

    // Keeps a connection open, reading and dropping what comes, until the client goes or the server stops.
    void park(LoopbackStream& stream) const {
        while (!stop.load() && !stream.ended()) {
            stream.read_more(Clock::now() + kPoll);
            stream.in.clear();
        }
    }

    void serve(LoopbackStream& stream) {
        std::string server_name;
        if (tls) {
            // The handshake has to come before any HTTP is read. If it fails, the connection ends
            // without an answer or a recorded request.
            if (!stream.tls_accept(tls->context(), Clock::now() + kStepLimit)) return;
            server_name = stream.server_name();
        }
        while (!stop.load() && !stream.ended()) {
            auto head = read_http_head(stream, Clock::now() + kPoll);
            if (!head) continue;  // a partial head stays in the stream for the next try
            FakeHttpRequest request;
            request.server_name = server_name;
            const std::string_view line = head->start_line;
            const std::size_t space = line.find(' ');
            const std::size_t second = line.find(' ', space + 1);
            request.method = line.substr(0, space);
            // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6
            // characters from 4.
            request.target = line.substr(space + 1, second - space - 1);
            request.headers = std::move(head->headers);

            std::size_t length = 0;
            if (const auto text = request.header("Content-Length")) {
                // Without the header, or when it does not begin with a number, the length stays 0
                // and the body is empty.
                std::from_chars(text->data(), text->data() + text->size(), length);
            }
            // One deadline for the whole body, not one per read, so a trickling client cannot
            // stretch it.
            const auto body_deadline = Clock::now() + kStepLimit;
            while (stream.in.size() < length) {
                if (!stream.read_more(body_deadline)) return;
            }
            request.body = stream.in.substr(0, length);
            // Bytes beyond the body stay in the stream, as they belong to the next request.
            stream.in.erase(0, length);

            FakeHttpHandler handler;
            {
                const std::lock_guard lock(mutex);
                requests.push_back(request);
                // The handler is copied under the lock but called after its release, so it may
                // itself use on() or requests(), and a slow one does not block other connections.
                // Handlers can run on several workers at once, so state they share needs its own
                // protection.
                if (const auto it = routes.find(request.path()); it != routes.end()) handler = it->second;
            }
            const FakeHttpResponse response = handler ? handler(request) : FakeHttpResponse::text("not found", 404);
            if (!respond(stream, response)) return;
            const auto connection = request.header("Connection");
            if (connection && (*connection == "close" || *connection == "Close")) return;
        }
    }

    // False when the connection is finished with.
    bool respond(LoopbackStream& stream, const FakeHttpResponse& r) const {
        if (!r.answer) {
            park(stream);
            return false;
        }
        const bool body = has_body(r.status);
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
        for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
        if (body) {
            head += r.chunked ? "Transfer-Encoding: chunked\r\n"
                              : "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        }
        head += "\r\n";
        if (!stream.write_all(head, Clock::now() + kStepLimit)) return false;
        if (!body) return true;

        std::string_view rest = r.body;
        // A cut_at beyond the body is limited to its size, so the whole body goes out before the
        // stall or drop.
        if (r.cut != FakeHttpResponse::Cut::None) rest = rest.substr(0, std::min(r.cut_at, rest.size()));
        const std::size_t piece = r.piece == 0 ? std::max<std::size_t>(rest.size(), 1) : r.piece;
        while (!rest.empty()) {
            const std::string_view part = rest.substr(0, piece);
            rest.remove_prefix(part.size());
            // In chunked form the size comes first in hex: 26 bytes are announced as "1a".
            const std::string bytes =
                r.chunked ? hex(part.size()) + "\r\n" + std::string(part) + "\r\n" : std::string(part);
            if (!stream.write_all(bytes, Clock::now() + kStepLimit)) return false;
            // The pause falls between pieces, not after the last. Ten bytes in pieces of 4 go out
            // as 4, 4 and 2 with two pauses.
            if (!rest.empty() && !pause(r.pause)) return false;
        }
        switch (r.cut) {
            case FakeHttpResponse::Cut::Stall:
                park(stream);
                return false;
            case FakeHttpResponse::Cut::Drop:
                stream.drop();
                return false;
            case FakeHttpResponse::Cut::None:
                break;
        }
        // The zero-size chunk ends a chunked body. Stall and Drop return earlier and never send
        // it, so the client sees the body as unfinished.
        return !r.chunked || stream.write_all("0\r\n\r\n", Clock::now() + kStepLimit);
    }
};

FakeHttpServer::FakeHttpServer(FakeHttpServerOptions options)
    : state_(std::make_unique<State>(std::move(options))) {
    if (state_->options.tls) state_->tls = std::make_unique<TestTls>("Fake HTTP Test CA", state_->options.cert_names);
    // Started last, because run() and the workers use the TLS context without the lock. The thread
    // holds a plain pointer to the state, which must outlive it.
    state_->acceptor = std::thread([state = state_.get()] { state->run(); });
}

FakeHttpServer::~FakeHttpServer() {
    state_->stop.store(true);
    // The acceptor is joined first: it alone adds workers, so after this the list can no longer
    // grow while it is walked.
    state_->acceptor.join();
    for (std::thread& worker : state_->workers) worker.join();
}

std::uint16_t FakeHttpServer::port() const { return state_->listener.port(); }

std::string FakeHttpServer::url(std::string_view target) const {
    // Uses the listener's port, since the one in the options may be 0.
    return (state_->tls ? "https://" : "http://") + state_->options.address + ":" + std::to_string(port()) +
           std::string(target);
}

const std::filesystem::path& FakeHttpServer::ca_file() const {
    // The function returns a reference, so the empty path needs an object that outlives the call.
    static const std::filesystem::path none;
    return state_->tls ? state_->tls->ca_file() : none;
}

platform::HttpAgentOptions FakeHttpServer::agent_options() const {
    platform::HttpAgentOptions options;
    options.connect_timeout = 5s;
    options.read_timeout = 5s;
    options.extra_ca_file = ca_file();
    return options;
}

void FakeHttpServer::on(const std::string& path, FakeHttpResponse response) {
    // The handler keeps the answer and returns a copy per request, so the same answer can be given
    // any number of times.
    on(path, [response = std::move(response)](const FakeHttpRequest&) { return response; });
}

void FakeHttpServer::on(const std::string& path, FakeHttpHandler handler) {
    const std::lock_guard lock(state_->mutex);
    // A second call for the same path replaces the handler; a request that has already copied the
    // old one still gets its answer.
    state_->routes[path] = std::move(handler);
}

std::vector<FakeHttpRequest> FakeHttpServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    // Returns a copy made under the lock, as workers may append meanwhile.
    return state_->requests;
}

std::size_t FakeHttpServer::connections() const {
    const std::lock_guard lock(state_->mutex);
    return state_->connections;
}

}  // namespace vc::test
