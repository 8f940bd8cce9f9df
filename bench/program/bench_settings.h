#pragma once

#include <filesystem>
#include <string>

namespace vc::bench {

// Writes the program's settings file under `app_data` (what APPDATA points the program at): the given Twitch
// channel, the overlay at start, no update checks and no what's-new card, everything else as a fresh install has
// it except that lines stay shown: hiding them after a few seconds would animate in the middle of every
// measurement.
void write_bench_settings(const std::filesystem::path& app_data, const std::string& twitch_channel);

}  // namespace vc::bench
