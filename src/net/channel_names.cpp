#include "net/channel_names.h"

#include "unicode/case.h"
#include "unicode/white_space.h"

#include <algorithm>

namespace vc::net {
namespace {

// The part after the last "<domain>/", or all of text when the domain does not occur.
std::string_view after_site(std::string_view text, std::string_view domain_slash) {
    const std::size_t at = text.rfind(domain_slash);
    return at == std::string_view::npos ? text : text.substr(at + domain_slash.size());
}

std::string_view skip_leading(std::string_view text, char c) {
    const std::size_t first = text.find_first_not_of(c);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// The name ends where a path, a query or a second word would begin.
std::string_view cut_name(std::string_view text) { return text.substr(0, text.find_first_of(" /?")); }

}  // namespace

std::string normalize_twitch_channel(std::string_view text) {
    std::string_view name = after_site(unicode::trim(text), "twitch.tv/");
    name = skip_leading(skip_leading(name, '#'), '@');
    std::string lower = unicode::to_lower(cut_name(name));
    std::erase_if(lower, [](char c) { return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_'); });
    return lower;
}

std::string normalize_kick_channel(std::string_view text) {
    const std::string_view name = skip_leading(after_site(unicode::trim(text), "kick.com/"), '@');
    return unicode::to_lower(cut_name(name));
}

}  // namespace vc::net
