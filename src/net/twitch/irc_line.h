#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of the Twitch chat service: IRC with IRCv3 message tags. The parser knows nothing of Twitch; which
// tags and commands matter is the classifier's business.
namespace vc::net::twitch {

struct IrcTag {
    std::string key;    // as written
    std::string value;  // unescaped
    friend bool operator==(const IrcTag&, const IrcTag&) = default;
};

struct IrcLine {
    std::vector<IrcTag> tags;         // in line order, duplicates kept
    std::string prefix;               // without the ':'; "" when the line has none
    std::string command;              // as written, possibly empty
    std::vector<std::string> params;  // the last may hold blanks when it was written after " :"
    friend bool operator==(const IrcLine&, const IrcLine&) = default;
};

// Nothing for a line that is empty once trailing CR and LF are gone, or whose tag section has no blank after it.
// Any other text parses; text that is not IRC at all gives a line whose command is its first word.
std::optional<IrcLine> parse_irc_line(std::string_view line);

// The value of the first tag whose key matches exactly; nothing when no tag has that key.
std::optional<std::string_view> find_tag(const IrcLine& line, std::string_view key);

}  // namespace vc::net::twitch
