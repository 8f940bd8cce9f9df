#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The modal dialogs the program asks the user with: the queued values, their buttons, and what each shows in the
// current state of the updater.
namespace vc::panel {

// An important update can be installed now.
struct Important {
    std::string version;
};
// A critical update is being installed.
struct Security {};
// The last installer run did not install this version.
struct Failed {
    std::string version;
};
// The offered release carries a notice to read.
struct Notice {
    std::string notice_id;
};
// The program is installed for all users; Windows will ask for administrator rights.
struct AllUsers {};
// A crash report from the last run can be copied.
struct Crash {
    std::filesystem::path report;
};

// The alternatives' order is their index.
using Dialog = std::variant<Important, Security, Failed, Notice, AllUsers, Crash>;

enum class DialogAction : std::uint8_t {
    UpdateNow = 0,
    Later = 1,
    Retry = 2,
    Support = 3,
    CopyReport = 4,
    Continue = 5,
    Close = 6,
};

struct DialogButton {
    std::string label;
    bool primary = false;
    DialogAction action = DialogAction::Close;
};

// Same alternative and same payload; report paths compare by their components, so "C:\a\\.\r.txt" equals
// "C:/a/r.txt". Queueing a dialog twice thus shows it once, and one answer removes both.
bool dialog_eq(const Dialog& a, const Dialog& b);

// Dialog owns all it holds, so a copy is deep.
inline Dialog dialog_clone(const Dialog& dialog) { return dialog; }

// Texts in both languages; the other language stands in for an empty one.
struct LocalText {
    std::string de;
    std::string en;
};

// What the dialogs show of the updater.
struct OfferedRelease {
    std::uint8_t update_class = 0;  // 0 none, 1 optional, 2 important, 3 critical
    std::string version;
    std::uint64_t build = 0;  // 0: not known
    std::uint64_t size = 0;   // of the installer, bytes
    std::vector<std::string> changelog_de;
    std::vector<std::string> changelog_en;
    std::optional<LocalText> notice;
};

inline constexpr std::uint8_t kNoUpdateError = 255;

struct UpdateView {
    std::optional<OfferedRelease> release;  // the offered state is a known release
    bool install_requested = false;
    std::uint8_t status = kNoUpdateError;         // an UpdateError code, or kNoUpdateError
    std::optional<std::uint64_t> downloaded;      // bytes so far, while a download runs
    std::optional<std::string> pending_version;   // of an update downloaded and waiting to be installed
};

// Built afresh every frame from the front dialog, so progress and errors show live.
struct DialogDescription {
    std::string title;
    std::vector<std::string> body;  // paragraphs
    std::optional<std::string> status;
    std::optional<float> progress;  // 0..1
    std::vector<DialogButton> buttons;
};

DialogDescription describe_dialog(const Dialog& dialog, const UpdateView& update, bool german);

// What Escape does: nothing for Security, which only the updater ends.
std::optional<DialogAction> escape_action(const Dialog& dialog);

}  // namespace vc::panel
