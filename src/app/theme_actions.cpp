/*
 * Moves themes between the settings and files. A dialog runs on its own thread and sends one
 * answer through a channel; the frame loop collects it and then imports or exports, so App is only
 * touched outside that thread. The stored receiver doubles as the busy mark: while it is present
 * no second dialog starts. Imported and duplicated themes both end in add_custom_theme, which
 * expects a name made unique beforehand.
 */
#include "app/theme_actions.h"

#include "panel/toast.h"
#include "settings/theme_file.h"
#include "platform/wake.h"
#include "texts/text_table.h"

#include <system_error>
#include <thread>
#include <utility>

namespace vc::app {
namespace {

bool german(const App& app) { return app.settings.language == "de"; }

std::string text_of(const App& app, std::string_view key) { return std::string(texts::lookup_text(german(app), key)); }

}  // namespace

// Reading is the only step that can fail, and it comes before any change to App. The name is made
// unique after sanitising, since sanitising works on the whole theme and the final name is what
// must be free.
std::expected<std::string, std::string_view> import_theme(App& app, const std::filesystem::path& path) {
    auto read = settings::load_theme_file(path);
    if (!read) return std::unexpected(read.error());
    settings::Theme theme = settings::Theme::sanitize(std::move(*read));
    theme.name = settings::unique_theme_name(app.settings.custom_themes, theme.name);
    // Built before the theme is moved away on the next line.
    std::string shown = text_of(app, "theme.imported") + ": " + theme.name;
    add_custom_theme(app, std::move(theme));
    return shown;
}

void export_theme_file(App& app, const std::filesystem::path& path) {
    const std::string text = settings::write_theme_file(settings::current_theme(app.settings));
    const bool written = platform::write_file_synced(path, text).has_value();
    panel::set_toast(app, text_of(app, written ? "theme.exported" : "theme.err.write"));
}

void start_theme_dialog(App& app, bool for_export, platform::FileDialogRunner runner) {
    // Testing hwnd here is what allows it to be dereferenced for the owner below.
    if (is_test_mode(app.run_mode) || app.theme_dialog_rx || !app.hwnd) return;
    platform::FileDialogRequest request;
    request.save = for_export;
    if (for_export) request.proposed_name = settings::theme_export_file_name(app.settings.theme);
    request.type_label = text_of(app, "theme.file");
    request.extension = std::string(settings::kThemeFileExtension);
    request.owner = *app.hwnd;

    auto [tx, rx] = net::Channel<FileDialogAnswer>::make(platform::wake_ui);
    try {
        // The thread owns its request, sender and runner and holds no reference to App, because
        // once detached it may outlive it.
        std::thread([request = std::move(request), tx = std::move(tx), runner = std::move(runner)]() mutable {
            run_file_dialog(request, std::move(tx), runner);
        }).detach();
    } catch (const std::system_error&) {
        return;  // no thread, no dialog: the button works again next time
    }
    // Stored only after the thread has started; a receiver kept after a failed start would block
    // later dialogs.
    app.theme_dialog_rx.emplace(std::move(rx));
    app.theme_dialog_export = for_export;
}

void run_file_dialog(const platform::FileDialogRequest& request, net::Channel<FileDialogAnswer>::Sender answer,
                     const platform::FileDialogRunner& runner) {
    (void)answer.send(runner(request));
}

bool collect_theme_dialog_answer(App& app) {
    if (!app.theme_dialog_rx) return false;
    // Asked before receiving: an answer sent just before the thread ended is then still seen.
    const bool closed = app.theme_dialog_rx->disconnected();
    std::optional<FileDialogAnswer> answer = app.theme_dialog_rx->try_receive();
    // No answer on an open channel means the dialog is still showing, so the receiver stays. On a
    // closed channel none can come any more, and the receiver is released.
    if (!answer) {
        if (closed) app.theme_dialog_rx.reset();
        return closed;
    }
    app.theme_dialog_rx.reset();
    // The outer optional says an answer arrived, the inner one holds the path. Cancelling gives an
    // empty inner one: nothing is imported or exported, yet the dialog is finished.
    if (!*answer) return true;
    const std::filesystem::path& path = **answer;
    if (app.theme_dialog_export) {
        export_theme_file(app, path);
        return true;
    }
    auto imported = import_theme(app, path);
    // Success carries finished text, while an error carries a key that still has to be looked up.
    panel::set_toast(app, imported ? std::move(*imported) : text_of(app, imported.error()));
    return true;
}

void duplicate_theme(App& app) {
    settings::Theme copy = settings::current_theme(app.settings);
    // "Dark" becomes "Dark copy", or "Dark Kopie" in German, before it is made unique.
    const std::string wanted = copy.name + (german(app) ? " Kopie" : " copy");
    copy.name = settings::unique_theme_name(app.settings.custom_themes, wanted);
    add_custom_theme(app, std::move(copy));
}

void add_custom_theme(App& app, settings::Theme theme) {
    // The name is copied before the theme is moved into the list, and refresh_theme_name then
    // compares against this new selection.
    app.settings.theme = theme.name;
    app.settings.custom_themes.push_back(std::move(theme));
    refresh_theme_name(app);
    relayout_all(app);
    mark_settings_changed(app);
}

void refresh_theme_name(App& app) {
    // Without this guard each call would overwrite what the user is typing and disarm a delete
    // awaiting confirmation.
    if (app.panel.theme_name_for == app.settings.theme) return;
    app.panel.theme_name_for = app.settings.theme;
    app.panel.theme_name_edit = app.settings.theme;
    app.panel.theme_delete_confirm = false;
}

}  // namespace vc::app
