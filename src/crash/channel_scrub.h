#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The channel names that crash reports blank out, so a report never tells whose stream crashed. Written by the
// start-up, read by the crash hook on any thread.
namespace vc::crash {

// A channel setting as a scrub entry: trimmed, and only when longer than two characters (shorter ones would blank
// out ordinary words).
std::optional<std::string> keep_channel_name(std::string_view name);

void set_crash_channel_names(std::vector<std::string> names);
std::vector<std::string> crash_channel_names();

}  // namespace vc::crash
