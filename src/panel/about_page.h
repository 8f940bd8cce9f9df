#pragma once

#include "panel/about_state.h"
#include "panel/page_context.h"
#include "panel/panel_state.h"
#include "ui/logo.h"
#include "ui/ui_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The info page: who made the program, links to the maker's channels and the program's documents; and the
// document views (changelog, licence, privacy, licence notices) shown in place of the info or updates page.
namespace vc::panel {

struct AboutResult {
    // A link to open, or the view to switch to.
    std::optional<std::variant<std::string, AboutView>> click;
    // The link cells of the main page, or the document lines drawn; a self-test probe.
    std::uint64_t drawn = 0;
};

// Draws `view` from the context's cursor and moves the cursor past it.
AboutResult draw_about_page(ui::UiContext& ctx, AboutState& state, AboutView view, ui::LogoCache& logos,
                            float scale, bool german);

// The info page, and the documents shown in place of the updates or the info page, as panel pages: the drawn
// count becomes the self-test probe and a press becomes an OpenLink action.
PageFlags draw_info_page(PageContext& page);
PageFlags draw_document_view(PageContext& page, AboutView view);

// The layout width as the document cache compares it: whole pixels, 0 for nothing positive, saturating.
std::uint32_t width_key(float width);

}  // namespace vc::panel
