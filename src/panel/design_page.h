#pragma once

#include "chat/message_layout.h"
#include "net/chat_records.h"
#include "panel/page_context.h"
#include "settings/theme.h"

#include <vector>

// The design page of the settings tab: a live preview of two sample messages above the scrolled content, the
// theme list, theme management and the editor of the selected custom theme.
namespace vc::panel {

// The sample messages laid out for this frame, the theme they were laid out with (so the page's edits of this
// frame cannot put the boxes out of step with their layouts), and the height the panel keeps free for them above
// the content.
struct DesignPreview {
    std::vector<net::ChatMessage> messages;
    std::vector<chat::MessageLayout> layouts;
    settings::Theme theme;
    float height = 0;
};

// Before the content is laid out: follows the selected theme's name into the editor's name field, then lays the
// samples out for the content width; one sample only when two would leave less than 240 pixels of page between
// `pills_bottom` + 8 + the preview and the footer at `window_height` - 60.
DesignPreview prepare_design_preview(app::App& app, float content_width, float pills_bottom, float window_height);

// The preview box below the page pills, over the content that scrolled under it.
void draw_design_preview(app::App& app, platform::Canvas& canvas, const DesignPreview& preview, float content_width,
                         float pills_bottom);

PageFlags draw_design_page(PageContext& page);

}  // namespace vc::panel
