#include "net/twitch/irc_line.h"

#include "unicode/white_space.h"

#include <algorithm>

namespace vc::net::twitch {

namespace {

// What an escaped character stands for: ';', blank, CR and LF for IRCv3's escapes, any other character for itself.
char unescaped(char c) {
    switch (c) {
        case ':':
            return ';';
        case 's':
            return ' ';
        case 'r':
            return '\r';
        case 'n':
            return '\n';
        default:
            return c;
    }
}

// A lone backslash at the end is dropped, so no value is refused.
std::string unescape_tag_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
        } else if (++i < value.size()) {
            out += unescaped(value[i]);
        }
    }
    return out;
}

void parse_tags(std::string_view section, std::vector<IrcTag>& tags) {
    // A Twitch line carries a dozen tags or more; one allocation instead of a growing vector.
    tags.reserve(static_cast<std::size_t>(std::ranges::count(section, ';')) + 1);
    // Empty pieces count, a trailing one included: "a=1;" is two tags.
    while (true) {
        const std::size_t semicolon = section.find(';');
        const std::string_view piece = section.substr(0, semicolon);
        const std::size_t equals = piece.find('=');
        IrcTag& tag = tags.emplace_back();
        tag.key.assign(piece.substr(0, equals));
        if (equals != std::string_view::npos) {
            const std::string_view value = piece.substr(equals + 1);
            if (value.find('\\') == std::string_view::npos) {
                tag.value.assign(value);
            } else {
                tag.value = unescape_tag_value(value);
            }
        }
        if (semicolon == std::string_view::npos) return;
        section.remove_prefix(semicolon + 1);
    }
}

// The text up to the next blank, and moves `rest` past that blank (to the end when there is none).
std::string_view take_word(std::string_view& rest) {
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    return word;
}

}  // namespace

std::optional<IrcLine> parse_irc_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) return std::nullopt;

    IrcLine out;
    std::string_view rest = line;
    if (rest.front() == '@') {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        parse_tags(rest.substr(1, blank - 1), out.tags);
        rest = unicode::trim_start(rest.substr(blank + 1));
    }
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        out.prefix.assign(take_word(rest));
        rest = unicode::trim_start(rest);
    }
    out.command.assign(take_word(rest));
    while (true) {
        rest = unicode::trim_start(rest);
        if (rest.empty()) break;
        if (rest.front() == ':') {
            out.params.emplace_back(rest.substr(1));
            break;
        }
        out.params.emplace_back(take_word(rest));
    }
    return out;
}

std::optional<std::string_view> find_tag(const IrcLine& line, std::string_view key) {
    for (const IrcTag& tag : line.tags) {
        if (tag.key == key) return tag.value;
    }
    return std::nullopt;
}

}  // namespace vc::net::twitch
