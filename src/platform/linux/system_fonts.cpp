#include "platform/system_fonts.h"

#include "platform/os.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vc::platform {
namespace {

struct StandIn {
    std::string_view windows_file;
    const char* pattern;  // fontconfig pattern of the closest local face
};

// The Windows faces the program reads, with the coverage each is read for.
constexpr std::array<StandIn, 7> kStandIns{{
    {"segoeui.ttf", "sans-serif"},
    {"segoeuib.ttf", "sans-serif:bold"},
    {"seguisym.ttf", "sans-serif:charset=2190-23ff 2600-27bf"},
    {"seguiemj.ttf", "emoji"},
    {"malgun.ttf", "sans-serif:lang=ko"},
    {"msyh.ttc", "sans-serif:lang=zh-cn"},
    {"msgothic.ttc", "sans-serif:lang=ja"},
}};

// The best match that has TrueType outlines: the font reader takes no others, so a closer CFF face is no use.
std::optional<std::string> matching_file(const char* pattern_text) {
    // Loaded once for the life of the program; fontconfig keeps it process-wide.
    static const bool ready = FcInit() == FcTrue;
    if (!ready) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
    if (pattern == nullptr) return std::nullopt;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (sorted == nullptr) return std::nullopt;
    std::optional<std::string> file;
    for (int i = 0; i < sorted->nfont && !file; ++i) {
        FcChar8* format = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetString(sorted->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char*>(format)) == "TrueType" &&
            FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
        }
    }
    FcFontSetDestroy(sorted);
    return file;
}

}  // namespace

std::optional<std::string> read_system_font(std::string_view file_name) {
    std::filesystem::path path;
    if (auto windows = env_var("WINDIR")) {
        path = path_from_utf8(*windows) / "Fonts" / path_from_utf8(file_name);
    } else {
        const auto known = std::ranges::find(kStandIns, file_name, &StandIn::windows_file);
        if (known == kStandIns.end()) return std::nullopt;
        auto file = matching_file(known->pattern);
        if (!file) return std::nullopt;
        path = path_from_utf8(*file);
    }
    auto bytes = read_regular_file(path);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace vc::platform
