#include "platform/locale_language.h"

#include <array>
#include <utility>

namespace vc::platform {
namespace {

constexpr std::uint16_t kSublangDefault = 0x01;
constexpr std::uint16_t kEnglishUs = 0x0409;

// ISO 639-1 codes and the primary language ids Windows gives them.
constexpr std::array<std::pair<std::string_view, std::uint16_t>, 30> kPrimaryIds{{
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07}, {"el", 0x08},
    {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10},
    {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18},
    {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sv", 0x1D}, {"tr", 0x1F}, {"uk", 0x22},
}};

}  // namespace

std::uint16_t language_id_from_locale(std::string_view locale) {
    // The language is what stands before the region, code set or modifier.
    const auto end = locale.find_first_of("_.@-");
    const std::string_view language = locale.substr(0, end);
    for (const auto& [code, primary] : kPrimaryIds) {
        if (code == language) return static_cast<std::uint16_t>(primary | (kSublangDefault << 10));
    }
    return kEnglishUs;
}

}  // namespace vc::platform
