/*
 * Checks that a POSIX locale name leads to a Windows language id, and that id to the program's
 * language.
 */
#include "platform/locale_language.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace vc::platform {
namespace {

TEST(LanguageIdFromLocale, MapsTheLanguagePartOfALocaleName) {
    struct Case {
        const char* locale;
        std::uint16_t id;
        const char* program_language;
    };
    // The country, encoding and modifier do not matter: de_CH gives the same id as de. French
    // keeps its own id but gets English texts, and deu is not taken for de.
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407, "de"}, {"de_CH.UTF-8", 0x0407, "de"}, {"de_AT", 0x0407, "de"},
        {"de", 0x0407, "de"},          {"de@euro", 0x0407, "de"},     {"fr_FR.UTF-8", 0x040C, "en"},
        {"ja_JP.eucJP", 0x0411, "en"}, {"en_GB.UTF-8", 0x0409, "en"}, {"C", 0x0409, "en"},
        {"C.UTF-8", 0x0409, "en"},     {"POSIX", 0x0409, "en"},       {"", 0x0409, "en"},
        {"deu", 0x0409, "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(language_id_from_locale(c.locale), c.id) << c.locale;
        EXPECT_EQ(settings::language_for_ui_language(language_id_from_locale(c.locale)), c.program_language);
    }
}

}  // namespace
}  // namespace vc::platform
