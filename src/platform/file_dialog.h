#pragma once

#include "platform/shell.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The system's open and save dialogs for one file type.
namespace vc::platform {

// What a dialog shows. The request owns its strings, so it can travel to the thread that runs the dialog.
struct FileDialogRequest {
    bool save = false;          // a save dialog that asks before overwriting; else an open dialog for an existing file
    std::string proposed_name;  // UTF-8 file name the save dialog starts with
    std::string type_label;     // the file type's name, as the user reads it
    std::string extension;      // without the dot
    NativeWindow owner;
};

// The chosen path, or nothing when the user cancelled or no dialog could be shown. Blocks until the dialog closes;
// tests replace it with a scripted one.
using FileDialogRunner = std::function<std::optional<std::filesystem::path>(const FileDialogRequest&)>;

std::optional<std::filesystem::path> show_file_dialog(const FileDialogRequest& request);

// The filter list of the Windows dialogs: "label (*.ext)", NUL, "*.ext", NUL and the NUL that ends the list.
std::u16string file_dialog_filter(std::string_view type_label, std::string_view extension);

}  // namespace vc::platform
