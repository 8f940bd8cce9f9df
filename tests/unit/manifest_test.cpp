/*
 * Tests how an update manifest is read and judged, from the small helpers up to the signature
 * gate. Hex, version and note functions are checked by themselves first; then
 * read_verified_manifest gets manifest texts and must return a release with its update class, or
 * refuse them. Most of those texts come from a builder that starts valid, so a case changes one
 * thing and a refusal can be traced to it. The last test runs verify_manifest on a signed fixture,
 * where the signature is checked as well.
 */
#include "json/value.h"
#include "json/writer.h"
#include "update/hex.h"
#include "support/fixtures.h"
#include "update/manifest.h"
#include "update/manifest_read.h"
#include "update/release.h"
#include "update/release_json.h"
#include "update/release_notes.h"
#include "update/versions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vc::update {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

constexpr std::string_view kBase = "https://updates.example.test/chat";
const std::string kUrl = std::string(kBase) + "/download/veskora-chat-1.4.0-setup.exe";
// 64 digits in mixed case. The reader has to accept both cases and hand the text back unchanged.
const std::string kDigest = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF";

// Values go through the JSON writer, so a backslash or line break in a case reaches the reader as
// part of the string and not as broken JSON.
std::string json_string(std::string_view text) {
    std::string out;
    jsonio::append_quoted(out, text);
    return out;
}

// A string of `count` copies of a two-byte character, so byte and character limits differ.
std::string umlauts(std::size_t count) {
    // umlauts(400) is 800 bytes long, so a limit of 400 that counted bytes would turn it down.
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "\xC3\xA4";
    return text;
}

// A url under kBase padded to exactly `size` bytes.
std::string url_of_size(std::size_t size) {
    std::string url = std::string(kBase) + "/download/setup-";
    // Leaves room for the four bytes of .exe: for 300 the text is filled up to 296. A size shorter
    // than the prefix plus four would cut the prefix off.
    url.resize(size - 4, 'x');
    return url + ".exe";
}

// A manifest object with valid required fields; members are replaced, added or removed by key.
class Manifest {
public:
    Manifest() {
        members_ = {
            {"version", json_string("1.4.0")},
            {"date", json_string("2025-02-01")},
            {"url", json_string(kUrl)},
            {"size", "1048576"},
            {"sha256", json_string(kDigest)},
        };
    }

    // json is stored as it stands, unchecked, which lets a case put in broken or wrongly typed
    // values. A known key keeps its place and is never doubled, so tests for repeated keys write
    // them into the text by hand. The reference returned may point to a temporary, so a chain has
    // to end in text() within the same expression.
    Manifest& with(std::string key, std::string json) {
        for (auto& [k, v] : members_) {
            if (k == key) {
                v = std::move(json);
                return *this;
            }
        }
        members_.emplace_back(std::move(key), std::move(json));
        return *this;
    }

    Manifest& with_text(std::string key, std::string_view text) { return with(std::move(key), json_string(text)); }

    Manifest& without(std::string_view key) {
        std::erase_if(members_, [&](const auto& m) { return m.first == key; });
        return *this;
    }

    std::string text() const {
        std::string out = "{";
        // A length above 1 means a member already follows the brace, so the first one gets no
        // comma. It therefore starts at index 1, where the test for a repeated version inserts its
        // own.
        for (const auto& [k, v] : members_) out += (out.size() > 1 ? ", " : "") + json_string(k) + ": " + v;
        return out + "}";
    }

private:
    std::vector<std::pair<std::string, std::string>> members_;
};

bool accepted(const std::string& manifest) {
    const auto result = read_verified_manifest(manifest, kBase);
    if (!result) {
        // A refused text must give the file error, never the signature one, as no signature is
        // involved at this level.
        EXPECT_EQ(result.error(), UpdateError::file) << manifest;
    }
    return result.has_value();
}

