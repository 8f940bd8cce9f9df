// The emote services' answers: any JSON document through the three list parsers, alone and as each of the seven
// lists picks its parts. Property: every image URL that comes out passes the URL rules, so no answer can point
// the image workers at a different host or a query of its choosing.
#include "fuzz/fuzz_check.h"
#include "json/parse.h"
#include "net/emotes/list_parsers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace vc::net;
using emotes::EmoteListKind;

void check_list(const std::vector<EmoteDef>& list) {
    for (const EmoteDef& emote : list) FUZZ_CHECK(emotes::is_plain_web_url(emote.url));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = vc::jsonio::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    std::vector<EmoteDef> list;
    emotes::parse_bttv_emotes(*doc, list);
    emotes::parse_7tv_emotes(*doc, list);
    emotes::parse_ffz_emotes(*doc, list);
    check_list(list);
    for (const EmoteListKind kind :
         {EmoteListKind::BttvGlobal, EmoteListKind::FfzGlobal, EmoteListKind::SevenTvGlobal, EmoteListKind::BttvChannel,
          EmoteListKind::FfzRoom, EmoteListKind::SevenTvTwitch, EmoteListKind::SevenTvKick}) {
        check_list(emotes::emotes_from_answer(kind, *doc));
    }
    return 0;
}
