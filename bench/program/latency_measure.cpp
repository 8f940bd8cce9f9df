#include "measurements.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace vc::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kLines = 50;
constexpr auto kSpacing = 200ms;
// A line is only timed on a still window, so the picture after it is its own and not the end of an earlier
// line's fade-in.
constexpr auto kStillBefore = 50ms;
constexpr auto kStillLimit = 1s;
constexpr auto kPictureLimit = 3s;

}  // namespace

std::string measure_line_latency(Session& session, Figures& figures) {
    std::vector<double> latencies_ms;
    int unsettled = 0;
    for (int i = 0; i < kLines; ++i) {
        session.chat.answer_pings();
        if (!session.presents.wait_still(kStillBefore, kStillLimit)) ++unsettled;
        Clock::time_point written;
        if (!send_chat_line(session, written)) return "the program stopped taking chat lines";
        const auto drawn = session.presents.first_after(written, kPictureLimit);
        if (!drawn) return "no picture within 3 s of a chat line";
        latencies_ms.push_back(std::chrono::duration<double, std::milli>(*drawn - written).count());
        std::this_thread::sleep_until(written + kSpacing - kStillBefore);
    }
    figures.add("line_latency_median_ms", percentile(latencies_ms, 0.5), "ms");
    figures.add("line_latency_p95_ms", percentile(latencies_ms, 0.95), "ms");
    figures.add("line_latency_max_ms", std::ranges::max(latencies_ms), "ms");
    // Lines that went out while the window was still changing; their figure may belong to another picture.
    figures.add("line_latency_unsettled", unsettled, "lines");
    return {};
}

}  // namespace vc::bench
