/*
 * Draws the filter page and edits the settings behind it in place. Each control writes straight
 * into app.settings and raises a flag in PageFlags, and the flags of both halves are merged for
 * the caller, which learns from them what kind of change was made. Text being typed lives in the
 * panel state between frames and reaches a list only on submit, through add_highlight_words or
 * add_name, which normalise it and refuse duplicates.
 */
#include "panel/filter_page.h"

#include "chat/terms.h"
#include "panel/divider.h"
#include "panel/field_row.h"
#include "texts/text_table.h"
#include "ui/choices.h"
#include "ui/color_field.h"
#include "ui/text_blocks.h"
#include "ui/toggle.h"
#include "unicode/case.h"
#include "unicode/white_space.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vc::panel {
namespace {

// Compares exactly, so callers must pass the entry in the normalised form in which the list keeps
// it.
bool listed(const std::vector<std::string>& list, std::string_view entry) {
    return std::ranges::find(list, entry) != list.end();
}

// A pressed chip takes its entry out of the list.
bool removable_list(PageContext& page, std::vector<std::string>& list) {
    const std::optional<std::size_t> pressed = ui::chip_list(page.ui, list);
    if (!pressed) return false;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*pressed));
    return true;
}

// `changed` is only ever raised here, so a caller can pass a flag that an earlier control has
// already set.
void list_or_none(PageContext& page, std::vector<std::string>& list, std::string_view none_key, bool& changed) {
    if (list.empty()) {
        ui::paragraph(page.ui, page.text(none_key), true);
    } else {
        changed |= removable_list(page, list);
    }
}

// Typing alone reports nothing; only Enter or the button does.
bool add_row(PageContext& page, std::string_view id, std::string& typed, std::string_view placeholder_key) {
    return field_row(page.ui, id, typed, page.text(placeholder_key), page.text("add"), false).submitted;
}

PageFlags highlights(PageContext& page) {
    settings::Settings& settings = page.app.settings;
    PanelState& panel = page.app.panel;
    PageFlags flags;
    ui::section_header(page.ui, page.text("h.highlight"));
    flags.highlight |= ui::toggle(page.ui, page.text("hl.mentions"), settings.highlight_mentions);
    // Until a channel is set, a placeholder text takes its place in the hint.
    const std::string_view channel =
        settings.twitch_channel.empty() ? page.text("hl.channel") : std::string_view(settings.twitch_channel);
    ui::paragraph(page.ui, texts::fill_placeholder(page.text("hl.mentions.hint"), channel), true);
    page.ui.y += 4;

    ui::paragraph(page.ui, page.text("hl.words"), false);
    list_or_none(page, settings.highlight_words, "hl.words.none", flags.highlight);
    // The count is tested first, so at 50 words the row is not drawn at all and comes back once a
    // chip is removed.
    if (settings.highlight_words.size() < kMaxHighlightWords &&
        add_row(page, "addword", panel.new_highlight_word, "hl.placeholder")) {
        flags.highlight |= add_highlight_words(settings.highlight_words, panel.new_highlight_word);
    }
    flags.highlight |= ui::color_field(page.ui, "hlcolor", page.text("hl.color"), settings.highlight_color);
    divider(page.ui);
    return flags;
}

// Taking an entry out only saves: what a filter dropped already cannot come back. Adding one filters at once.
PageFlags hidden(PageContext& page) {
    settings::Settings& settings = page.app.settings;
    PanelState& panel = page.app.panel;
    PageFlags flags;
    ui::section_header(page.ui, page.text("h.bots"));
    flags.filter |= ui::toggle(page.ui, page.text("hidebots"), settings.hide_bots);
    // Turning the switch off hides the list of bots but keeps its entries.
    if (settings.hide_bots) {
        // Removal raises `general` while adding raises `filter`; the blocked users below follow
        // the same split.
        flags.general |= removable_list(page, settings.bots);
        if (add_row(page, "addbot", panel.new_bot, "bot.placeholder")) {
            flags.filter |= add_name(settings.bots, panel.new_bot);
        }
    }

    ui::section_header(page.ui, page.text("h.commands"));
    flags.filter |= ui::toggle(page.ui, page.text("hidecommands"), settings.hide_commands);

    ui::section_header(page.ui, page.text("h.users"));
    list_or_none(page, settings.blocked_users, "users.none", flags.general);
    if (add_row(page, "adduser", panel.new_user, "user.placeholder")) {
        flags.filter |= add_name(settings.blocked_users, panel.new_user);
    }
    return flags;
}

}  // namespace

bool add_highlight_words(std::vector<std::string>& words, std::string& typed) {
    bool added = false;
    std::string_view rest = typed;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string word = chat::normalize_term(rest.substr(0, comma));
        // Tested against the growing list, so a word typed twice is added once. With 49 words
        // listed, two new ones typed as "a,b" add the first and drop the second.
        if (!word.empty() && !listed(words, word) && words.size() < kMaxHighlightWords) {
            words.push_back(word);
            added = true;
        }
        // Without a further comma the piece just handled was the last one, as substr had taken all
        // that was left.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Emptied even when nothing was added, so a duplicate or a word over the limit does not stay
    // in the field.
    typed.clear();
    return added;
}

bool add_name(std::vector<std::string>& names, std::string& typed) {
    std::string_view name = unicode::trim(typed);
    // For a name of nothing but "@" the search returns npos, and min turns that into the full
    // length, leaving an empty name that is refused below. " @Foo" ends up as "foo".
    name.remove_prefix(std::min(name.find_first_not_of('@'), name.size()));
    const std::string lower = unicode::to_lower(name);
    const bool added = !lower.empty() && !listed(names, lower);
    if (added) names.push_back(lower);
    typed.clear();
    return added;
}

PageFlags draw_filter_page(PageContext& page) {
    // Both halves advance the same cursor, so the order of the calls is the order on the page.
    PageFlags flags = highlights(page);
    flags |= hidden(page);
    divider(page.ui);
    ui::paragraph(page.ui, std::string(page.text("filtered")) + ": " + std::to_string(page.app.messages.filtered()),
                  true);
    return flags;
}

}  // namespace vc::panel
