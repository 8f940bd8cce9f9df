#pragma once

#include <chrono>
#include <cstdint>

namespace vc::update {

// Whole seconds since 1970-01-01 UTC; 0 for a clock before 1970.
std::uint64_t unix_seconds(std::chrono::system_clock::time_point now);

// Whole UTC days since 1970-01-01; 0 for a clock before 1970.
std::uint64_t utc_day_number(std::chrono::system_clock::time_point now);

// A check is the first of its day when today's number differs from the last counted one.
bool first_check_today(std::uint64_t last_daily_check, std::chrono::system_clock::time_point now);

}  // namespace vc::update
