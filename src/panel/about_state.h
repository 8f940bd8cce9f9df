#pragma once

#include "panel/document_layout.h"
#include "panel/panel_state.h"
#include "platform/canvas.h"
#include "platform/image_codec.h"

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// The about page's laid-out document and its logos, kept between frames.
namespace vc::panel {

// A document laid out for one view, width and language; any change of the three lays it out again.
struct AboutDocument {
    std::vector<DocLine> lines;
    std::uint32_t width_key = 0;  // the layout width in whole pixels
    AboutView view = AboutView::None;
    bool german = false;
    float height = 0;
};

struct AboutState {
    std::optional<AboutDocument> document;
    // Each service logo decoded once and cropped to its visible pixels; nothing when it cannot be shown.
    std::map<std::uint8_t, std::optional<platform::RgbaImage>> logo_images;
    // (logo kind, pixel width, pixel height) -> its texture, resized once for each size drawn.
    std::map<std::tuple<std::uint8_t, std::uint32_t, std::uint32_t>, platform::TextureId> logo_textures;
};

}  // namespace vc::panel
