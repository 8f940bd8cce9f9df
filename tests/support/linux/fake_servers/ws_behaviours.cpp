/*
 * Plays scripted WebSocket behaviours, chosen by the target a client named in its upgrade request.
 * A loop takes upgraded connections from the server and gives each one a thread, on which a Player
 * sends its scripted frames and then, unless the script was a close, echoes text. The stop flag is
 * shared by the loop and the players, which look at it between short waits, so setting it winds
 * them all down.
 */
#include "support/linux/fake_servers/ws_behaviours.h"

#include "support/fake_servers_script.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vc::test {
namespace {

namespace script = fake_script;
using namespace std::chrono_literals;
using Clock = LoopbackClock;

// How often a waiting connection looks at the stop flag.
constexpr auto kPoll = 100ms;
// How long the server waits for an answer the client owes it.
constexpr auto kAnswerLimit = 5s;

// For "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives "/a". A line without a
// space comes back whole, because npos + 1 wraps to 0.
std::string target_of(const WsUpgradeRequest& request) {
    const std::string& line = request.request_line;  // "GET <target> HTTP/1.1"
    const std::size_t start = line.find(' ') + 1;
    return line.substr(start, line.find(' ', start) - start);
}

class Player {
public:
    Player(FakeWsConnection& connection, const std::atomic<bool>& stop) : c_(connection), stop_(stop) {}

    // Each step runs only if the one before it succeeded, so a lost client or a stop during a
    // pause ends the script. An unknown target matches no branch and the connection drops at once.
    void play(std::string_view target) {
        if (target == script::kWsEcho) {
            echo();
        } else if (target == script::kWsPartialFrame) {
            const std::string frame = ws_frame(ws_op::text, script::kWsPartialMessage);
            if (c_.send_raw(std::string_view(frame).substr(0, script::kWsPartialCut)) && pause(script::kWsPause) &&
                c_.send_raw(std::string_view(frame).substr(script::kWsPartialCut))) {
                echo();
            }
        } else if (target == script::kWsFragments) {
            const std::string_view message = script::kWsPartialMessage;
            // Two real frames, the first without the final bit, whereas the partial-frame case
            // above cuts the bytes of a single frame.
            if (c_.send_raw(ws_frame(ws_op::text, message.substr(0, script::kWsPartialCut), false)) &&
                pause(script::kWsPause) &&
                c_.send_raw(ws_frame(ws_op::continuation, message.substr(script::kWsPartialCut)))) {
                echo();
            }
        } else if (target == script::kWsPing) {
            if (!c_.send_ping(script::kWsPingPayload)) return;
            const auto pong = next_frame(ws_op::pong);
            if (c_.send_text(pong ? "pong:" + pong->payload : "no pong")) echo();
        } else if (target == script::kWsClose) {
            const std::uint16_t code = script::kWsCloseCode;
            // The close code goes first, high byte before low: 1000 would be 0x03 0xE8, then the
            // reason text.
            const std::string payload = std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)} +
                                        std::string(script::kWsCloseReason);
            if (c_.send_raw(ws_frame(ws_op::close, payload))) next_frame(ws_op::close);
        }
    }

private:
    // Until the client goes or the server stops.
    void echo() {
        // Frames other than text and close, a ping for instance, are read and dropped without an
        // answer.
        while (auto frame = next_frame()) {
            if (frame->opcode == ws_op::text) {
                if (!c_.send_text(frame->payload)) return;
            } else if (frame->opcode == ws_op::close) {
                c_.send_raw(ws_frame(ws_op::close, frame->payload));
                return;
            }
        }
    }

    // The client's next frame; nothing once it is gone or the server stops.
    std::optional<WsClientFrame> next_frame() {
        // read_frame() also returns nothing on a mere time-out, so only ended() and the stop flag
        // can end the wait.
        while (!stop_.load() && !c_.ended()) {
            if (auto frame = c_.read_frame(kPoll)) return frame;
        }
        return std::nullopt;
    }

    // The client's next frame of that kind within kAnswerLimit, other frames passed over.
    std::optional<WsClientFrame> next_frame(std::uint8_t opcode) {
        const auto deadline = Clock::now() + kAnswerLimit;
        while (Clock::now() < deadline) {
            auto frame = next_frame();
            if (!frame || frame->opcode == opcode) return frame;
        }
        return std::nullopt;
    }

    // Sleeps at most 10 ms at a time so that a stop is noticed soon; false means stopped, and the
    // caller then sends nothing more.
    bool pause(std::chrono::milliseconds how_long) const {
        const auto end = Clock::now() + how_long;
        while (Clock::now() < end) {
            if (stop_.load()) return false;
            std::this_thread::sleep_for(std::min<Clock::duration>(10ms, end - Clock::now()));
        }
        return true;
    }

    // Only a reference: the shared pointer captured by the thread's lambda keeps the connection
    // alive while play() runs.
    FakeWsConnection& c_;
    const std::atomic<bool>& stop_;
};

}  // namespace

void serve_ws_script(FakeWsServer& server, const std::atomic<bool>& stop) {
    std::vector<std::thread> players;
    while (!stop.load()) {
        std::shared_ptr<FakeWsConnection> connection = server.next_connection(kPoll);
        if (!connection) continue;
        // The connection drops when its player is done with it.
        players.emplace_back([connection, &stop] { Player(*connection, stop).play(target_of(connection->request())); });
    }
    // The threads refer to the caller's stop flag, and destroying a joinable std::thread ends the
    // program, so all are joined before the return.
    for (std::thread& player : players) player.join();
}

}  // namespace vc::test
