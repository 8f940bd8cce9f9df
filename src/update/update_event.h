#pragma once

#include "update/manifest_cache.h"
#include "update/pending_update.h"
#include "update/release.h"
#include "update/update_error.h"

#include <expected>
#include <optional>
#include <variant>

namespace vc::update {

// The one event of a check thread, failures included.
struct CheckDone {
    std::expected<VerifiedRelease, UpdateError> result;
    std::optional<ManifestCache> cache;  // the cache to keep: new only after a fresh manifest verified
    bool manual = false;                 // started by the user
    bool first_today = false;            // the first check of its UTC day
};

// The one event of a download thread.
struct DownloadDone {
    std::expected<PendingUpdate, UpdateError> result;
};

// What the updater's workers report.
using UpdateEvent = std::variant<CheckDone, DownloadDone>;

}  // namespace vc::update
