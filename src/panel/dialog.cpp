/*
 * Turns a queued dialog and the updater's current state into plain data to draw: title,
 * paragraphs, status, progress and buttons. `describe_dialog` visits the variant with a
 * short-lived Describer that has one call operator per alternative, and its helpers supply texts
 * in the UI language. Nothing is remembered between calls, so the same dialog changes its buttons
 * as the update view changes. Equality and the Escape action are decided from the dialog value
 * alone.
 */
#include "panel/dialog.h"

#include "platform/os.h"
#include "texts/text_table.h"
#include "unicode/white_space.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace vc::panel {
namespace {

// The components that name the same file: separators of both kinds, repeated or not, and "." do not count; a
// leading separator does, so "/r" and "r" differ.
std::vector<std::string> path_components(const std::filesystem::path& path) {
    const std::string text = platform::path_to_utf8(path);
    std::vector<std::string> parts;
    // Either kind of leading separator is stored as "/", so the two kinds match.
    if (!text.empty() && (text.front() == '/' || text.front() == '\\')) parts.emplace_back("/");
    std::string part;
    const auto flush = [&] {
        // An empty part comes from a leading, repeated or trailing separator.
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    };
    for (const char c : text) {
        if (c == '/' || c == '\\') {
            flush();
        } else {
            part += c;
        }
    }
    // The last component has no separator after it to trigger the flush.
    flush();
    return parts;
}

// One overload per alternative; `dialog_eq` will not compile for a new alternative until it has
// one.
bool same_payload(const Important& a, const Important& b) { return a.version == b.version; }
bool same_payload(const Security&, const Security&) { return true; }
bool same_payload(const Failed& a, const Failed& b) { return a.version == b.version; }
bool same_payload(const Notice& a, const Notice& b) { return a.notice_id == b.notice_id; }
bool same_payload(const AllUsers&, const AllUsers&) { return true; }
bool same_payload(const Crash& a, const Crash& b) { return path_components(a.report) == path_components(b.report); }

// Returns a reference to one of its arguments, so they must outlive the result. With both empty
// the result is empty.
const std::string& pick(bool german, const std::string& de, const std::string& en) {
    if (german) return de.empty() ? en : de;
    return en.empty() ? de : en;
}

// Chooses between whole lists: a single German line is enough to keep the English list out.
const std::vector<std::string>& pick(bool german, const std::vector<std::string>& de,
                                     const std::vector<std::string>& en) {
    if (german) return de.empty() ? en : de;
    return en.empty() ? de : en;
}

// Holds the update view by reference and must not outlive it. Every alternative of Dialog needs an
// operator here.
class Describer {
public:
    Describer(const UpdateView& update, bool german) : update_(update), german_(german) {}

    std::string text(std::string_view key) const { return std::string(texts::lookup_text(german_, key)); }

    DialogDescription titled(std::string_view key) const {
        DialogDescription out;
        out.title = text(key);
        return out;
    }

    // A known release that asks for an update.
    const OfferedRelease* offer() const {
        // The pointer leads into the update view. Class 0 counts as no offer even though a release
        // is known.
        return update_.release && update_.release->update_class != 0 ? &*update_.release : nullptr;
    }

    std::optional<std::string> error_text() const {
        // The position is the status code: 0 is the offline error, not success, and 2 is the
        // signature error. kNoUpdateError is 255 and thus past the end, like any unknown code, and
        // gives no text.
        static constexpr std::array<std::string_view, 7> kKeys{
            "upd.err.offline", "upd.err.notfound", "upd.err.signature", "upd.err.file",
            "upd.err.download", "upd.err.write",   "upd.err.start",
        };
        if (update_.status >= kKeys.size()) return std::nullopt;
        return text(kKeys[update_.status]);
    }

    // The notice in the UI language, or the other one when that is empty.
    std::optional<std::string> notice(const OfferedRelease& release) const {
        if (!release.notice) return std::nullopt;
        return pick(german_, release.notice->de, release.notice->en);
    }

    void add_changelog(DialogDescription& out, const OfferedRelease& release, std::size_t limit) const {
        const auto& lines = pick(german_, release.changelog_de, release.changelog_en);
        for (std::size_t i = 0; i < lines.size() && i < limit; ++i) out.body.push_back("•  " + lines[i]);
    }

    // The running download of the offer: the bar and "Downloading … 43 %".
    bool show_download(DialogDescription& out) const {
        // On false `out` is untouched, which lets callers fall through to the installing state.
        const OfferedRelease* release = offer();
        if (!release || !update_.downloaded) return false;
        // The divisor is at least 1, so an unknown size of 0 does not divide by zero, and the cap
        // at 1 holds when more bytes arrive than announced. 430 of 1000 bytes give 0.43 and "43
        // %".
        const double fraction = std::min(static_cast<double>(*update_.downloaded) /
                                             static_cast<double>(std::max<std::uint64_t>(release->size, 1)),
                                         1.0);
        out.progress = static_cast<float>(fraction);
        out.status = text("upd.loading") + " " + std::to_string(std::lround(fraction * 100)) + " %";
        return true;
    }

    void show_installing(DialogDescription& out) const {
        out.status = text("dlg.security.installing");
        out.progress = 1.0f;
    }

