/*
 * Reduces a clock time to whole seconds or UTC days, with negative counts raised to 0 before the
 * unsigned cast could wrap them.
 */
#include "update/check_day.h"

namespace vc::update {

std::uint64_t unix_seconds(std::chrono::system_clock::time_point now) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::uint64_t utc_day_number(std::chrono::system_clock::time_point now) {
    const auto days = std::chrono::floor<std::chrono::days>(now.time_since_epoch()).count();
    return days < 0 ? 0 : static_cast<std::uint64_t>(days);
}

bool first_check_today(std::uint64_t last_daily_check, std::chrono::system_clock::time_point now) {
    // Inequality also counts a day earlier than the stored one as new, so a clock set back does
    // not suppress checks.
    return utc_day_number(now) != last_daily_check;
}

}  // namespace vc::update
