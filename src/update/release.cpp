/*
 * Ranks a release against the running version and picks the language of a notice.
 */
#include "update/release.h"

#include "unicode/white_space.h"
#include "update/versions.h"

namespace vc::update {

UpdateClass classify_release(const Release& release) {
    const auto version = parse_version(release.version);
    const Version running = running_version();
    // An unreadable version counts as not newer, so it is never offered as an update.
    if (!version || *version <= running) return UpdateClass::not_newer;
    if (!release.min_version.empty()) {
        const auto oldest_kept = parse_version(release.min_version);
        // Comes before severity: running 1.0.0 with a minimum of 1.1.0 is critical even if
        // severity says "important". A minimum that does not parse is ignored.
        if (oldest_kept && running < *oldest_kept) return UpdateClass::critical;
    }
    if (release.severity == "important") return UpdateClass::important;
    if (release.severity == "critical") return UpdateClass::critical;
    return UpdateClass::normal;
}

VerifiedRelease clone_release(const VerifiedRelease& verified) { return verified; }

std::string notice_text(bool german, const Notice& notice) {
    const std::string& chosen = german ? notice.de : notice.en;
    const std::string& other = german ? notice.en : notice.de;
    return unicode::trim(chosen).empty() ? other : chosen;
}

}  // namespace vc::update
