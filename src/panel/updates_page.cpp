/*
 * Draws the updates page from the updater's current state: installed version, age of the last
 * check, check button, result, offered release, error, and the automatic update switch. Nothing is
 * checked or installed here; buttons push actions, and the switch alone edits a setting directly.
 * The offer block has three forms, which are folded after being postponed, showing progress during
 * a download, or open with its install button.
 */
#include "panel/updates_page.h"

#include "panel/divider.h"
#include "render/text.h"
#include "texts/version.h"
#include "ui/button.h"
#include "ui/text_blocks.h"
#include "ui/toggle.h"
#include "unicode/white_space.h"
#include "update/changelog.h"
#include "update/update_error.h"
#include "update/updater.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace vc::panel {
namespace {

using update::UpdateClass;

// Indexed by the numeric value of UpdateError, so the order must match that enum. The array's size
// also decides which updater status values count as errors.
constexpr std::array<std::string_view, 7> kErrorKeys{
    "upd.err.offline",  "upd.err.notfound", "upd.err.signature", "upd.err.file",
    "upd.err.download", "upd.err.write",    "upd.err.start",
};

std::string_view error_text(const PageContext& page, update::UpdateError error) {
    return page.text(kErrorKeys[static_cast<std::size_t>(error)]);
}

// The German forms are those needed after "vor", hence "Tagen" and not "Tage".
struct AgeUnit {
    std::int64_t seconds;
    std::string_view de_one, de_many, en_one, en_many;
};

// Uses the largest unit that fits and rounds down: 5400 seconds give "1 hour ago" and 7200 give "2
// hours ago". Zero stands for no check so far.
std::string check_age(bool german, std::uint64_t last_check, std::chrono::system_clock::time_point now) {
    if (last_check == 0) return german ? "noch nie" : "never";
    const std::int64_t now_seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // Capped before the cast, so a huge stored value cannot turn negative and look like a very old
    // check.
    const std::int64_t last = static_cast<std::int64_t>(std::min<std::uint64_t>(last_check, INT64_MAX));
    // A last check in the future, for example after the clock was set back, counts as age 0 and
    // reads "just now".
    const std::int64_t age = std::max<std::int64_t>(now_seconds - last, 0);
    if (age < 60) return german ? "gerade eben" : "just now";
    constexpr AgeUnit kMinute{60, "Minute", "Minuten", "minute", "minutes"};
    constexpr AgeUnit kHour{3600, "Stunde", "Stunden", "hour", "hours"};
    constexpr AgeUnit kDay{86400, "Tag", "Tagen", "day", "days"};
    const AgeUnit& unit = age < 3600 ? kMinute : age < 86400 ? kHour : kDay;
    const std::int64_t n = age / unit.seconds;
    const std::string count = std::to_string(n);
    if (german) return "vor " + count + " " + std::string(n == 1 ? unit.de_one : unit.de_many);
    return count + " " + std::string(n == 1 ? unit.en_one : unit.en_many) + " ago";
}

// Locale-independent, so the decimal point is always '.'.
std::string fixed(double value, int decimals) {
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    // to_chars reports an error when the digits do not fit the buffer; the text is then a question
    // mark.
    return ec == std::errc{} ? std::string(digits, end) : std::string("?");
}

// Counts 1048576 bytes as one MB, with one decimal: 13107200 bytes become "12.5 MB", or "12,5 MB"
// in German.
std::string size_text(bool german, std::uint64_t bytes) {
    std::string size = fixed(static_cast<double>(bytes) / 1048576.0, 1);
    if (german) std::ranges::replace(size, '.', ',');
    return size + " MB";
}

bool blank(std::string_view text) { return unicode::trim(text).empty(); }

void release_notes(PageContext& page, const update::Release& release) {
    const update::RawNotes& notes = release.changelog;
    const std::vector<std::string>* lines = page.german ? &notes.de : &notes.en;
    // Notes missing in the user's language are replaced by the other language's; if both lists are
    // empty, nothing is drawn.
    if (lines->empty()) lines = page.german ? &notes.en : &notes.de;
    for (const std::string& line : *lines) ui::paragraph(page.ui, "\u2022  " + line, false);
}

// Later and skip side by side when both labels fit their half, else one above the other.
void later_and_skip(PageContext& page) {
    const std::string_view later = page.text("upd.later"), skip = page.text("upd.skip");
    // At a content width of 368 each label may be (368 - 8) / 2 - 12 = 168 wide.
    const float half = (page.ui.width - 8) / 2 - 12;
    const auto fits = [&](std::string_view label) {
        return render::text_width(page.ui.fonts, label, render::kSlotSemiBold, 12.5f) <= half;
    };
    bool later_pressed = false, skip_pressed = false;
    if (fits(later) && fits(skip)) {
        const ui::ButtonPairResult pair = ui::button_pair(page.ui, later, skip);
        later_pressed = pair.left;
        skip_pressed = pair.right;
    } else {
        later_pressed = ui::wide_button(page.ui, later, false);
        skip_pressed = ui::wide_button(page.ui, skip, false);
    }
    if (later_pressed) page.push(PanelActionKind::LaterUpdate);
    if (skip_pressed) page.push(PanelActionKind::SkipVersion);
}

// Heading, version, date and size appear in each form of the block; the two early returns below
// then cut it short for a folded offer and for a running download.
void offer_block(PageContext& page, const update::VerifiedRelease& offer) {
    const update::Updater& updater = page.app.updater;
    const update::Release& release = offer.release;
    const bool critical = offer.update_class == UpdateClass::critical;
    ui::section_header(page.ui, page.text(critical ? "upd.critical" : "upd.available"));
    ui::paragraph(page.ui, "v" + release.version, false);
    ui::paragraph(page.ui,
                  update::format_date(release.date, page.german) + " \u00b7 " + size_text(page.german, release.size),
                  true);

    // A postponed offer stays folded to a single button; a critical one cannot be postponed.
    if (updater.dismissed && !critical) {
        if (release.version == page.app.settings.skipped_version)
            ui::paragraph(page.ui, page.text("upd.skipped"), true);
        if (ui::wide_button(page.ui, page.text("upd.show"), false)) page.push(PanelActionKind::ShowUpdate);
        return;
    }

    if (release.notice) {
        const std::string notice = update::notice_text(page.german, *release.notice);
        // A notice of nothing but white space would otherwise leave an empty paragraph.
        if (!blank(notice)) ui::paragraph(page.ui, notice, false);
    }
    release_notes(page, release);
    page.ui.y += 4;
    if (critical) {
        ui::paragraph(page.ui, page.text("upd.critical.when"), true);
    } else if (update::pending_update(updater) && page.app.settings.auto_update) {
        ui::paragraph(page.ui, page.text("upd.on_quit"), true);
    }

    // While progress exists, the percentage takes the place of the buttons, so a second install
    // cannot be started from here.
    if (updater.progress) {
        const double done = static_cast<double>(updater.progress->load());
        const double percent =
            std::min(done / static_cast<double>(std::max<std::uint64_t>(release.size, 1)) * 100.0, 100.0);
        ui::paragraph(page.ui, std::string(page.text("upd.loading")) + " " + fixed(percent, 0) + " %", false);
        return;
    }
    if (ui::wide_button(page.ui, page.text("upd.install"), true)) page.push(PanelActionKind::InstallUpdate);
    if (!critical) later_and_skip(page);
}

// Reports the outcome of a finished check: up to date, or why it failed. It stays silent during a
// check, and when status is set, since the page writes that error itself. A newer release gets no
// line here because offer_block presents it.
void check_result(PageContext& page) {
    const update::Updater& updater = page.app.updater;
    if (updater.checking || updater.status != update::kNoUpdateStatus) return;
    if (const auto* known = std::get_if<update::release_state::Known>(&updater.offered)) {
        if (known->release.update_class == UpdateClass::not_newer)
            ui::paragraph(page.ui, page.text("upd.latest"), false);
    } else if (const auto* failed = std::get_if<update::release_state::CheckFailed>(&updater.offered)) {
        ui::paragraph(page.ui, error_text(page, failed->error), true);
    }
}

}  // namespace

