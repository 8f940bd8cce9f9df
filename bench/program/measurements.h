#pragma once

#include "fake_emote_cdn.h"
#include "fake_twitch_chat.h"
#include "figures.h"
#include "present_watch.h"
#include "program_process.h"

#include <cstdint>
#include <string>

// The measurements of a running, joined program. Each adds its figures and gives an error text, empty on success.
namespace vc::bench {

struct Session {
    ProgramProcess& program;
    FakeTwitchChat& chat;
    FakeEmoteCdn& emotes;
    PresentWatch& presents;
    std::uint64_t lines_sent = 0;
};

// One chat line as a frame of its own, noting when it was written.
bool send_chat_line(Session& session, Clock::time_point& written);

// A few lines shown, then a still overlay: processor share, wake-ups and pictures over `seconds`.
std::string measure_idle(Session& session, int seconds, Figures& figures);

// Single lines at a chatty but readable pace: from the write of each to the first picture after it.
std::string measure_line_latency(Session& session, Figures& figures);

// A flood far above any real channel, then resident memory once the program has caught up.
std::string measure_burst_memory(Session& session, Figures& figures);

// One animated emote on an otherwise still overlay: processor share and pictures while it plays.
std::string measure_animated_emote(Session& session, Figures& figures);

}  // namespace vc::bench
