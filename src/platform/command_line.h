#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vc::platform {

// A Windows command line that CommandLineToArgvW (and the C runtime's start-up code) splits back into exactly
// `program` and `arguments`. The program path is always quoted and taken as it stands, so it must not contain a
// quote (no Windows path can). UTF-8 in and out; the Windows backend widens the result.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace vc::platform
