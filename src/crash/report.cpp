#include "crash/report.h"

#include "texts/version.h"
#include "unicode/case.h"
#include "unicode/utf8.h"

#include <charconv>
#include <vector>

namespace vc::crash {
namespace {

constexpr std::string_view kUnknownError = "unbekannter Fehler";
constexpr std::string_view kUserMark = "<USER>";
constexpr std::string_view kChannelMark = "<KANAL>";
constexpr std::string_view kFilePrefix = "crash-";
constexpr std::string_view kFileSuffix = ".txt";

bool lowers_to_other_length(std::string_view unit) {
    if (unit.size() == 1 && static_cast<unsigned char>(unit[0]) < 0x80) return false;
    return unicode::to_lower(unit).size() != unit.size();
}

// The text lowered one character at a time, and where its characters start. Lowering each character alone keeps
// a sigma the same in text and needle wherever it stands.
struct Lowered {
    std::string text;
    std::vector<bool> starts;  // starts[i]: a character of the original starts at byte i (and the end is one)
    bool same_lengths = true;  // every character lowered to its own byte length, so byte positions carry over
};

Lowered lower_by_character(std::string_view s) {
    Lowered out;
    out.text.reserve(s.size());
    out.starts.assign(s.size() + 1, false);
    std::size_t pos = 0;
    while (pos < s.size()) {
        out.starts[pos] = true;
        const std::size_t start = pos;
        (void)unicode::decode_next(s, pos);
        const std::string_view unit = s.substr(start, pos - start);
        if (unit.size() == 1 && static_cast<unsigned char>(unit[0]) < 0x80) {
            out.text += unicode::ascii_lower(unit[0]);
            continue;
        }
        const std::string lower = unicode::to_lower(unit);
        if (lower.size() != unit.size()) out.same_lengths = false;
        out.text += lower;
    }
    out.starts[s.size()] = true;
    return out;
}

std::string replace_exact(std::string_view text, std::string_view needle, std::string_view replacement) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t hit = text.find(needle); hit != std::string_view::npos; hit = text.find(needle, copied)) {
        out.append(text.substr(copied, hit - copied)).append(replacement);
        copied = hit + needle.size();
    }
    out.append(text.substr(copied));
    return out;
}

// Start of the last character that lowers to another byte length; npos when there is none.
std::size_t last_length_changing(std::string_view text) {
    std::size_t last = std::string_view::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        (void)unicode::decode_next(text, pos);
        if (lowers_to_other_length(text.substr(start, pos - start))) last = start;
    }
    return last;
}

std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (unicode::equal_ignoring_ascii_case(text.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

std::string scrub_folders_after(std::string_view text, char separator) {
    const std::string marker = std::string(1, separator) + "users" + separator;
    const std::size_t changing = last_length_changing(text);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        // Where the rest holds a character that lowers to another length, only the exact marker counts. Elsewhere
        // only ASCII letters lower to the marker's letters, so an ASCII comparison is the Unicode one.
        const bool exact = changing != std::string_view::npos && changing >= pos;
        const std::size_t hit = exact ? text.find(marker, pos) : find_ignoring_ascii_case(text, marker, pos);
        if (hit == std::string_view::npos) break;
        const std::size_t name = hit + marker.size();
        out.append(text.substr(pos, name - pos)).append(kUserMark);
        pos = std::min(text.find_first_of(" \"'/\\\n", name), text.size());
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string error_text(const Failure& failure) {
    std::string text(failure.message ? std::string_view(*failure.message) : kUnknownError);
    text += '\n';
    text += failure.file;
    text += ':';
    text += std::to_string(failure.line);
    text += " (";
    text += failure.thread_name;
    text += ")\n\n";
    text += failure.backtrace;
    return text;
}

std::string replace_ignore_case(std::string_view text, std::string_view needle, std::string_view replacement) {
    if (needle.empty()) return std::string(text);
    const Lowered lowered = lower_by_character(text);
    if (!lowered.same_lengths) return replace_exact(text, needle, replacement);
    const std::string lowered_needle = lower_by_character(needle).text;
    std::string out;
    std::size_t copied = 0;
    std::size_t from = 0;
    for (std::size_t hit; (hit = lowered.text.find(lowered_needle, from)) != std::string::npos;) {
        const std::size_t end = hit + lowered_needle.size();
        // A hit that starts or ends inside a character (stray bytes in the text) is no occurrence.
        if (!lowered.starts[hit] || !lowered.starts[end]) {
            from = hit + 1;
            continue;
        }
        out.append(text.substr(copied, hit - copied)).append(replacement);
        copied = from = end;
    }
    out.append(text.substr(copied));
    return out;
}

std::string scrub_user_folders(std::string_view text) {
    return scrub_folders_after(scrub_folders_after(text, '\\'), '/');
}

std::string scrub_error_text(std::string_view text, std::string_view user_profile,
                             std::span<const std::string> channel_names) {
    std::string out = user_profile.empty() ? std::string(text) : replace_ignore_case(text, user_profile, kUserMark);
    out = scrub_user_folders(out);
    for (const std::string& name : channel_names) out = replace_ignore_case(out, name, kChannelMark);
    return out;
}

std::string report_text(std::string_view scrubbed_error, std::uint64_t unix_time, std::string_view windows_version) {
    std::string text;
    text.append("VESKORA Chat ").append(texts::kProgramVersion).append("\n");
    text.append("Build ").append(texts::kBuildNumber).append("\n");
    text.append("Windows ").append(windows_version).append("\n");
    text.append("Zeit (UTC, Unix): ").append(std::to_string(unix_time)).append("\n");
    text.append("\nFehler:\n").append(scrubbed_error).append("\n");
    return text;
}

std::string crash_file_name(std::uint64_t unix_time) {
    return std::string(kFilePrefix) + std::to_string(unix_time) + std::string(kFileSuffix);
}

std::optional<std::uint64_t> crash_file_stamp(std::string_view name) {
    if (!unicode::is_valid_utf8(name) || name.size() < kFilePrefix.size() + kFileSuffix.size() ||
        !name.starts_with(kFilePrefix) || !name.ends_with(kFileSuffix)) {
        return std::nullopt;
    }
    std::string_view digits = name.substr(kFilePrefix.size(), name.size() - kFilePrefix.size() - kFileSuffix.size());
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // from_chars takes neither a sign nor blanks, so only digits get through.
    std::uint64_t stamp = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), stamp);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return stamp;
}

}  // namespace vc::crash