TEST(HexCoding, DecodesTrimmedDigitPairsOfEitherCase) {
    struct Case {
        std::string text;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    // Trimming covers Unicode spaces at both ends, but a blank between pairs is an error. A sign
    // is refused too, although common number parsers would take +1. The literal with the no-break
    // space is split in two because a hex escape runs on over following hex digits, so A0 and 10
    // would merge into one escape.
    const Case cases[] = {
        {"", std::vector<std::uint8_t>{}},
        {"00ff7F", std::vector<std::uint8_t>{0x00, 0xFF, 0x7F}},
        {" \t0aB1\r\n", std::vector<std::uint8_t>{0x0A, 0xB1}},
        {"\xC2\xA0" "10\xE3\x80\x80", std::vector<std::uint8_t>{0x10}},  // no-break and ideographic space
        {"abc", std::nullopt},
        {"0g", std::nullopt},
        {"0a 1b", std::nullopt},
        {"+1", std::nullopt},
        {"\xC3\xA4", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(hex_decode(c.text), c.bytes) << c.text;
}

TEST(HexCoding, EncodesLowerCaseAndDecodesBack) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x09, 0xA0, 0xFF, 0x5C};
    // 0x00 and 0x09 show that a leading zero is kept; without it the pairs would shift when
    // decoded.
    EXPECT_EQ(hex_encode(bytes), "0009a0ff5c");
    EXPECT_EQ(hex_decode(hex_encode(bytes)), bytes);
}

TEST(ParseVersion, ReadsThreeNumbersBeforeAnySuffix) {
    struct Case {
        std::string_view text;
        std::optional<Version> version;
    };
    const Case cases[] = {
        {"1.2.3", Version{1, 2, 3}},
        {"1.2.0-beta", Version{1, 2, 0}},
        {"1.2.0+7.8", Version{1, 2, 0}},
        {"0.0.4294967295", Version{0, 0, 4294967295u}},
        {"01.2.3", Version{1, 2, 3}},
        {"4294967296.0.0", std::nullopt},
        {"1.4", std::nullopt},
        {"1.4.0.1", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.", std::nullopt},
        {"v1.4.0", std::nullopt},
        {" 1.4.0", std::nullopt},
        {"1.+4.0", std::nullopt},
        {"1.-4.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.version) << c.text;
}

TEST(IsNewerVersion, ComparesNumbersInOrderAgainstTheRunningVersion) {
    // The running version is not passed in. These results fit 1.3.0, which itself is not newer
    // while 1.3.1 is, so the cases have to move along with it. 1.10.0 counts as newer because 10
    // is compared with 3 as a number; as text it would sort lower. Texts that do not parse are
    // never newer.
    const std::pair<std::string_view, bool> cases[] = {
        {"1.3.1", true},  {"1.4.0", true},   {"2.0.0", true},  {"1.10.0", true}, {"1.3.0", false},
        {"1.2.9", false}, {"0.99.99", false}, {"1.3.0-rc2", false}, {"1.3", false},  {"latest", false},
    };
    for (const auto& [text, newer] : cases) EXPECT_EQ(is_newer_version(text), newer) << text;
}

TEST(NormalizeNotes, TrimsBulletsAndDropsEmptyLines) {
    struct Case {
        std::optional<TextOrList> notes;
        Lines lines;
    };
    // A string is split into lines, a list is not: its entry with a line break stays whole.
    // Markers of a dash and a blank are removed from the front for as long as one follows
    // directly. So the two in "- - a" both go, but "-  - c" leaves " - c" after the first, which
    // starts with a blank and is then just trimmed to "- c". A dash without a blank is text.
    const Case cases[] = {
        {std::nullopt, {}},
        {TextOrList("- a\n\n - b"), {"a", "b"}},
        {TextOrList("- - a"), {"a"}},
        {TextOrList("one\r\n\ttwo \n"), {"one", "two"}},
        {TextOrList("-a\n- -\n-  - c"), {"-a", "-", "- c"}},
        {TextOrList("\xE3\x80\x80- x\xC2\xA0"), {"x"}},
        {TextOrList(Lines{" - x ", "", "  ", "y\nz"}), {"x", "y\nz"}},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_notes(c.notes), c.lines);
}

TEST(NoticeText, FallsBackToTheOtherLanguageWhenBlank) {
    struct Case {
        bool german;
        Notice notice;
        std::string text;
    };
    // White space alone counts as blank, but the chosen text comes back untrimmed. When both are
    // blank the other language is still returned, as the last case shows with its single blank.
    const Case cases[] = {
        {true, {"n", "  ", "Hi"}, "Hi"},
        {true, {"n", " Hallo ", "Hi"}, " Hallo "},
        {false, {"n", "Hallo", "\t\n"}, "Hallo"},
        {false, {"n", "Hallo", " Hi "}, " Hi "},
        {false, {"n", " ", ""}, " "},
    };
    for (const auto& c : cases) EXPECT_EQ(notice_text(c.german, c.notice), c.text) << c.notice.en;
}

TEST(TextOrListFromJson, TakesAStringOrAnArrayOfStringsOnly) {
    // The line break stays in the string at this stage; splitting is left to normalize_notes.
    EXPECT_EQ(text_or_list_from_json(jsonio::Value("a\nb"s)), TextOrList("a\nb"));
    const jsonio::Value list(jsonio::Array{jsonio::Value("a"s), jsonio::Value("b"s)});
    EXPECT_EQ(text_or_list_from_json(list), TextOrList(Lines{"a", "b"}));
    // One wrong entry spoils a whole list. Null is refused here as well, so a reader that allows
    // null notes has to deal with it before this call.
    const jsonio::Value others[] = {
        jsonio::Value(),
        jsonio::Value(jsonio::Number{"1"}),
        jsonio::Value(jsonio::Array{jsonio::Value("a"s), jsonio::Value(jsonio::Number{"1"})}),
        jsonio::Value(jsonio::Object{}),
    };
    for (const auto& j : others) {
        EXPECT_EQ(text_or_list_from_json(j),
                  std::unexpected("data did not match any variant of untagged enum TextOrList"s));
    }
}

TEST(ReadVerifiedManifest, ObjectWithRequiredFieldsOnlyTakesDefaults) {
    const auto result = read_verified_manifest(Manifest().text(), kBase);
    ASSERT_TRUE(result);
    const Release& r = result->release;
    EXPECT_EQ(r.version, "1.4.0");
    EXPECT_EQ(r.date, "2025-02-01");
    EXPECT_EQ(r.url, kUrl);
    EXPECT_EQ(r.size, 1048576u);
    EXPECT_EQ(r.sha256, kDigest);
    // From here on the values are defaults, as the builder sets none of these fields. Empty
    // strings stand for no severity and no minimum version, which leaves the class normal.
    EXPECT_EQ(r.build, 0u);
    EXPECT_TRUE(r.changelog.de.empty() && r.changelog.en.empty());
    EXPECT_EQ(r.severity, "");
    EXPECT_EQ(r.min_version, "");
    EXPECT_FALSE(r.notice);
    EXPECT_EQ(result->update_class, UpdateClass::normal);
}

TEST(ReadVerifiedManifest, ReadsEveryFieldAndNormalisesTheNotes) {
    // German notes come as one string and English notes as a list, so both forms pass through the
    // same clean-up. The minimum version lies below the running one and so does not raise the
    // class above what the severity gives.
    const std::string text = Manifest()
                                 .with("build", "4294967295")
                                 .with("changelog", R"({"de": "- Neu\n\n - Besser", "en": ["- New", " ", "Better"]})")
                                 .with_text("severity", "important")
                                 .with_text("min_version", "1.0.0")
                                 .with("notice", R"({"id": "spring-2025", "de": "Hallo", "en": "Hello"})")
                                 .text();
    const auto result = read_verified_manifest(text, kBase);
    ASSERT_TRUE(result);
    const Release& r = result->release;
    EXPECT_EQ(r.build, 4294967295u);
    EXPECT_EQ(r.changelog.de, (Lines{"Neu", "Besser"}));
    EXPECT_EQ(r.changelog.en, (Lines{"New", "Better"}));
    EXPECT_EQ(r.severity, "important");
    EXPECT_EQ(r.min_version, "1.0.0");
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->id, "spring-2025");
    EXPECT_EQ(r.notice->de, "Hallo");
    EXPECT_EQ(r.notice->en, "Hello");
    EXPECT_EQ(result->update_class, UpdateClass::important);
}

TEST(ReadVerifiedManifest, ReadsTheArrayFormInFieldOrder) {
    const std::string head = json_string("1.4.0") + ", " + json_string("2025-02-01") + ", " + json_string(kUrl) + ", 1048576";
    const std::string five = head + ", " + json_string(kDigest);
    // The order is version, date, url, size, sha256, build, changelog, severity, min_version,
    // notice. The nested records are arrays too: the changelog holds German then English, the
    // notice its id, German and English. Trailing fields with a default may be left off, as the
    // notice does with its English text.
    const std::string ten = five + R"(, 7, ["- a", "b"], "critical", "1.2.0", ["n-1", "Hallo"])";

    const auto minimal = read_verified_manifest("[" + five + "]", kBase);
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->release.sha256, kDigest);
    EXPECT_EQ(minimal->release.build, 0u);
    EXPECT_FALSE(minimal->release.notice);

    const auto full = read_verified_manifest("[" + ten + "]", kBase);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->release.build, 7u);
    EXPECT_EQ(full->release.changelog.de, (Lines{"a"}));
    EXPECT_EQ(full->release.changelog.en, (Lines{"b"}));
    EXPECT_EQ(full->release.severity, "critical");
    ASSERT_TRUE(full->release.notice);
    EXPECT_EQ(full->release.notice->de, "Hallo");
    EXPECT_EQ(full->release.notice->en, "");
    EXPECT_EQ(full->update_class, UpdateClass::critical);

    // Four elements lack the required digest, and an eleventh is one too many even when it is
    // null.
    EXPECT_FALSE(accepted("[" + head + "]"));
    EXPECT_FALSE(accepted("[" + ten + ", null]"));
    EXPECT_FALSE(accepted("[" + five + R"(, 0, [], "", "", []])"));  // a notice without its id
}

TEST(ReadVerifiedManifest, AppliesTheReadingRules) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // Byte-order marks are skipped only at the very start, before white space. An unknown key is
    // passed over, but its bytes must still be UTF-8. Null means absent for the notice and for the
    // notes of one language, yet not for the changelog or the severity. Numbers must be written as
    // plain whole numbers, so 1048576.0 and 1e6 fail although their values are whole. A repeated
    // key is an error in nested records too.
    const Case cases[] = {
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + Manifest().text(), true},
        {"white space after", Manifest().text() + " \t\r\n", true},
        {"text after", Manifest().text() + "x", false},
        {"a second document", Manifest().text() + "{}", false},
        {"not UTF-8", Manifest().with("extra", "\"\xFF\"").text(), false},
        {"a mark after white space", " \xEF\xBB\xBF" + Manifest().text(), false},
        {"unknown keys skipped", Manifest().with("extra", R"({"a": [1, {"b": null}]})").text(), true},
        {"version twice", Manifest().text().insert(1, R"("version": "1.5.0", )"), false},
        {"notice id twice", Manifest().with("notice", R"({"id": "a", "id": "b"})").text(), false},
        {"changelog de twice", Manifest().with("changelog", R"({"de": "a", "de": "b"})").text(), false},
        {"required key missing", Manifest().without("sha256").text(), false},
        {"notice null", Manifest().with("notice", "null").text(), true},
        {"notice without id", Manifest().with("notice", R"({"de": "Hallo"})").text(), false},
        {"notes null", Manifest().with("changelog", R"({"de": null, "en": "x"})").text(), true},
        {"changelog null", Manifest().with("changelog", "null").text(), false},
        {"changelog not a record", Manifest().with("changelog", R"("- a")").text(), false},
        {"note list with a number", Manifest().with("changelog", R"({"en": ["a", 1]})").text(), false},
        {"size as a string", Manifest().with("size", R"("1048576")").text(), false},
        {"size negative", Manifest().with("size", "-1").text(), false},
        {"size fractional", Manifest().with("size", "1048576.0").text(), false},
        {"size with exponent", Manifest().with("size", "1e6").text(), false},
        {"build beyond 32 bits", Manifest().with("build", "4294967296").text(), false},
        {"build negative", Manifest().with("build", "-3").text(), false},
        {"version as a number", Manifest().with("version", "1.4").text(), false},
        {"severity null", Manifest().with("severity", "null").text(), false},
        {"not a record", "\"1.4.0\"", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(accepted(c.text), c.ok) << c.what;
}

TEST(ReadVerifiedManifest, ChecksEveryFieldAgainstItsLimits) {
    const std::string download = std::string(kBase) + "/download/";
    // The limit of 60 lines holds for both languages together, so the two counts are passed
    // separately: 30 and 30 fit, 30 and 31 do not.
    const auto notes = [](std::size_t de, std::size_t en) {
        const auto list = [](std::size_t n) {
            std::string out = "[";
            for (std::size_t i = 0; i < n; ++i) out += (i > 0 ? ", " : "") + json_string("line " + std::to_string(i));
            return out + "]";
        };
        return R"({"de": )" + list(de) + R"(, "en": )" + list(en) + "}";
    };
    const auto notice = [](std::string_view id, std::string_view en) {
        return R"({"id": )" + json_string(id) + R"(, "en": )" + json_string(en) + "}";
    };
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // Where a field has a limit, the cases stand on both sides of it. The url is limited in bytes,
    // but notices and note lines in characters: 299 umlauts, a line break and 300 more make 600
    // and pass with 1199 bytes. The break is the one control character a notice may hold. Suffixes
    // that parse_version accepts are refused in a manifest. For the empty lines, index 8 is just
    // behind the opening bracket of the German list, so two blank entries join 60 real ones and
    // are not counted.
    const Case cases[] = {
        {"url of 300 bytes", Manifest().with_text("url", url_of_size(300)).text(), true},
        {"url of 301 bytes", Manifest().with_text("url", url_of_size(301)).text(), false},
        {"url with ..", Manifest().with_text("url", download + "..setup.exe").text(), false},
        {"url with a blank", Manifest().with_text("url", download + "set up.exe").text(), false},
        {"url with a no-break space", Manifest().with_text("url", download + "set\xC2\xA0up.exe").text(), false},
        {"url with a TAB", Manifest().with_text("url", download + "set\tup.exe").text(), false},
        {"url with DEL", Manifest().with_text("url", download + "set\x7Fup.exe").text(), false},
        {"url with a C1 control", Manifest().with_text("url", download + "set\xC2\x9Fup.exe").text(), false},
        {"url with an at", Manifest().with_text("url", download + "user@setup.exe").text(), false},
        {"url with a backslash", Manifest().with_text("url", download + "a\\setup.exe").text(), false},
        {"url with a non-ASCII name", Manifest().with_text("url", download + "setup-\xC3\xA4.exe").text(), true},
        {"download misspelt", Manifest().with_text("url", std::string(kBase) + "/downloads/setup.exe").text(), false},
        {"another base", Manifest().with_text("url", std::string(kBase) + "x/download/setup.exe").text(), false},
        {"plain http", Manifest().with_text("url", "http" + download.substr(5) + "setup.exe").text(), false},
        {"sha256 of 63 digits", Manifest().with_text("sha256", kDigest.substr(1)).text(), false},
        {"sha256 of 65 digits", Manifest().with_text("sha256", kDigest + "0").text(), false},
        {"sha256 not hex", Manifest().with_text("sha256", "g" + kDigest.substr(1)).text(), false},
        {"version of two parts", Manifest().with_text("version", "1.4").text(), false},
        {"version of four parts", Manifest().with_text("version", "1.4.0.1").text(), false},
        {"version with a letter", Manifest().with_text("version", "v1.4.0").text(), false},
        {"version with a suffix", Manifest().with_text("version", "1.4.0-rc1").text(), false},
        {"version beyond 32 bits", Manifest().with_text("version", "4294967296.0.0").text(), false},
        {"min_version empty", Manifest().with_text("min_version", "").text(), true},
        {"min_version with a suffix", Manifest().with_text("min_version", "1.3.0-rc1").text(), false},
        {"date of 10 bytes", Manifest().with_text("date", "2025-02-01").text(), true},
        {"date of 11 bytes", Manifest().with_text("date", "2025-02-01T").text(), false},
        {"severity of 20 bytes", Manifest().with_text("severity", std::string(20, 's')).text(), true},
        {"severity of 21 bytes", Manifest().with_text("severity", std::string(21, 's')).text(), false},
        {"size 0", Manifest().with("size", "0").text(), false},
        {"size 1", Manifest().with("size", "1").text(), true},
        {"size of 200 MiB", Manifest().with("size", "209715200").text(), true},
        {"size above 200 MiB", Manifest().with("size", "209715201").text(), false},
        {"notice id empty", Manifest().with("notice", notice("", "Hi")).text(), false},
        {"notice id with a blank", Manifest().with("notice", notice("a b", "Hi")).text(), false},
        {"notice id with a slash", Manifest().with("notice", notice("a/b", "Hi")).text(), false},
        {"notice id of 64 bytes", Manifest().with("notice", notice(std::string(64, 'i'), "Hi")).text(), true},
        {"notice id of 65 bytes", Manifest().with("notice", notice(std::string(65, 'i'), "Hi")).text(), false},
        {"notice id of every kind", Manifest().with("notice", notice("Az09-._", "Hi")).text(), true},
        {"notice of 600 characters", Manifest().with("notice", notice("n", umlauts(299) + "\n" + umlauts(300))).text(),
         true},
        {"notice of 601 characters", Manifest().with("notice", notice("n", umlauts(601))).text(), false},
        {"notice with a TAB", Manifest().with("notice", notice("n", "a\tb")).text(), false},
        {"notice with CR", Manifest().with("notice", notice("n", "a\r\nb")).text(), false},
        {"notice with a C1 control", Manifest().with("notice", notice("n", "a\xC2\x85")).text(), false},
        {"notice de checked too", Manifest().with("notice", R"({"id": "n", "de": "\u007f"})").text(), false},
        {"60 note lines", Manifest().with("changelog", notes(30, 30)).text(), true},
        {"61 note lines", Manifest().with("changelog", notes(30, 31)).text(), false},
        {"empty lines not counted", Manifest().with("changelog", notes(30, 30).insert(8, R"("  ", "", )")).text(),
         true},
        {"note line of 400 characters", Manifest().with("changelog", R"({"en": )" + json_string(umlauts(400)) + "}").text(),
         true},
        {"note line of 401 characters", Manifest().with("changelog", R"({"de": )" + json_string(umlauts(401)) + "}").text(),
         false},
        {"note line with a TAB inside", Manifest().with("changelog", R"({"en": "a\tb"})").text(), false},
        {"note line with a C1 control", Manifest().with("changelog", R"({"de": ["a\u009fb"]})").text(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(accepted(c.text), c.ok) << c.what;
}

TEST(ReadVerifiedManifest, ClassifiesAgainstTheRunningVersion) {
    struct Case {
        std::string_view version;
        std::string_view severity;
        std::string_view min_version;
        UpdateClass update_class;
    };
    // The checks have an order. A version that is not newer wins over severity and minimum
    // version; next, a minimum above the running version makes the update critical, whatever the
    // severity says. With 1.3.0 running, a minimum of 1.3.1 does so and 1.3.0 does not. The
    // severity is compared exactly, so Critical with a capital counts as normal.
    const Case cases[] = {
        {"1.3.0", "critical", "", UpdateClass::not_newer},
        {"1.2.9", "", "9.9.9", UpdateClass::not_newer},
        {"1.3.1", "", "", UpdateClass::normal},
        {"1.10.0", "", "", UpdateClass::normal},
        {"1.3.1", "", "1.3.1", UpdateClass::critical},
        {"1.3.1", "Critical", "1.3.0", UpdateClass::normal},
        {"1.3.1", "Important", "", UpdateClass::normal},
        {"1.3.1", "important", "", UpdateClass::important},
        {"1.3.1", "important", "1.3.1", UpdateClass::critical},
        {"1.3.1", "critical", "", UpdateClass::critical},
        {"2.0.0", "", "1.2.0", UpdateClass::normal},
    };
    for (const auto& c : cases) {
        const std::string text = Manifest()
                                     .with_text("version", c.version)
                                     .with_text("severity", c.severity)
                                     .with_text("min_version", c.min_version)
                                     .text();
        const auto result = read_verified_manifest(text, kBase);
        // An old version is still a valid manifest: it is read without error and just classed as
        // not newer.
        ASSERT_TRUE(result) << text;
        EXPECT_EQ(result->update_class, c.update_class) << text;
    }
}

// A manifest signed once with a throwaway key, so the whole gate runs on every target's crypto backend.
TEST(VerifyManifest, AcceptsTheSignedFixtureAndNothingElse) {
    const auto manifest = test::fixture_bytes("manifest_signed.json");
    const std::string signature = test::fixture_text("manifest_signed.json.sig");
    // hex_decode trims its input, so a line end after the key in the file does no harm. A valid
    // key has 32 bytes.
    const auto key = hex_decode(test::fixture_text("manifest_throwaway_test_key.pub"));
    ASSERT_TRUE(key);
    ASSERT_EQ(key->size(), 32u);

    const auto verified = verify_manifest(manifest, signature, *key, kBase);
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->release.size, 5242880u);
    EXPECT_EQ(verified->release.changelog.en, (Lines{"Faster start", "New themes"}));
    // The class depends on the running version here too, which must stay below the one in the
    // fixture.
    EXPECT_EQ(verified->update_class, UpdateClass::important);

    // A line end after the object is allowed by the reading rules, so only the signature can turn
    // this text down. It covers the exact bytes, not the parsed content.
    std::vector<std::uint8_t> extended(manifest.begin(), manifest.end());
    extended.push_back('\n');
    EXPECT_EQ(verify_manifest(extended, signature, *key, kBase), std::unexpected(UpdateError::signature));
    std::vector<std::uint8_t> other_key = *key;
    // One flipped bit gives a key of the right length that does not belong to the signature, so
    // the refusal is not about the key's size.
    other_key[0] ^= 1;
    EXPECT_EQ(verify_manifest(manifest, signature, other_key, kBase), std::unexpected(UpdateError::signature));
}

}  // namespace
}  // namespace vc::update
