#pragma once

#include "json/record.h"
#include "settings/settings.h"

#include <string>
#include <string_view>

namespace vc::settings {

// Reads a Settings object or array; missing members take default_settings' values. "auto_update_check" is a
// second name of auto_update; the two together fail, as does any member of the wrong type or range.
std::expected<Settings, jsonio::ReadError> settings_from_json(const jsonio::Value& j);

// What Settings::load makes of the file's bytes: text that is not UTF-8 or not one JSON document gives the
// defaults, a record that does not read whole is salvaged member by member, and the result is sanitised.
Settings settings_from_file_bytes(std::string_view bytes);

// The settings file text: pretty-printed, members in declared order, no trailing newline.
std::string settings_to_json_text(const Settings& settings);

}  // namespace vc::settings
