// Starts the real program against a fake Twitch chat service under the X server of DISPLAY and prints how it
// performs: idle cost, chat line to picture latency, memory after a flood of lines, and the cost of an animated
// emote.
#include "bench_settings.h"
#include "fake_emote_cdn.h"
#include "fake_twitch_chat.h"
#include "isolation.h"
#include "measurements.h"
#include "present_watch.h"
#include "program_process.h"
#include "support/temp_dir.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace bench = vc::bench;

// Applies to the login and to the window search separately, so a slow start may take up to about
// 40 s in all.
constexpr auto kStartLimit = 20s;
constexpr auto kFirstPictureLimit = 5s;

struct Options {
    std::filesystem::path program;
    int idle_seconds = 30;
};

// Takes the program path and the option in either order. A second path, an unknown option, a
// missing value or no path at all gives nullopt, which main answers with the usage text.
std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--idle-seconds" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.idle_seconds);
            // The number must use up the whole value: "30s" stops at the "s" and is refused, as
            // are 0, negative numbers and values too large for an int.
            if (error != std::errc{} || end != value.data() + value.size() || options.idle_seconds < 1) {
                return std::nullopt;
            }
        } else if (options.program.empty() && !arg.starts_with("--")) {
            options.program = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.program.empty()) return std::nullopt;
    return options;
}

// Returns the exit code 1 so that callers can return its result directly. The log is passed only
// once the program has started, and its content is printed when there is any.
int fail(const std::string& what, const std::filesystem::path& log = {}) {
    std::fprintf(stderr, "veskora_program_bench: %s\n", what.c_str());
    if (!log.empty()) {
        const std::string output = vc::test::read_bytes(log);
        if (!output.empty()) std::fprintf(stderr, "--- program output ---\n%s\n", output.c_str());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: veskora_program_bench PROGRAM [--idle-seconds N]\n");
        return 2;
    }
    std::error_code error;
    // Gives an absolute path with links resolved and, through the error code, reports a missing
    // file without throwing.
    const std::filesystem::path program = std::filesystem::canonical(options->program, error);
    if (error) return fail("no program at " + options->program.string());
    if (std::getenv("DISPLAY") == nullptr) return fail("DISPLAY is not set; run under xvfb-run");

    // Declared before the servers and the process, so it is destroyed after them; the hosts file,
    // CA bundle, settings and log all live in it.
    const vc::test::TempDir dir;
    // Comes before the fakes are constructed, because they have to listen on the loopback
    // interface of the new network namespace, the one the program will share.
    if (std::string failed = bench::isolate_network(
            {{"irc-ws.chat.twitch.tv", "127.0.0.1"}, {bench::kEmoteHost, bench::kEmoteAddress}}, dir.path() / "hosts");
        !failed.empty()) {
        return fail("isolating the network failed: " + failed);
    }
    bench::FakeTwitchChat chat;
    bench::FakeEmoteCdn emotes;
    // Needs the fakes' CA files, so they must exist by now, and has to be done before the program
    // starts and loads its trusted certificates.
    if (std::string failed = bench::trust_only({chat.ca_file(), emotes.ca_file()}, dir.path() / "ca-bundle.pem");
        !failed.empty()) {
        return fail(failed);
    }
    bench::write_bench_settings(dir.path(), "benchchannel");
    const std::filesystem::path log = dir.path() / "program.log";
    // APPDATA is the directory the settings were just written under, so the program starts with
    // them and joins the bench channel.
    bench::ProgramProcess process(
        program, {"APPDATA=" + dir.path().string(), "XDG_RUNTIME_DIR=" + dir.path().string()}, log);
    if (!process.started()) return fail("the program did not start");

    if (std::string failed = chat.accept_login(kStartLimit); !failed.empty()) return fail(failed, log);
    const auto window = bench::find_program_window(process.pid(), kStartLimit);
    if (!window) return fail("no window of the program appeared", log);
    // Watching starts before the test line goes out, so that its picture cannot be missed.
    bench::PresentWatch presents;
    if (std::string failed = presents.start(*window); !failed.empty()) return fail(failed, log);

    bench::Session session{process, chat, emotes, presents};
    // Everything below counts pictures, so a line must be seen to produce one first.
    bench::Clock::time_point written;
    // The order inside the condition matters: sending fills in the time that first_after then
    // searches from.
    if (!bench::send_chat_line(session, written) || !presents.first_after(written, kFirstPictureLimit)) {
        return fail("a chat line produced no DamageNotify on the program's window", log);
    }

    bench::Figures figures;
    // Each measurement runs only if the ones before it returned an empty text, so the first error
    // is the one reported. All of them share the session, including its count of lines sent.
    std::string failed = bench::measure_idle(session, options->idle_seconds, figures);
    if (failed.empty()) failed = bench::measure_line_latency(session, figures);
    if (failed.empty()) failed = bench::measure_burst_memory(session, figures);
    if (failed.empty()) failed = bench::measure_animated_emote(session, figures);
    if (!failed.empty()) return fail(failed, log);
    // Reached only when every measurement succeeded; after a failure, just the figures already
    // printed one by one remain.
    std::printf("%s\n", figures.json().c_str());
    return 0;
}
