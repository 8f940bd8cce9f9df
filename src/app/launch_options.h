#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line: which run mode the process is in and what the test modes were asked to do.
namespace vc::app {

// Fixed for the life of the process. Every mode other than Normal is a test mode.
enum class RunMode : std::uint8_t {
    Normal = 0,
    Screenshot = 1,
    SelfTest = 2,
};

inline bool is_test_mode(RunMode mode) { return mode != RunMode::Normal; }

struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Every field is absent unless its option was followed by a value. The explicit initialisers let callers name
// only the fields they set.
struct LaunchOptions {
    std::optional<std::string> page = std::nullopt;
    std::optional<std::string> lang = std::nullopt;
    std::optional<std::string> screenshot_path = std::nullopt;
    std::optional<std::string> self_test_path = std::nullopt;
    std::optional<WindowSize> size = std::nullopt;
    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};

// args[0] is the program path and is skipped. Each of --self-test, --screenshot, --page, --lang and --size takes
// the next argument as its value whatever it looks like; as the last argument it leaves its field absent. A later
// occurrence replaces an earlier one, absence included. Anything else is ignored.
LaunchOptions parse_command_line(std::span<const std::string> args);

// "WxH" cut at the first lower-case 'x'; each side an optional sign and decimal digits that fit a signed 32-bit
// integer, nothing else (no blanks). Otherwise absent.
std::optional<WindowSize> parse_size(std::string_view text);

// Self-test wins over screenshot; with neither path the run is normal.
RunMode run_mode_for(const LaunchOptions& options);

// The size the screenshot window gets: each side of the requested size that is at least 1, else the window's
// current side. A window cannot be made narrower than a pixel, so such a request is not passed on.
WindowSize screenshot_window_size(const WindowSize& requested, const WindowSize& current);

// Splits a Windows command line (GetCommandLineW) as the Microsoft C runtime does: blanks and tabs separate,
// quotes group, a pair of quotes inside quotes is one literal quote, and backslashes are literal except right before
// a quote, where 2n of them give n and a quote that toggles grouping, 2n+1 give n and a literal quote. The program
// path, first, only toggles grouping on quotes. Each argument is decoded lossily to UTF-8.
std::vector<std::string> split_windows_command_line(std::u16string_view command_line);

// main's argv as UTF-8; bytes that are not well-formed become U+FFFD.
std::vector<std::string> arguments_from_argv(int argc, const char* const* argv);

}  // namespace vc::app
