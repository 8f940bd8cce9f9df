#pragma once

#include "platform/shell.h"

#include <windows.h>

// The system cursor behind each of the shell's pointer shapes.
namespace vc::platform::win {

// An IDC_ resource id for LoadCursorW with no module.
LPCWSTR system_cursor_id(CursorShape shape);

}  // namespace vc::platform::win
