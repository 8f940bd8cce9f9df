/*
 * Sends one line that shows an animated emote, waits until its image has been requested, then
 * samples CPU ticks and pictures on both sides of a fixed sleep. The differences over the measured
 * time become two figures. An error text is returned before any figure is added.
 */
#include "chat_lines.h"
#include "measurements.h"
#include "proc_stats.h"

#include <thread>
#include <vector>

namespace vc::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kFetchLimit = 10s;
// Decoded, uploaded and past the line's fade-in.
constexpr auto kShowing = 2s;
constexpr auto kMeasured = 10s;

}  // namespace

std::string measure_animated_emote(Session& session, Figures& figures) {
    session.chat.answer_pings();
    const std::vector<std::string> line{
        emote_privmsg_line(session.chat.channel(), session.lines_sent++, FakeEmoteCdn::emote_id(), "BenchBlink")};
    if (!session.chat.send_lines(line)) return "the program stopped taking chat lines";
    const auto deadline = Clock::now() + kFetchLimit;
    // The request alone ends this wait; the sleep after it leaves time for the image to appear.
    while (!session.emotes.fetched()) {
        if (Clock::now() >= deadline) return "the program never fetched the emote's image";
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(kShowing);

    const pid_t pid = session.program.pid();
    const auto ticks_before = cpu_ticks(pid);
    const std::size_t presents_before = session.presents.count();
    const auto start = Clock::now();
    std::this_thread::sleep_for(kMeasured);
    const auto ticks_after = cpu_ticks(pid);
    const std::size_t presents_after = session.presents.count();
    // The real elapsed time is used, as the sleep may overrun.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!session.program.running() || !ticks_before || !ticks_after) return "the program ended with the emote shown";

    // With 100 ticks per second, 50 ticks over 10 s are 50 / 100 / 10 * 100 = 5 percent.
    figures.add("emote_cpu_percent", static_cast<double>(*ticks_after - *ticks_before) / ticks_per_second() / elapsed * 100,
                "% of one core");
    figures.add("emote_presents_per_second", static_cast<double>(presents_after - presents_before) / elapsed, "/s");
    return {};
}

}  // namespace vc::bench
