#include "chat_lines.h"
#include "measurements.h"
#include "proc_stats.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace vc::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kLinesPerSecond = 30'000;
constexpr auto kBurst = 10s;
// The lines of each slice go out together as one frame, as a busy server batches them.
constexpr auto kSlice = 10ms;
constexpr int kLinesPerSlice = kLinesPerSecond / 100;
constexpr int kSlices = static_cast<int>(kBurst / kSlice);
// Caught up: no new picture for this long.
constexpr auto kDrainedQuiet = 1s;
constexpr auto kDrainLimit = 180s;
// After catching up, for memory the program frees late (ended worker buffers, trimmed caches).
constexpr auto kAfterDrain = 10s;

double mib(std::uint64_t kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

std::string measure_burst_memory(Session& session, Figures& figures) {
    const pid_t pid = session.program.pid();
    session.chat.answer_pings();
    const auto before = resident_kib(pid);
    if (!before) return "the program ended before the burst";

    const std::size_t presents_before = session.presents.count();
    const auto start = Clock::now();
    std::vector<std::string> lines(kLinesPerSlice);
    for (int slice = 0; slice < kSlices; ++slice) {
        for (std::string& line : lines) line = privmsg_line(session.chat.channel(), session.lines_sent++);
        if (!session.chat.send_lines(lines)) return "the program stopped taking chat lines during the burst";
        std::this_thread::sleep_until(start + (slice + 1) * kSlice);
    }
    const auto burst_end = Clock::now();
    const auto after_burst = resident_kib(pid);

    if (!session.presents.wait_still(kDrainedQuiet, kDrainLimit)) {
        return "the program was still drawing 180 s after the burst";
    }
    const auto drained_at = std::max(session.presents.last().value_or(burst_end), burst_end);
    session.chat.answer_pings();
    std::this_thread::sleep_for(kAfterDrain);
    const auto after = resident_kib(pid);
    const auto peak = peak_resident_kib(pid);
    if (!after_burst || !after || !peak) return "the program ended after the burst";

    const double burst_seconds = std::chrono::duration<double>(burst_end - start).count();
    figures.add("burst_lines_per_second", kLinesPerSlice * kSlices / burst_seconds, "lines/s");
    figures.add("burst_presents", static_cast<double>(session.presents.count() - presents_before), "pictures");
    figures.add("burst_drain_seconds", std::chrono::duration<double>(drained_at - burst_end).count(), "s");
    figures.add("rss_before_burst_mib", mib(*before), "MiB");
    figures.add("rss_after_burst_mib", mib(*after_burst), "MiB");
    // The kernel folds threads' page counts into the high-water mark late, so it can trail a fresh reading.
    figures.add("rss_peak_mib", mib(std::max(*peak, *after_burst)), "MiB");
    figures.add("rss_after_drain_mib", mib(*after), "MiB");
    figures.add("rss_growth_mib", mib(*after) - mib(*before), "MiB");
    return {};
}

}  // namespace vc::bench