// Takes the current time as a parameter so that the age text depends on its arguments alone; the
// overload below passes the system clock.
PageFlags draw_updates_page(PageContext& page, std::chrono::system_clock::time_point now) {
    app::App& app = page.app;
    const update::Updater& updater = app.updater;
    PageFlags flags;

    ui::section_header(page.ui, page.text("sub.updates"));
    ui::paragraph(page.ui, std::string(page.text("updates.installed")) + ": " + texts::display_version(), false);
    ui::paragraph(
        page.ui,
        std::string(page.text("upd.last")) + ": " + check_age(page.german, app.settings.last_update_check, now), true);

    page.ui.y += 2;
    const bool idle = !updater.checking && !updater.progress;
    // The button is drawn in either state, so the second test of idle is what drops a press during
    // a check or download.
    if (ui::wide_button(page.ui, page.text(updater.checking ? "upd.checking" : "upd.check"), idle) && idle) {
        page.push(PanelActionKind::CheckUpdates);
    }
    check_result(page);
    if (const update::VerifiedRelease* offer = update::newer_offer(updater)) offer_block(page, *offer);
    // Only values below 7 are error codes; other values, such as the one for no status, write
    // nothing.
    if (updater.status < kErrorKeys.size()) {
        ui::paragraph(page.ui, error_text(page, static_cast<update::UpdateError>(updater.status)), false);
    }

    page.ui.y += 6;
    // Raises the general flag rather than layout, unlike the theme edits.
    flags.general |= ui::toggle(page.ui, page.text("upd.auto"), app.settings.auto_update);
    ui::paragraph(page.ui, page.text("upd.auto.hint"), true);
    ui::paragraph(page.ui, page.text("upd.security.hint"), true);

    divider(page.ui);
    if (ui::wide_button(page.ui, page.text("about.changelog"), false)) {
        PanelAction open = PanelAction::of(PanelActionKind::OpenLink);
        open.view = AboutView::Changelog;
        page.actions.push_back(std::move(open));
    }
    return flags;
}

PageFlags draw_updates_page(PageContext& page) { return draw_updates_page(page, std::chrono::system_clock::now()); }

}  // namespace vc::panel
