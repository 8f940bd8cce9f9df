#pragma once

#include "app/app.h"
#include "net/chat_records.h"
#include "update/release.h"

#include <cstdint>
#include <vector>

// The sample chat, highlights and release that the screenshot pages and the self-test show, fed through the real
// parsers and the real message list.
namespace vc::selftest {

struct SampleCounts {
    std::uint64_t shown = 0;
    std::uint64_t filtered = 0;
    friend bool operator==(const SampleCounts&, const SampleCounts&) = default;
};

// Adds the sample chat of all three platforms; what the list took in and what its filters dropped. The spam
// account joins the block list first (once), so the filters have something to refuse.
SampleCounts add_sample_messages(app::App& app);

// Every emote part points at the built-in program logo, so the pictures need no network.
std::vector<net::MessagePart> localize_sample_emotes(std::vector<net::MessagePart> parts);

// The highlight words and two messages that show them, in the UI language.
void seed_highlight_demo(app::App& app);

// A release as a manifest would describe it, for the pages that show an offer.
update::Release sample_release();

}  // namespace vc::selftest
