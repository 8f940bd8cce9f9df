/*
 * Turns the command line into LaunchOptions and a RunMode. The arguments come either from one
 * UTF-16 line, split here, or from an argv array; both ways give UTF-8 strings with the program at
 * index 0. parse_command_line looks up each later argument in kOptions and hands the matching
 * entry the argument after it. No errors are reported: unknown arguments are skipped, and a
 * missing or malformed value leaves its option empty.
 */
#include "app/launch_options.h"

#include "unicode/utf16.h"
#include "unicode/utf8.h"

#include <array>
#include <limits>
#include <utility>

namespace vc::app {

namespace {

// A sign, then at least one ASCII digit and nothing else, within the range of a signed 32-bit integer.
std::optional<std::int32_t> parse_i32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches both an empty text and a lone sign.
    if (text.empty()) return std::nullopt;
    // The magnitude of INT32_MIN is one more than INT32_MAX, so the limit depends on the sign.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is. "-2147483648" just fits its limit, while "2147483648" is rejected.
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

struct Option {
    std::string_view name;
    // The pointer is null when the option was the last argument. A repeated option overwrites the
    // earlier one, so "--size 800x600 --size" ends with no size.
    void (*store)(LaunchOptions&, const std::string*);
};

std::optional<std::string> text_value(const std::string* value) {
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

const std::array<Option, 5> kOptions{{
    {"--self-test", [](LaunchOptions& o, const std::string* v) { o.self_test_path = text_value(v); }},
    {"--screenshot", [](LaunchOptions& o, const std::string* v) { o.screenshot_path = text_value(v); }},
    {"--page", [](LaunchOptions& o, const std::string* v) { o.page = text_value(v); }},
    {"--lang", [](LaunchOptions& o, const std::string* v) { o.lang = text_value(v); }},
    {"--size", [](LaunchOptions& o, const std::string* v) { o.size = v ? parse_size(*v) : std::nullopt; }},
}};

const Option* find_option(std::string_view arg) {
    for (const Option& option : kOptions) {
        if (option.name == arg) return &option;
    }
    return nullptr;
}

bool is_blank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

LaunchOptions parse_command_line(std::span<const std::string> args) {
    LaunchOptions options;
    std::size_t i = 1;
    while (i < args.size()) {
        const Option* option = find_option(args[i]);
        ++i;
        if (!option) continue;
        // The next argument is the value whatever it looks like: "--page --lang de" stores
        // "--lang" as the page and then skips "de" as unknown.
        const std::string* value = i < args.size() ? &args[i] : nullptr;
        if (value) ++i;
        option->store(options, value);
    }
    return options;
}

// Splits at the first 'x', so "1280x720" gives 1280 and 720, while "800x600x2" fails on "600x2".
// Zero and negative numbers pass; screenshot_window_size replaces them.
std::optional<WindowSize> parse_size(std::string_view text) {
    const std::size_t cut = text.find('x');
    if (cut == std::string_view::npos) return std::nullopt;
    const auto width = parse_i32(text.substr(0, cut));
    const auto height = parse_i32(text.substr(cut + 1));
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

// The self-test wins when both paths are given. Only presence is tested, so an empty path selects
// its mode too.
RunMode run_mode_for(const LaunchOptions& options) {
    if (options.self_test_path) return RunMode::SelfTest;
    if (options.screenshot_path) return RunMode::Screenshot;
    return RunMode::Normal;
}

// Each side falls back on its own: 0x600 requested at a current 1024x768 gives 1024x600.
WindowSize screenshot_window_size(const WindowSize& requested, const WindowSize& current) {
    return WindowSize{requested.width >= 1 ? requested.width : current.width,
                      requested.height >= 1 ? requested.height : current.height};
}

std::vector<std::string> split_windows_command_line(std::u16string_view line) {
    std::vector<std::string> args;
    if (line.empty()) return args;

    std::size_t pos = 0;
    std::u16string current;
    bool quoted = false;
    // The program path cannot hold a quote, so quotes only group there and backslashes are plain characters.
    for (; pos < line.size(); ++pos) {
        const char16_t unit = line[pos];
        if (unit == u'"') {
            quoted = !quoted;
        } else if (is_blank(unit) && !quoted) {
            break;
        } else {
            current.push_back(unit);
        }
    }
    // Added even when empty, as for a line that starts with a blank, so the options still begin at
    // index 1.
    args.push_back(unicode::utf8_from_utf16(current));
    while (pos < line.size() && is_blank(line[pos])) ++pos;

    current.clear();
    quoted = false;
    // Tells a quoted empty argument ("") from no argument at all.
    bool started = false;
    while (pos < line.size()) {
        const char16_t unit = line[pos];
        if (is_blank(unit) && !quoted) {
            args.push_back(unicode::utf8_from_utf16(current));
            current.clear();
            started = false;
            while (pos < line.size() && is_blank(line[pos])) ++pos;
            continue;
        }
        started = true;
        if (unit == u'\\') {
            std::size_t count = 0;
            while (pos < line.size() && line[pos] == u'\\') {
                ++count;
                ++pos;
            }
            // Backslashes are special only before a quote, where each pair yields one. Two and a
            // quote give one backslash, and the quote is left for the next round to open or close
            // quoting; three give one backslash and a literal quote. Elsewhere, as in C:\dir\file,
            // all are kept.
            if (pos < line.size() && line[pos] == u'"') {
                current.append(count / 2, u'\\');
                if (count % 2 == 1) {
                    current.push_back(u'"');
                    ++pos;
                }
            } else {
                current.append(count, u'\\');
            }
            continue;
        }
        if (unit == u'"') {
            // A doubled quote inside quotes yields one quote and leaves quoting on: "a""b" becomes
            // a"b.
            if (quoted && pos + 1 < line.size() && line[pos + 1] == u'"') {
                current.push_back(u'"');
                ++pos;
            } else {
                quoted = !quoted;
            }
        } else {
            current.push_back(unit);
        }
        ++pos;
    }
    // An unclosed quote simply ends with the line, and its argument is kept. After trailing blanks
    // started is false, so no empty argument is added.
    if (started) args.push_back(unicode::utf8_from_utf16(current));
    return args;
}

// An argc of 0 gives an empty list, which parse_command_line takes as no options.
std::vector<std::string> arguments_from_argv(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(unicode::to_valid_utf8(argv[i]));
    return args;
}

}  // namespace vc::app
