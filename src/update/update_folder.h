#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The update folder: the installer while it downloads and once verified, and the manifest and signature it came
// with, which outlive the program until the next start decides what becomes of them.
namespace vc::update {

inline constexpr std::string_view kPendingManifestName = "pending.json";
inline constexpr std::string_view kPendingSignatureName = "pending.json.sig";

// The temporary folder joined with "VESKORA Chat Update".
std::filesystem::path default_update_folder();

// "VESKORA-Chat-Setup-" + version + ".exe", resp. ".part" while it downloads.
std::string installer_file_name(std::string_view version);
std::string partial_file_name(std::string_view version);

// Deletes every regular file whose name, ASCII letters lower-cased, begins with "veskora-chat-setup-" or with
// "pending.json". Folders, symbolic links and names that are not valid Unicode stay; every error is ignored.
void clean_update_folder(const std::filesystem::path& folder);

}  // namespace vc::update
