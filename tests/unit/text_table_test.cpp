/*
 * Checks the TEXTS table, whose rows hold a key with a German and an English text, and the
 * functions that use it, lookup_text and fill_placeholder. Some tests walk the whole table for the
 * form of its keys, encoding, typography and placeholders, others pin chosen rows, their order and
 * their wording. The last ones combine lookup and filling the way a caller would. The local UTF-8
 * checker has its own test, since one that accepted everything would let broken rows through.
 */
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vc::texts {
namespace {

// Counts hits that do not overlap: the search goes on behind each hit, so "{}{}" holds "{}" twice.
// The needle must not be empty, or the position would never advance and the loop would not end.
std::size_t count_of(std::string_view text, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
}

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte decides the length of the sequence and gives the top bits of the code
        // point; each byte after it adds six more.
        std::size_t len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // C0 and C1 are left out of this range because they could only begin overlong
            // spellings of ASCII: C0 AF would be a second way to write the slash, 2F.
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // Leads from F5 on are refused below, as they would start beyond U+10FFFF.
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        // Has to come before the loop, which reads len - 1 bytes ahead. A text that ends in a lone
        // C3 stops here and is not read past its end.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            // Bytes after the lead must have the form 10xxxxxx, that is 80 to BF.
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The lead byte alone does not rule out these cases. E0 80 AF adds up to 2F, which is
        // below 0x800 and so too long a form; F4 90 80 80 adds up to 0x110000, just above the last
        // code point.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF) return false;
        // ED A0 80 adds up to 0xD800, the first surrogate.
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

TEST(TextTableUtf8Check, RejectsBrokenSequences) {
    EXPECT_TRUE(valid_utf8("Grösse – “x” …"));
    // Each sample breaks a different rule: cut short, overlong in two bytes, overlong in three,
    // surrogate, above the range, and a continuation byte without a lead.
    for (std::string_view bad : {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80"}) {
        // Printed with escapes, so that the broken bytes stay readable in the failure message.
        EXPECT_FALSE(valid_utf8(bad)) << testing::PrintToString(std::string(bad));
    }
}

TEST(TextTable, KeysAreUniqueDottedLowerCaseAscii) {
    std::set<std::string_view> seen;
    for (const TextRow& row : TEXTS) {
        const std::string_view k = row.key;
        EXPECT_TRUE(seen.insert(k).second) << "duplicate key " << k;
        // An assert, not an expect: front() and back() below are undefined on an empty view.
        ASSERT_FALSE(k.empty());
        EXPECT_TRUE(std::ranges::all_of(k, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        })) << k;
        EXPECT_NE(k.front(), '.') << k;
        EXPECT_NE(k.back(), '.') << k;
        EXPECT_EQ(k.find(".."), std::string_view::npos) << k;
    }
    EXPECT_EQ(seen.size(), TEXTS.size());
}

TEST(TextTable, RowsStandInTheirFixedOrder) {
    // Sample rows spread over the table. A row added or removed shifts the anchors behind it, so
    // the first failing one narrows down the place: a new row right after index 11 leaves
    // "footer.overlay" alone but moves "status.off" from 42 to 43.
    const struct {
        std::size_t index;
        std::string_view key;
    } anchors[] = {
        {0, "app"},
        {1, "tab.connection"},
        {11, "footer.overlay"},
        {42, "status.off"},
        {133, "hint.overlay"},
        {142, "tray.overlay.start"},
        {197, "upd.err.offline"},
        {207, "whatsnew.ok"},
    };
    for (const auto& a : anchors) EXPECT_EQ(TEXTS[a.index].key, a.key) << "row " << a.index;
}

// The tab bar and the page pills are built from these families, in this order.
TEST(TextTable, TabAndPageFamiliesAreCompleteAndOrdered) {
    // Collects the matching keys in table order, so that one comparison covers missing keys, extra
    // keys and their sequence. A fourth "tab." row fails it as well.
    const auto family = [](std::string_view prefix) {
        std::vector<std::string_view> keys;
        for (const TextRow& row : TEXTS) {
            if (row.key.starts_with(prefix)) keys.push_back(row.key);
        }
        return keys;
    };
    EXPECT_EQ(family("tab."), (std::vector<std::string_view>{"tab.connection", "tab.chat", "tab.settings"}));
    EXPECT_EQ(family("sub."), (std::vector<std::string_view>{"sub.overlay", "sub.design", "sub.filter", "sub.updates",
                                                             "sub.help", "sub.donate", "sub.info"}));
}

TEST(TextTable, EveryTextIsNonEmptyValidUtf8) {
    for (const TextRow& row : TEXTS) {
        for (const auto& [lang, text] : {std::pair{"de", row.de}, std::pair{"en", row.en}}) {
            EXPECT_FALSE(text.empty()) << row.key << " " << lang;
            EXPECT_TRUE(valid_utf8(text)) << row.key << " " << lang;
        }
    }
}

// Typographic characters only: no "..." for the ellipsis and no straight double quotes.
TEST(TextTable, TextsUseTypographicCharacters) {
    for (const TextRow& row : TEXTS) {
        for (std::string_view text : {row.de, row.en}) {
            EXPECT_EQ(text.find("..."), std::string_view::npos) << row.key << ": " << text;
            EXPECT_EQ(text.find('"'), std::string_view::npos) << row.key << ": " << text;
        }
    }
}

TEST(TextTable, OnlyTheFourValueRowsHaveOnePlaceholder) {
    const std::set<std::string_view> with_value = {"hl.mentions.hint", "hint.overlay", "upd.ready.toast",
                                                   "dlg.failed.text"};
    for (const TextRow& row : TEXTS) {
        // Applied to each language separately, so a translation that lost its marker fails even
        // when the other one is right.
        const std::size_t expected = with_value.contains(row.key) ? 1 : 0;
        for (std::string_view text : {row.de, row.en}) {
            // A formatted marker such as "{0}" counts as no pair here, but is caught by the single
            // brace counts below.
            EXPECT_EQ(count_of(text, "{}"), expected) << row.key << ": " << text;
            // A lone brace would be a mistyped placeholder.
            EXPECT_EQ(count_of(text, "{"), expected) << row.key << ": " << text;
            EXPECT_EQ(count_of(text, "}"), expected) << row.key << ": " << text;
        }
    }
}

TEST(TextTable, FixedTextsReadExactly) {
    // Uses the table's own row type, so the order is key, German, English. Changing one of these
    // texts in the table means changing it here too.
    const TextRow expected[] = {
        {"app", "VESKORA Chat", "VESKORA Chat"},
        {"status.connecting", "Verbinde …", "Connecting …"},
        {"status.offline", "Nicht live", "Not live"},
        {"theme.err.large", "Datei zu gross – keine Theme-Datei", "File too large – not a theme file"},
        {"theme.builtin", "Vorlagen bleiben unverändert. «Duplizieren» macht eine Kopie zum Bearbeiten.",
         "Templates stay as they are. «Duplicate» makes a copy you can edit."},
        {"hl.mentions.hint", "Nachrichten mit «@{}» erscheinen in der Hervorhebungsfarbe.",
         "Messages with “@{}” appear in the highlight colour."},
        {"hint.overlay", "Overlay aktiv – {} öffnet die Einstellungen", "Overlay on – {} opens the settings"},
        {"hotkey.same", "Gleiches Kürzel wie «Einstellungen öffnen»", "Same hotkey as «Open settings»"},
        {"hk.settings", "Einstellungen öffnen", "Open settings"},
        {"twitch.placeholder", "Kanalname, z. B. veskora", "Channel name, e.g. veskora"},
        {"tray.settings", "Einstellungen …", "Settings …"},
        {"newmsgs", "Neue Nachrichten ↓", "New messages ↓"},
        {"window.info",
         "Leiste ziehen verschiebt, Ränder und Ecken ändern die Grösse, Doppelklick auf die Leiste maximiert.",
         "Drag the bar to move, drag edges and corners to resize, double-click the bar to maximize."},
        {"upd.ready.toast", "Update auf Version {} wird beim Beenden installiert",
         "Update to version {} will be installed when you quit"},
        {"dlg.failed.text",
         "Version {} konnte nicht installiert werden. Deine bisherige Version läuft weiter. Klappt es wieder nicht, "
         "hilft dir der Support auf Discord.",
         "Version {} could not be installed. Your current version keeps running. If it fails again, the support on "
         "Discord will help you."},
        {"dlg.close", "Schliessen", "Close"},
        {"whatsnew.more", "… und mehr im Versionsverlauf", "… and more in the changelog"},
    };
    for (const TextRow& row : expected) {
        // The flag is true for German and false for English.
        EXPECT_EQ(lookup_text(true, row.key), row.de) << row.key;
        EXPECT_EQ(lookup_text(false, row.key), row.en) << row.key;
    }
}

TEST(LookupText, MissingKeysShowAQuestionMark) {
    // Near misses of real keys must not match: prefixes, extensions, other case, blanks.
    for (std::string_view key : {"", "no.such.key", "status", "status.off.", "Status.off", "status.off ", "APP"}) {
        EXPECT_EQ(lookup_text(true, key), "?") << '"' << key << '"';
        EXPECT_EQ(lookup_text(false, key), "?") << '"' << key << '"';
    }
}

TEST(LookupText, FlagPicksTheLanguageAndPointsIntoTheTable) {
    EXPECT_EQ(lookup_text(true, "status.off"), "Nicht verbunden");
    EXPECT_EQ(lookup_text(false, "status.off"), "Not connected");
    // Every row is reachable, including the last one searched.
    for (const TextRow& row : TEXTS) {
        // Compares addresses, not contents: the returned view must refer to the table's own text,
        // so callers have no copy whose lifetime they need to mind.
        EXPECT_EQ(lookup_text(true, row.key).data(), row.de.data()) << row.key;
        EXPECT_EQ(lookup_text(false, row.key).data(), row.en.data()) << row.key;
    }
}

TEST(FillPlaceholder, ReplacesEveryMarkerWithThePlainValue) {
    const struct {
        std::string_view text;
        std::string_view value;
        std::string_view expected;
    } cases[] = {
        {"Overlay on – {} opens the settings", "Ctrl+Shift+V", "Overlay on – Ctrl+Shift+V opens the settings"},
        {"{}", "x", "x"},
        {"{}{} and {}", "ab", "abab and ab"},
        {"no marker here", "x", "no marker here"},
        {"", "x", ""},
        {"v{}!", "", "v!"},
        // A value that itself holds a marker is inserted as it is and not replaced again.
        {"[{}]", "{}", "[{}]"},
        {"a{}b{}c", "{}x", "a{}xb{}xc"},
        // Only the exact pair counts.
        {"{ } { }} {{}", "x", "{ } { }} {x"},
        // No escaping or formatting of the value.
        {"@{}", "%s {0} \\n «ä»", "@%s {0} \\n «ä»"},
    };
    for (const auto& c : cases) {
        // Searching has to go on behind the inserted value. With "a{}b{}c" and "{}x" a search from
        // the old position would find the marker just inserted again and again. In "{{}" the first
        // brace stays and the pair after it is replaced, giving "{x".
        EXPECT_EQ(fill_placeholder(c.text, c.value), c.expected) << c.text << " <- " << c.value;
    }
}

TEST(FillPlaceholder, FillsTheTableTexts) {
    EXPECT_EQ(fill_placeholder(lookup_text(false, "hint.overlay"), "Ctrl+Shift+V"),
              "Overlay on – Ctrl+Shift+V opens the settings");
    // Here the value is a table text too, so hint.tray has to read well in the middle of this
    // sentence.
    EXPECT_EQ(fill_placeholder(lookup_text(true, "hint.overlay"), lookup_text(true, "hint.tray")),
              "Overlay aktiv – das Tray-Symbol öffnet die Einstellungen");
    // The row itself puts the @ before its marker, so hl.channel must come without one.
    EXPECT_EQ(fill_placeholder(lookup_text(true, "hl.mentions.hint"), lookup_text(true, "hl.channel")),
              "Nachrichten mit «@deinkanal» erscheinen in der Hervorhebungsfarbe.");
    EXPECT_EQ(fill_placeholder(lookup_text(false, "upd.ready.toast"), "1.4.0"),
              "Update to version 1.4.0 will be installed when you quit");
}

}  // namespace
}  // namespace vc::texts
