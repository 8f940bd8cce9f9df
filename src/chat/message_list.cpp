/*
 * Decides which chat messages are kept and which are highlighted. push asks filter_reason first; a
 * message that passes is numbered, checked against the terms built from the settings, appended,
 * and the queue is trimmed at its front. Matching works on lower-cased text: user lists compare
 * whole names, highlights look for whole words. The terms are not stored, so after a settings
 * change the queued messages keep their old flags until rehighlight runs, which does not filter
 * them again.
 */
#include "chat/message_list.h"

#include "chat/terms.h"
#include "unicode/case.h"
#include "unicode/properties.h"
#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace vc::chat {

namespace {

std::string_view without_leading_at(std::string_view s) {
    const std::size_t first = s.find_first_not_of('@');
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

}  // namespace

bool MessageList::push(net::ChatMessage message, const settings::Settings& settings) {
    if (filter_reason(message, settings)) {
        ++filtered_;
        return false;
    }
    // Numbered only after the filter, so a refused message uses up no sequence number.
    message.seq = next_seq_++;
    message.highlighted = is_highlighted(message, highlight_terms(settings));
    queue_.push_back(std::move(message));
    // Trimming follows the append, so with a limit of 0 the new message goes too, though push
    // still returns true.
    trim_to(static_cast<std::size_t>(settings.max_messages));
    return true;
}

void MessageList::rehighlight(const settings::Settings& settings) {
    const std::vector<std::string> terms = highlight_terms(settings);
    for (net::ChatMessage& message : queue_) {
        message.highlighted = is_highlighted(message, terms);
        message.layout.reset();
    }
}

void MessageList::trim_to(std::size_t count) {
    while (queue_.size() > count) queue_.pop_front();
}

std::optional<FilterReason> filter_reason(const net::ChatMessage& message, const settings::Settings& settings) {
    if (message.platform == net::kPlatformSystem) return std::nullopt;
    const std::string login_lc = unicode::to_lower(message.login);
    const std::string name_lc = unicode::to_lower(message.name);
    if (user_list_contains(settings.blocked_users, login_lc, name_lc)) return FilterReason::User;
    if (settings.hide_bots && user_list_contains(settings.bots, login_lc, name_lc)) return FilterReason::Bot;
    // White space before the '!' makes no difference: "  !uptime" is refused, while "hey !uptime"
    // is not.
    if (settings.hide_commands && unicode::trim_start(message_plain_text(message)).starts_with('!')) {
        return FilterReason::Command;
    }
    return std::nullopt;
}

bool user_list_contains(std::span<const std::string> entries, std::string_view login_lc, std::string_view name_lc) {
    return std::ranges::any_of(entries, [&](const std::string& entry) {
        // Compared without lowering a copy of every entry for every message.
        const std::string_view user = without_leading_at(unicode::trim(entry));
        // An entry such as "@" is empty by now; without this check it could match a message whose
        // login or name is empty.
        return !user.empty() && (unicode::lowers_to(user, login_lc) || unicode::lowers_to(user, name_lc));
    });
}

std::vector<std::string> highlight_terms(const settings::Settings& settings) {
    std::vector<std::string> terms;
    const auto add = [&](std::string term) {
        if (!term.empty() && std::ranges::find(terms, term) == terms.end()) terms.push_back(std::move(term));
    };
    if (settings.highlight_mentions) {
        // The '@'s go before normalize_term trims, as they are stored.
        add(normalize_term(without_leading_at(settings.twitch_channel)));
        add(normalize_term(without_leading_at(settings.kick_channel)));
        // Only a handle names the channel; an id, a video or a URL is nothing anyone types in chat.
        const std::string_view youtube = unicode::trim(settings.youtube_channel);
        // "@Some" adds "some"; "@some/live" is left out because of the slash.
        if (youtube.starts_with('@') && !youtube.contains('/')) add(normalize_term(youtube.substr(1)));
    }
    for (const std::string& word : settings.highlight_words) add(normalize_term(word));
    return terms;
}

bool is_highlighted(const net::ChatMessage& message, std::span<const std::string> terms) {
    if (terms.empty() || message.platform == net::kPlatformSystem) return false;
    const std::string text = unicode::to_lower(message_plain_text(message));
    return std::ranges::any_of(terms, [&](const std::string& term) { return contains_word(text, term); });
}

// After a hit that is not a whole word the search restarts one character past the start of that
// hit, since the next hit may overlap it. For "a-a" in "ba-a-a", the hit at 1 fails on the 'b'
// before it, the search goes on from 2 and the hit at 3 succeeds.
bool contains_word(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return false;
    std::size_t step = 0;
    unicode::decode_next(needle, step);
    for (std::size_t start = 0;;) {
        const std::size_t at = haystack.find(needle, start);
        if (at == std::string_view::npos) return false;
        // Invalid bytes read as U+FFFD, which is no word character, and neither walk leaves the haystack.
        std::size_t before = at;
        const bool left_clear = at == 0 || !unicode::is_alphanumeric(unicode::decode_prev(haystack, before));
        std::size_t after = at + needle.size();
        const bool right_clear =
            after == haystack.size() || !unicode::is_alphanumeric(unicode::decode_next(haystack, after));
        if (left_clear && right_clear) return true;
        start = at + step;
    }
}

// Word limits depend on the spaces inside the text parts: "hi" followed by an emote "Wave" reads
// "hiWave", in which contains_word finds no "hi".
std::string message_plain_text(const net::ChatMessage& message) {
    std::string text;
    for (const net::MessagePart& part : message.parts) {
        if (const auto* t = std::get_if<net::TextPart>(&part)) {
            text += t->text;
        } else {
            text += std::get<net::EmotePart>(part).name;
        }
    }
    return text;
}

}  // namespace vc::chat
