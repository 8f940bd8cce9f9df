// Settings from the bytes of a settings file of any content.
#include "fuzz_check.h"
#include "settings/settings_json.h"
#include "unicode/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vc::settings::Settings loaded = vc::settings::settings_from_file_bytes(bytes);

    // What a save writes loads back to the same record.
    const std::string saved = vc::settings::settings_to_json_text(loaded);
    FUZZ_CHECK(vc::unicode::is_valid_utf8(saved));
    FUZZ_CHECK(vc::settings::settings_from_file_bytes(saved) == loaded);
    return 0;
}
