#pragma once

#include "app/app.h"
#include "net/channel.h"
#include "platform/file_dialog.h"
#include "settings/theme.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Theme files through the open and save dialogs, and the custom themes that importing, duplicating and creating add.
namespace vc::app {

// The chosen path, or nothing when the dialog was cancelled.
using FileDialogAnswer = std::optional<std::filesystem::path>;

// Adds the file's theme, sanitised and under a free name, and selects it. Returns the text to show, or the key of
// the error text; nothing changes on an error.
std::expected<std::string, std::string_view> import_theme(App& app, const std::filesystem::path& path);

// Writes the selected theme to path (created or truncated) and shows the outcome as a toast.
void export_theme_file(App& app, const std::filesystem::path& path);

// Opens the import or the export dialog on a thread of its own. Does nothing in the test modes, without a main
// window, or while the answer of an earlier dialog is still awaited.
void start_theme_dialog(App& app, bool for_export, platform::FileDialogRunner runner = platform::show_file_dialog);

// The dialog thread's body: shows the dialog and sends its one answer, which is dropped when no one waits anymore.
void run_file_dialog(const platform::FileDialogRequest& request, net::Channel<FileDialogAnswer>::Sender answer,
                     const platform::FileDialogRunner& runner);

// Once a frame: takes the dialog's answer without waiting and exports or imports the chosen file. The receiving end
// goes with an answer or a closed channel, so that a new dialog may start; true when it went this frame.
bool collect_theme_dialog_answer(App& app);

// Copies the selected theme as a new custom theme named "<name> copy" (German "Kopie"), made unique, and selects it.
void duplicate_theme(App& app);

// Appends a theme whose name is already unique, selects it and lays every message out again.
void add_custom_theme(App& app, settings::Theme theme);

// Fills the theme editor's name field from the `theme` setting once that setting names another theme than the one
// the field was filled for, and disarms a pending delete. Typing in the field leaves it alone.
void refresh_theme_name(App& app);

}  // namespace vc::app
