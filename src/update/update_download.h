#pragma once

#include "net/channel.h"
#include "update/manifest_cache.h"
#include "update/release.h"
#include "update/update_config.h"
#include "update/update_event.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The download thread: the offered installer streamed through SHA-256 into the update folder, checked against the
// signed manifest, kept with that manifest and its signature; one DownloadDone at the end, failures included.
namespace vc::update {

// Bytes received and written so far; read by the UI thread while the download runs.
using DownloadProgress = std::shared_ptr<std::atomic<std::uint64_t>>;

struct UpdateDownloadArgs {
    net::Channel<UpdateEvent>::Sender sender;
    ManifestCache cache;
    VerifiedRelease release;
    DownloadProgress progress;
    UpdateConfig config;
};

void run_update_download(UpdateDownloadArgs args);

}  // namespace vc::update
