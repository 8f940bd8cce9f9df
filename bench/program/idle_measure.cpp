#include "measurements.h"
#include "proc_stats.h"

#include <thread>

namespace vc::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kShownLines = 5;
constexpr auto kLinePause = 300ms;
// Past the lines' fade-in; then on until the window has been still for a while, since the program may animate
// once more seconds after the lines (a window that never goes still is measured anyway, and shows in the figures).
constexpr auto kSettle = 3s;
constexpr auto kStill = 2s;
constexpr auto kStillLimit = 15s;

}  // namespace

std::string measure_idle(Session& session, int seconds, Figures& figures) {
    for (int i = 0; i < kShownLines; ++i) {
        Clock::time_point written;
        if (!send_chat_line(session, written)) return "the program stopped taking chat lines";
        std::this_thread::sleep_for(kLinePause);
    }
    std::this_thread::sleep_for(kSettle);
    session.presents.wait_still(kStill, kStillLimit);
    session.chat.answer_pings();

    const pid_t pid = session.program.pid();
    const auto ticks_before = cpu_ticks(pid);
    const auto switches_before = context_switches(pid);
    const std::size_t presents_before = session.presents.count();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto ticks_after = cpu_ticks(pid);
    const auto switches_after = context_switches(pid);
    const std::size_t presents_after = session.presents.count();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!session.program.running() || !ticks_before || !ticks_after || !switches_before || !switches_after) {
        return "the program ended while idle";
    }

    figures.add("idle_cpu_percent", static_cast<double>(*ticks_after - *ticks_before) / ticks_per_second() / elapsed * 100,
                "% of one core");
    figures.add("idle_wakeups_per_second", static_cast<double>(*switches_after - *switches_before) / elapsed, "/s");
    figures.add("idle_presents", static_cast<double>(presents_after - presents_before), "pictures");
    return {};
}

}  // namespace vc::bench
