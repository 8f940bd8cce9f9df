#pragma once

#include "panel/page_context.h"

#include <cstddef>
#include <string>
#include <vector>

// The filter page: highlighted mentions and words, hidden bots, commands and users, and how much was filtered.
namespace vc::panel {

// Most highlight words kept; the add row goes away at this count.
inline constexpr std::size_t kMaxHighlightWords = 50;

PageFlags draw_filter_page(PageContext& page);

// Adds each comma-separated piece of `typed`, normalised as highlight terms are, that is not empty and not listed
// yet, while fewer than the most words are listed; empties `typed`. Returns whether a word was added.
bool add_highlight_words(std::vector<std::string>& words, std::string& typed);

// Adds the typed name trimmed, without leading '@' and lower-cased, unless it is empty or listed already; empties
// `typed`. Returns whether a name was added.
bool add_name(std::vector<std::string>& names, std::string& typed);

}  // namespace vc::panel
