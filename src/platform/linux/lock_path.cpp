#include "platform/linux/lock_path.h"

#include "platform/os.h"

#include <unistd.h>
#include <string>
#include <system_error>

namespace vc::platform {

std::filesystem::path lock_path(std::string_view name) {
    const std::string file(name);
    if (auto runtime = env_var("XDG_RUNTIME_DIR")) return path_from_utf8(*runtime) / (file + ".lock");
    // The shared temporary folder: the user id keeps users apart, as sessions are on Windows.
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / (file + "-" + std::to_string(::getuid()) + ".lock");
}

}  // namespace vc::platform
