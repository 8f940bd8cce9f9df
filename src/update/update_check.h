#pragma once

#include "net/channel.h"
#include "update/manifest_cache.h"
#include "update/update_config.h"
#include "update/update_event.h"

#include <optional>
#include <string>
#include <string_view>

// The check thread: fetch the manifest (conditionally when a cache is known) and its detached signature, verify
// both, report one CheckDone.
namespace vc::update {

// base + "/updates/latest.json", with "?d=1" for the first check of a day.
std::string manifest_address(std::string_view base, bool first_today);
// The manifest address without its query, followed by ".sig".
std::string signature_address(std::string_view base);

struct UpdateCheckArgs {
    net::Channel<UpdateEvent>::Sender sender;
    std::optional<ManifestCache> cache;
    bool manual = false;
    bool first_today = false;
    UpdateConfig config;
};

// Blocks for the whole check; the event goes out even when the program is closing (the failed send is ignored).
void run_update_check(UpdateCheckArgs args);

}  // namespace vc::update