    void button(DialogDescription& out, std::string_view key, bool primary, DialogAction action) const {
        out.buttons.push_back({text(key), primary, action});
    }

    DialogDescription operator()(const Important& d) const {
        DialogDescription out = titled("dlg.important.title");
        const OfferedRelease* release = offer();
        std::string head = "v" + d.version;
        // The version comes from the queued dialog, the build from the current offer. Build 57
        // gives "v1.2.0 · Build 57"; build 0 leaves the second half out.
        if (release && release->build != 0) head += " · Build " + std::to_string(release->build);
        out.body.push_back(std::move(head));
        if (release) add_changelog(out, *release, 6);
        // The order of these cases matters. Until the user asks for the install, errors and
        // progress stay hidden; after that an error wins over a download count that may still be
        // set. With neither, the installer is taken to be running and there is no button.
        if (!update_.install_requested) {
            button(out, "upd.install", true, DialogAction::UpdateNow);
            button(out, "upd.later", false, DialogAction::Later);
        } else if (const auto error = error_text()) {
            out.status = *error;
            button(out, "dlg.retry", true, DialogAction::Retry);
            button(out, "upd.later", false, DialogAction::Later);
        } else if (show_download(out)) {
            button(out, "upd.later", false, DialogAction::Later);
        } else {
            show_installing(out);
        }
        return out;
    }

    DialogDescription operator()(const Security&) const {
        DialogDescription out = titled("dlg.security.title");
        if (const OfferedRelease* release = offer()) {
            const auto note = notice(*release);
            // `pick` replaces only an empty text, so a notice of mere spaces gets this far. It is
            // treated as missing and up to four changelog lines stand in.
            if (note && !unicode::trim(*note).empty()) {
                out.body.push_back(*note);
            } else {
                add_changelog(out, *release, 4);
            }
        }
        // Buttons appear only after an error, and none of them postpones the update. While
        // downloading or installing, the dialog has no buttons at all.
        if (const auto error = error_text()) {
            out.status = *error;
            button(out, "dlg.retry", true, DialogAction::Retry);
            button(out, "dlg.discord", false, DialogAction::Support);
        } else if (!show_download(out)) {
            show_installing(out);
        }
        return out;
    }

    DialogDescription operator()(const Failed& d) const {
        DialogDescription out = titled("dlg.failed.title");
        out.body.push_back(texts::fill_placeholder(texts::lookup_text(german_, "dlg.failed.text"), d.version));
        // An absent pending version compares unequal, so a retry is offered only when this very
        // version is waiting. Otherwise support becomes the primary button, which leaves exactly
        // one primary either way.
        const bool retry = update_.pending_version == d.version;
        if (retry) button(out, "dlg.retry", true, DialogAction::Retry);
        button(out, "dlg.discord", !retry, DialogAction::Support);
        button(out, "dlg.close", false, DialogAction::Close);
        return out;
    }

    DialogDescription operator()(const Notice&) const {
        DialogDescription out = titled("dlg.notice.title");
        // Reads the release directly instead of through `offer()`, because a release of class 0
        // can carry a notice as well.
        const std::uint8_t update_class = update_.release ? update_.release->update_class : 0;
        if (update_.release) {
            if (const auto note = notice(*update_.release)) out.body.push_back(*note);
        }
        // Only optional and important releases get the install button. OK is primary just for
        // class 0, where it is the sole choice.
        if (update_class == 1 || update_class == 2) button(out, "upd.install", true, DialogAction::UpdateNow);
        button(out, "dlg.ok", update_class == 0, DialogAction::Close);
        return out;
    }

    DialogDescription operator()(const AllUsers&) const {
        DialogDescription out = titled("dlg.allusers.title");
        out.body.push_back(text("dlg.allusers.text"));
        button(out, "dlg.continue", true, DialogAction::Continue);
        button(out, "upd.later", false, DialogAction::Later);
        return out;
    }

    DialogDescription operator()(const Crash&) const {
        // The report path is not shown; in this dialog it only serves to tell two reports apart.
        DialogDescription out = titled("dlg.crash.title");
        out.body.push_back(text("dlg.crash.text"));
        button(out, "dlg.crash.copy", true, DialogAction::CopyReport);
        button(out, "dlg.discord", false, DialogAction::Support);
        button(out, "dlg.close", false, DialogAction::Close);
        return out;
    }

private:
    const UpdateView& update_;
    bool german_;
};

}  // namespace

bool dialog_eq(const Dialog& a, const Dialog& b) {
    // Must come first: `std::get` throws when the other dialog holds a different alternative.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& left) { return same_payload(left, std::get<std::decay_t<decltype(left)>>(b)); }, a);
}

DialogDescription describe_dialog(const Dialog& dialog, const UpdateView& update, bool german) {
    // The Describer is a temporary, but the description owns its strings and may outlive both it
    // and the update view.
    return std::visit(Describer(update, german), dialog);
}

std::optional<DialogAction> escape_action(const Dialog& dialog) {
    if (std::holds_alternative<Security>(dialog)) return std::nullopt;
    // Later applies to an important update even while it is installing and shows no such button.
    // The dialogs that fall through to Close all have a Close button.
    if (std::holds_alternative<Important>(dialog) || std::holds_alternative<AllUsers>(dialog)) {
        return DialogAction::Later;
    }
    return DialogAction::Close;
}

}  // namespace vc::panel
