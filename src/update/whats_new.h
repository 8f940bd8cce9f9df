#pragma once

#include "update/changelog.h"

#include <optional>
#include <string>
#include <string_view>

// The what's-new card after an update: what changed since the version that ran before.
namespace vc::update {

inline constexpr float kWhatsNewSeconds = 20.0f;

struct WhatsNew {
    ChangelogRelease release;  // the running version's release, the skipped-over releases' sections appended
    std::string previous;      // the version that ran before; empty for the screenshot page
    // The card's rectangle as last drawn, logical pixels; all 0 until the first draw.
    float card_x = 0.0f;
    float card_y = 0.0f;
    float card_w = 0.0f;
    float card_h = 0.0f;
    float countdown = kWhatsNewSeconds;  // seconds left before the card closes by itself
    bool german = false;                 // the language the content was built in
    // The frame clock when the countdown was last run, so each frame subtracts only its own duration; absent
    // before the first counted frame and while the card waits behind a dialog.
    std::optional<double> counted_at;
};

// The release of `current` with the sections of every release strictly between `previous` and `current` appended,
// newest first; only its own sections when either version does not parse. Absent when `current` has no release.
std::optional<ChangelogRelease> whats_new(std::string_view previous, std::string_view current, bool german);

// The card for the running version alone, as the screenshot page shows it.
std::optional<WhatsNew> whats_new_current(bool german);

}  // namespace vc::update
