#pragma once

#include "net/chat_records.h"
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vc::chat {

// The chat lines shown, oldest first, with the user's filters and highlights applied as they arrive.
class MessageList {
public:
    using Queue = std::deque<net::ChatMessage>;

    // Filters, numbers, highlights and appends the message, then drops the oldest beyond max_messages. False when
    // a filter refused it; a refused message is only counted.
    bool push(net::ChatMessage message, const settings::Settings& settings);

    // Recomputes every highlight flag for changed settings; every cached layout goes with it, since the
    // highlighted words are part of the layout.
    void rehighlight(const settings::Settings& settings);

    // Keeps, in order, only the messages for which keep is true. The counters stay as they are: sequence
    // numbers are never reused.
    template <class Predicate>
    std::size_t retain(Predicate keep) {
        return std::erase_if(queue_, [&](const net::ChatMessage& message) { return !keep(message); });
    }

    // Drops the oldest messages until at most count remain.
    void trim_to(std::size_t count);

    std::size_t size() const { return queue_.size(); }
    bool empty() const { return queue_.empty(); }
    net::ChatMessage& operator[](std::size_t i) { return queue_[i]; }
    const net::ChatMessage& operator[](std::size_t i) const { return queue_[i]; }
    Queue::iterator begin() { return queue_.begin(); }
    Queue::iterator end() { return queue_.end(); }
    Queue::const_iterator begin() const { return queue_.begin(); }
    Queue::const_iterator end() const { return queue_.end(); }

    // The sequence number the next appended message gets; the first is 1.
    std::uint64_t next_seq() const { return next_seq_; }
    // Messages refused by a filter since the start.
    std::uint64_t filtered() const { return filtered_; }

private:
    Queue queue_;
    std::uint64_t next_seq_ = 1;
    std::uint64_t filtered_ = 0;
};

enum class FilterReason : std::uint8_t { User, Bot, Command };

// Why the settings hide the message: a blocked user, a bot (with hide_bots) or a chat command (with
// hide_commands). The program's own lines are never hidden.
std::optional<FilterReason> filter_reason(const net::ChatMessage& message, const settings::Settings& settings);

// Whether a user list names the user. Entries are compared trimmed, without leading '@'s and in lower case, so
// " @SomeUser " names someuser; an entry that is empty after that names nobody.
bool user_list_contains(std::span<const std::string> entries, std::string_view login_lc, std::string_view name_lc);

// The terms that highlight a message, normalised, without duplicates, in order: the channel names (with
// highlight_mentions), then the highlight words.
std::vector<std::string> highlight_terms(const settings::Settings& settings);

// Whether the lower-cased text of a chat message holds one of the terms as a whole word.
bool is_highlighted(const net::ChatMessage& message, std::span<const std::string> terms);

// Whether needle occurs in haystack (exact bytes) with no letter or digit of any script directly before or after
// it, so "ana" is found in "(ana)!" but neither in "banana" nor in "anaïs".
bool contains_word(std::string_view haystack, std::string_view needle);

// The text a message reads as: its text parts and emote names, joined with nothing between them.
std::string message_plain_text(const net::ChatMessage& message);

}  // namespace vc::chat
