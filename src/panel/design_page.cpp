#include "panel/design_page.h"

#include "app/theme_actions.h"
#include "panel/theme_editor.h"
#include "panel/theme_list.h"
#include "ui/button.h"
#include "ui/text_blocks.h"

namespace vc::panel {
namespace {

void theme_buttons(PageContext& page) {
    const ui::ButtonPairResult create = ui::button_pair(page.ui, page.text("theme.new"), page.text("theme.duplicate"));
    if (create.left) page.push(PanelActionKind::NewTheme);
    if (create.right) page.push(PanelActionKind::DuplicateTheme);

    const ui::ButtonPairResult files = ui::button_pair(page.ui, page.text("theme.import"), page.text("theme.export"));
    // One file dialog at a time: the buttons stay but do nothing while one is open.
    if (page.app.theme_dialog_rx) return;
    if (files.left) page.push(PanelActionKind::ImportTheme);
    if (files.right) page.push(PanelActionKind::ExportTheme);
}

}  // namespace

PageFlags draw_design_page(PageContext& page) {
    ui::section_header(page.ui, page.text("h.themes"));
    PageFlags flags = draw_theme_list(page);
    // A new selection shows its own name in the editor below in this very frame.
    if (flags.layout) app::refresh_theme_name(page.app);

    page.ui.y += 2;
    theme_buttons(page);

    settings::Settings& settings = page.app.settings;
    if (const auto index = settings::custom_theme_index(settings)) {
        flags |= draw_theme_editor(page, settings.custom_themes[*index]);
    } else {
        ui::paragraph(page.ui, page.text("theme.builtin"), true);
    }
    return flags;
}

}  // namespace vc::panel
