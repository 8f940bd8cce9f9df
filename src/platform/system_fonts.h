#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vc::platform {

// The bytes of a font file of the Windows Fonts folder, named as there ("segoeui.ttf"); nothing when it cannot be
// read. Windows reads %WINDIR%\Fonts (C:\Windows when WINDIR is unset). Elsewhere $WINDIR/Fonts is read when WINDIR
// is set; otherwise the local face closest to the Windows one stands in for it.
std::optional<std::string> read_system_font(std::string_view file_name);

}  // namespace vc::platform
