/*
 * Keeps the scrub list behind one mutex: the setter replaces the whole list and the getter returns
 * a copy, so no reader holds a reference into a list being replaced.
 */
#include "crash/channel_scrub.h"

#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <mutex>
#include <utility>

namespace vc::crash {

namespace {

std::mutex& names_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& names() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

std::optional<std::string> keep_channel_name(std::string_view name) {
    const std::string_view trimmed = unicode::trim(name);
    // Equal byte lengths for three and two characters mean there is no third: "ab" gives 2 and 2,
    // "abc" 3 and 2.
    if (unicode::prefix_bytes(trimmed, 3) == unicode::prefix_bytes(trimmed, 2)) return std::nullopt;
    return std::string(trimmed);
}

void set_crash_channel_names(std::vector<std::string> list) {
    const std::lock_guard lock(names_mutex());
    names() = std::move(list);
}

std::vector<std::string> crash_channel_names() {
    const std::lock_guard lock(names_mutex());
    return names();
}

}  // namespace vc::crash
