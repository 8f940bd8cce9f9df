/*
 * Lays out the help and donation pages from top to bottom as headings, paragraphs and link
 * buttons. A pressed button queues an action with its address, and nothing is opened while
 * drawing. Neither page edits a setting, so both return default flags.
 */
#include "panel/support_pages.h"

#include "texts/product_links.h"
#include "ui/button.h"
#include "ui/text_blocks.h"

#include <string>
#include <string_view>

namespace vc::panel {
namespace {

// The address opens in the browser after the frame.
void link_button(PageContext& page, std::string_view label_key, bool primary, std::string_view url) {
    if (!ui::wide_button(page.ui, page.text(label_key), primary)) return;
    PanelAction open = PanelAction::of(PanelActionKind::OpenLink);
    // Copied into the action, which then does not depend on the caller's view when it is run
    // later.
    open.url = std::string(url);
    page.actions.push_back(std::move(open));
}

}  // namespace

PageFlags draw_help_page(PageContext& page) {
    ui::section_header(page.ui, page.text("help.guide"));
    ui::paragraph(page.ui, page.text("help.guide.text"), false);
    link_button(page, "help.guide.go", false, texts::kHelpPage);

    page.ui.y += 6;
    ui::section_header(page.ui, page.text("help.support"));
    ui::paragraph(page.ui, page.text("help.support.text"), false);
    link_button(page, "help.support.go", true, texts::kCommunityInvite);
    // The mail address is part of the paragraph's text and queues no action.
    ui::paragraph(page.ui, std::string(page.text("help.mail")) + " " + std::string(texts::kSupportEmail), true);
    return {};
}

PageFlags draw_donate_page(PageContext& page) {
    ui::section_header(page.ui, page.text("donate.title"));
    ui::paragraph(page.ui, page.text("donate.text"), false);
    link_button(page, "donate.go", true, texts::kDonationPage);
    ui::paragraph(page.ui, page.text("donate.note"), true);
    return {};
}

}  // namespace vc::panel
