// Short texts typed by the user or read from files, in any bytes: the cleaned text is well-formed, within the
// field's length and unchanged by a second cleaning; unique theme names the same, and free as well.
#include "fuzz/fuzz_check.h"
#include "settings/theme.h"
#include "settings/theme_file.h"
#include "texts/text_field.h"
#include "unicode/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vc::settings::Theme;

std::size_t characters(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < s.size(); ++count) vc::unicode::decode_next(s, pos);
    return count;
}

// Names that make the numbering run: plain, numbered, at the length limit, and one holding replaced bytes.
const std::vector<Theme>& custom_themes() {
    static const std::vector<Theme> themes = [] {
        std::vector<Theme> list;
        for (const std::string& name :
             {std::string("Theme"), std::string("Theme (2)"), std::string("a (2)"), std::string(40, 'x'),
              std::string(36, 'x') + " (2)", std::string("a\uFFFD\uFFFDb")}) {
            list.push_back(Theme{.name = name});
        }
        return list;
    }();
    return themes;
}

void check_clean(const std::string& clean) {
    FUZZ_CHECK(vc::unicode::is_valid_utf8(clean));
    FUZZ_CHECK(characters(clean) <= vc::texts::kTextFieldMaxChars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string clean = vc::texts::sanitize_text_field(text);
    check_clean(clean);
    FUZZ_CHECK(vc::texts::sanitize_text_field(clean) == clean);

    const std::string name = vc::settings::unique_theme_name(custom_themes(), text);
    check_clean(name);
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(!vc::settings::theme_name_taken(custom_themes(), name));
    FUZZ_CHECK(vc::settings::unique_theme_name(custom_themes(), name) == name);
    return 0;
}
