// The YouTube chat item parser on any JSON document, and on each element of an array. Properties: what it gives is
// a message the drawing can take as it stands (valid UTF-8, at least one part, badges unique and ascending, emote
// pictures only from https addresses, the name without its leading '@' and the login its lower case).
#include "fuzz/fuzz_check.h"
#include "json/parse.h"
#include "net/youtube/youtube_item.h"
#include "unicode/case.h"
#include "unicode/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace {

using namespace vc::net;

void check_item(const nlohmann::json& item) {
    FUZZ_CHECK(vc::unicode::is_valid_utf8(youtube::youtube_text(item)));
    const auto message = youtube::parse_youtube_item(item);
    if (!message) return;
    FUZZ_CHECK(!message->parts.empty());
    FUZZ_CHECK(message->platform == kPlatformYouTube);
    FUZZ_CHECK(vc::unicode::is_valid_utf8(message->id));
    FUZZ_CHECK(vc::unicode::is_valid_utf8(message->name));
    FUZZ_CHECK(!message->name.starts_with('@'));
    FUZZ_CHECK(message->login == vc::unicode::to_lower(message->name));
    for (std::size_t i = 1; i < message->badges.size(); ++i) FUZZ_CHECK(message->badges[i - 1] < message->badges[i]);
    for (const MessagePart& part : message->parts) {
        if (const auto* text = std::get_if<TextPart>(&part)) {
            FUZZ_CHECK(vc::unicode::is_valid_utf8(text->text));
        } else {
            const auto& emote = std::get<EmotePart>(part);
            FUZZ_CHECK(emote.url.size() > 8 && !emote.zero_width);
            FUZZ_CHECK(vc::unicode::equal_ignoring_ascii_case(std::string_view(emote.url).substr(0, 8), "https://"));
            FUZZ_CHECK(vc::unicode::is_valid_utf8(emote.name));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = vc::jsonio::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    check_item(*json);
    if (json->is_array()) {
        for (const nlohmann::json& element : *json) check_item(element);
    }
    return 0;
}
