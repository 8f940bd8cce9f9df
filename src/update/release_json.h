#pragma once

#include "json/record.h"
#include "json/value.h"
#include "update/release.h"
#include "update/release_notes.h"

#include <expected>
#include <string>

// Readers of the manifest's records, as an object by key or as an array in field order. Unknown keys are skipped,
// missing optional fields take their defaults, and sizes and builds must be JSON integers within range.
namespace vc::update {

// A string, else an array of strings; anything else fails with the text of kNotTextOrList.
inline constexpr std::string_view kNotTextOrList = "data did not match any variant of untagged enum TextOrList";
std::expected<TextOrList, std::string> text_or_list_from_json(const jsonio::Value& j);

// id is required, de and en default to empty.
std::expected<Notice, jsonio::ReadError> notice_from_json(const jsonio::Value& j);

// de and en each an optional TextOrList (null is absent), normalised into lines.
std::expected<RawNotes, jsonio::ReadError> raw_notes_from_json(const jsonio::Value& j);

// version, date, url, size and sha256 are required; notice may be null.
std::expected<Release, jsonio::ReadError> release_from_json(const jsonio::Value& j);

}  // namespace vc::update
