#pragma once

#include "json/record.h"
#include "settings/settings.h"

#include <string>

namespace vc::settings {

// Reads a Settings object or array; missing members take default_settings' values. "auto_update_check" is a
// second name of auto_update; the two together fail, as does any member of the wrong type or range.
std::expected<Settings, jsonio::ReadError> settings_from_json(const nlohmann::json& j);

// The settings file text: pretty-printed, members in declared order, no trailing newline.
std::string settings_to_json_text(const Settings& settings);

}  // namespace vc::settings
