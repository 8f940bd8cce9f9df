/*
 * Plays the server side of a chat login and then passes lines to the logged-in program.
 * accept_login has to succeed first: it stores the connection, nick and channel, and the other
 * calls use that connection without checking it. Incoming text is read one frame at a time, on the
 * caller's thread, so PINGs wait until answer_pings is called.
 */
#include "fake_twitch_chat.h"

#include <string_view>
#include <vector>

namespace vc::bench {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kHost = "irc-ws.chat.twitch.tv";

// Separators go only between lines; the last one gets none.
std::string joined(std::span<const std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

// The caller has already checked that the line starts with the prefix.
std::string after(std::string_view line, std::string_view prefix) { return std::string(line.substr(prefix.size())); }

test::FakeWsServerOptions server_options() {
    test::FakeWsServerOptions options;
    options.tls = true;
    options.cert_names = {std::string(kHost)};
    // Binding a port this low works because isolate_network ran earlier and this process is root
    // in its own network namespace.
    options.port = 443;
    return options;
}

}  // namespace

FakeTwitchChat::FakeTwitchChat() : server_(server_options()) {}

// Treats a whole frame as one line. A timeout, a frame that is not text and an empty text all come
// back as an empty string.
std::string FakeTwitchChat::next_line(std::chrono::milliseconds limit) {
    const auto frame = connection_->read_frame(limit);
    if (!frame || frame->opcode != test::ws_op::text) return {};
    std::string_view text = frame->payload;
    while (text.ends_with("\r\n")) text.remove_suffix(2);
    return std::string(text);
}

// The limit covers connecting and logging in together: with 20 s given and a connection after 3 s,
// about 17 s are left for the JOIN. The replies follow whatever the program sends, and other lines
// are skipped.
std::string FakeTwitchChat::accept_login(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    connection_ = server_.next_connection(limit);
    if (!connection_) return "the program did not connect to the chat service";
    while (channel_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return "the program connected but never joined a channel";
        const std::string line = next_line(left);
        // Grants exactly the capabilities asked for by echoing the list back.
        if (line.starts_with("CAP REQ :")) {
            send_lines(std::vector<std::string>{":tmi.twitch.tv CAP * ACK :" + after(line, "CAP REQ :")});
        } else if (line.starts_with("NICK ")) {
            // The nick has to arrive before the JOIN, because the replies after the loop are built
            // from it.
            nick_ = after(line, "NICK ");
            const std::string to = " " + nick_ + " :";
            send_lines(std::vector<std::string>{
                ":tmi.twitch.tv 001" + to + "Welcome, GLHF!", ":tmi.twitch.tv 002" + to + "Your host is tmi.twitch.tv",
                ":tmi.twitch.tv 003" + to + "This server is rather new", ":tmi.twitch.tv 004" + to + "-",
                ":tmi.twitch.tv 375" + to + "-", ":tmi.twitch.tv 372" + to + "You are in a maze of twisty passages.",
                ":tmi.twitch.tv 376" + to + ">"});
        } else if (line.starts_with("JOIN #")) {
            // A non-empty channel name is what ends the loop.
            channel_ = after(line, "JOIN #");
        }
    }
    // No ROOMSTATE with a room id: that would start the lookups of the third-party emote services, which are not
    // served here.
    const std::string user = nick_ + "!" + nick_ + "@" + nick_ + ".tmi.twitch.tv";
    const std::string at = ".tmi.twitch.tv ";
    // The JOIN echo and a name list holding only the program's own nick complete the join.
    if (!send_lines(std::vector<std::string>{
            ":" + user + " JOIN #" + channel_, ":" + nick_ + at + "353 " + nick_ + " = #" + channel_ + " :" + nick_,
            ":" + nick_ + at + "366 " + nick_ + " #" + channel_ + " :End of /NAMES list"})) {
        return "the program went away during the login";
    }
    return {};
}

bool FakeTwitchChat::send_lines(std::span<const std::string> lines) { return connection_->send_text(joined(lines)); }

void FakeTwitchChat::answer_pings() {
    // Stops once nothing has come in for 1 ms. The text after PING is returned unchanged, so "PING
    // :x" gets "PONG :x".
    for (std::string line = next_line(1ms); !line.empty(); line = next_line(1ms)) {
        if (line.starts_with("PING")) send_lines(std::vector<std::string>{"PONG" + after(line, "PING")});
    }
}

}  // namespace vc::bench
