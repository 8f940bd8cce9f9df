#pragma once

#include "app/app.h"
#include "panel/dialog.h"
#include "platform/shell.h"
#include "win/shell_actions.h"

#include <cstddef>
#include <string_view>

// What the user's answer to a dialog does.
namespace vc::panel {

// A crash report is a few kilobytes; anything far beyond is not one and is not put on the clipboard.
inline constexpr std::size_t kMaxReportBytes = std::size_t{1} << 20;

// Removes `d` and every dialog equal to it from the queue, then acts; a dialog that stays is put back at the
// front. `launch` opens the support link (tests record it).
void take_dialog_action(app::App& app, platform::Shell& shell, const Dialog& d, DialogAction action,
                        const win::Launcher& launch = {});

}  // namespace vc::panel
