#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The crash report's text: what failed, with the user's name and channels blanked out, under a fixed German
// heading (the same in both UI languages, so support reads one form). Pure functions; the hook gathers the inputs.
namespace vc::crash {

// What is known of a failure when the hook runs.
struct Failure {
    std::optional<std::string> message;  // none for a payload that is not text
    std::string file;                    // source file of the failure, "?" when unknown
    std::uint32_t line = 0;
    std::string thread_name;  // "main" for the main thread, empty for the unnamed workers
    std::string backtrace;
};

// message, location (thread), a blank line, the backtrace.
std::string error_text(const Failure& failure);

// Every occurrence of needle replaced, ignoring case by Unicode's full lower-casing. When some character of the
// text lowers to a different byte length, positions in the lowered text would not map back, so exact
// (case-sensitive) occurrences are replaced instead. An empty needle changes nothing.
std::string replace_ignore_case(std::string_view text, std::string_view needle, std::string_view replacement);

// The segment after each "\users\" and then each "/users/" (any case) becomes "<USER>": that is a user's name in a
// path. While the rest of the text holds a character that lowers to a different byte length, only the exact
// (lower-case) marker is found, as replace_ignore_case falls back to exact matching.
std::string scrub_user_folders(std::string_view text);

// The user profile (when not empty), the user folders, then each channel name in order.
std::string scrub_error_text(std::string_view text, std::string_view user_profile,
                             std::span<const std::string> channel_names);

// The whole report file around an already scrubbed error text.
std::string report_text(std::string_view scrubbed_error, std::uint64_t unix_time, std::string_view windows_version);

// "crash-<unix time>.txt".
std::string crash_file_name(std::uint64_t unix_time);
// The Unix time in a report's file name; none for any other name.
std::optional<std::uint64_t> crash_file_stamp(std::string_view name);

}  // namespace vc::crash
