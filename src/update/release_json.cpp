/*
 * Turns the manifest's parsed JSON into release, notice and notes values. Each record has a table
 * that pairs a key with a lambda, and the lambda calls the read_value overload that fits the
 * member's type. The public readers hand their table to jsonio::read_record, and the overloads
 * here call those readers in turn, so a nested record is read the same way as an outer one. Notes
 * take one more step and pass through normalize_notes before they are returned.
 */
#include "update/release_json.h"

#include "json/values.h"

#include <array>
#include <optional>
#include <utility>

namespace vc::update {
namespace {

using jsonio::Field;
using jsonio::Value;

// The notes as they stand in the manifest, before normalising.
struct JsonNotes {
    std::optional<TextOrList> de;
    std::optional<TextOrList> en;
};

// A null empties the field and counts as read, so null and a missing key both end as absent notes.
bool read_value(const Value& j, std::optional<TextOrList>& out) {
    if (j.get_if<std::nullptr_t>() != nullptr) {
        out.reset();
        return true;
    }
    auto notes = text_or_list_from_json(j);
    if (!notes) return false;
    out = std::move(*notes);
    return true;
}

bool read_value(const Value& j, RawNotes& out) {
    auto notes = raw_notes_from_json(j);
    if (!notes) return false;
    out = std::move(*notes);
    return true;
}

// A malformed notice returns false and leaves out as it was; only null clears it.
bool read_value(const Value& j, std::optional<Notice>& out) {
    if (j.get_if<std::nullptr_t>() != nullptr) {
        out.reset();
        return true;
    }
    auto notice = notice_from_json(j);
    if (!notice) return false;
    out = std::move(*notice);
    return true;
}

// A field that is only ever read: manifests are written by the update server, never by the program.
template <auto Member>
constexpr auto reading(std::string_view key) {
    using Record = typename jsonio::MemberOf<Member>::record;
    // The unqualified call lets the overloads above compete with those of jsonio, which
    // argument-dependent lookup finds through Value.
    return Field<Record>{key, [](Record& r, const Value& j) { return read_value(j, r.*Member); }, nullptr, {}};
}

constexpr std::array kNoticeFields = {
    reading<&Notice::id>("id"),
    reading<&Notice::de>("de"),
    reading<&Notice::en>("en"),
};
constexpr std::size_t kNoticeRequired = 1;

constexpr std::array kNotesFields = {
    reading<&JsonNotes::de>("de"),
    reading<&JsonNotes::en>("en"),
};

// The order matters twice: a release given as an array is read in this order, and kReleaseRequired
// counts from the front, so an optional field belongs after sha256.
constexpr std::array kReleaseFields = {
    reading<&Release::version>("version"),
    reading<&Release::date>("date"),
    reading<&Release::url>("url"),
    reading<&Release::size>("size"),
    reading<&Release::sha256>("sha256"),
    reading<&Release::build>("build"),
    reading<&Release::changelog>("changelog"),
    reading<&Release::severity>("severity"),
    reading<&Release::min_version>("min_version"),
    reading<&Release::notice>("notice"),
};
constexpr std::size_t kReleaseRequired = 5;

}  // namespace

std::expected<TextOrList, std::string> text_or_list_from_json(const Value& j) {
    if (const std::string* text = j.get_if<std::string>()) return *text;
    std::vector<std::string> lines;
    // Reached for anything but a string: ["a", "b"] gives two lines, while a number or an object
    // falls through to the error.
    if (jsonio::read_value(j, lines)) return lines;
    return std::unexpected(std::string(kNotTextOrList));
}

std::expected<Notice, jsonio::ReadError> notice_from_json(const Value& j) {
    return jsonio::read_record<Notice>(j, Notice{}, kNoticeFields, "struct Notice", kNoticeRequired);
}

std::expected<RawNotes, jsonio::ReadError> raw_notes_from_json(const Value& j) {
    // With no field required, an object holding neither key gives two empty line lists.
    const auto notes = jsonio::read_record<JsonNotes>(j, JsonNotes{}, kNotesFields, "struct RawNotes", 0);
    if (!notes) return std::unexpected(notes.error());
    return RawNotes{normalize_notes(notes->de), normalize_notes(notes->en)};
}

std::expected<Release, jsonio::ReadError> release_from_json(const Value& j) {
    return jsonio::read_record<Release>(j, Release{}, kReleaseFields, "struct Release", kReleaseRequired);
}

}  // namespace vc::update
