/*
 * Collects the text of the what's-new card from the changelog. The release of the current version
 * is looked up first and forms the base; the sections of the releases in between are then copied
 * onto its end, in the order load_changelog returns them.
 */
#include "update/whats_new.h"

#include "texts/version.h"
#include "update/versions.h"

namespace vc::update {

std::optional<ChangelogRelease> whats_new(std::string_view previous, std::string_view current, bool german) {
    std::optional<ChangelogRelease> release = find_changelog_release(current, german);
    if (!release) return std::nullopt;
    const std::optional<Version> from = parse_version(previous);
    const std::optional<Version> to = parse_version(current);
    if (!from || !to) return release;
    for (const ChangelogRelease& skipped : load_changelog(german)) {
        const std::optional<Version> v = parse_version(skipped.version);
        // Both ends are left out, as the current release's sections are already in: going from
        // 1.2.0 to 1.4.0 adds 1.2.1 and 1.3.0.
        if (!v || *v <= *from || *v >= *to) continue;
        release->sections.insert(release->sections.end(), skipped.sections.begin(), skipped.sections.end());
    }
    return release;
}

std::optional<WhatsNew> whats_new_current(bool german) {
    std::optional<ChangelogRelease> release = whats_new("", texts::kProgramVersion, german);
    if (!release) return std::nullopt;
    WhatsNew card;
    // Only the release and language are filled in; the other fields keep their defaults, so the
    // countdown starts at its full length.
    card.release = std::move(*release);
    card.german = german;
    return card;
}

}  // namespace vc::update
