/*
 * Decodes a GIF held in memory and passes each composed frame to a sink as it is finished. The
 * main loop reads record after record: a graphics control extension sets the disposal,
 * transparency and delay for the next image, and an image's rows go through its palette onto one
 * GifCanvas that lasts for the whole file. Frames already handed over stay delivered when a later
 * record turns out damaged.
 */
#include "platform/animation_frames.h"
#include "platform/gif_canvas.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

// GIF frames through giflib's record-level reader: one frame's indices at a time, never the whole file's
// (DGifSlurp would expand every frame of a small, highly compressed file at once).
namespace vc::platform {
namespace {

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

int read_source(GifFileType* gif, GifByteType* out, int wanted) {
    auto& source = *static_cast<Source*>(gif->UserData);
    // at never passes the size, so the subtraction cannot wrap. Near the end fewer bytes than
    // wanted are returned, which giflib takes as a read error.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(wanted, 0)), source.bytes.size() - source.at);
    std::memcpy(out, source.bytes.data() + source.at, n);
    source.at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The state for an image with no control block before it. NO_TRANSPARENT_COLOR is -1, which
// matches no palette index.
GraphicsControlBlock no_control() {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    return control;
}

// RGBA for every index; the transparent index and indices past the palette draw nothing.
std::array<std::array<std::uint8_t, 4>, 256> palette_rgba(const ColorMapObject& map, int transparent) {
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    // All 256 entries exist whatever the map's size: with 4 colours, indices 4 to 255 keep alpha
    // 0, so any byte is a valid lookup.
    for (int i = 0; i < std::min(map.ColorCount, 256); ++i) {
        if (i == transparent) continue;
        const GifColorType c = map.Colors[i];
        table[static_cast<std::size_t>(i)] = {c.Red, c.Green, c.Blue, 255};
    }
    return table;
}

// The canvas row of each row in the order the file stores them.
std::vector<std::uint32_t> row_order(std::uint32_t height, bool interlaced) {
    std::vector<std::uint32_t> order;
    order.reserve(height);
    if (!interlaced) {
        for (std::uint32_t y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    // Start and step of the four interlace passes. A height of 10 gives rows 0 8, then 4, then 2
    // 6, then 1 3 5 7 9; a start beyond a small height adds nothing.
    constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& [start, step] : passes) {
        for (std::uint32_t y = start; y < height; y += step) order.push_back(y);
    }
    return order;
}

}  // namespace

std::expected<void, ImageError> decode_gif_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                  const FrameSink& sink) {
    // Declared before gif, which keeps a pointer to it, and so destroyed after it.
    Source source{bytes};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, read_source, &error));
    if (!gif) return std::unexpected(ImageError::damaged);
    const auto width = static_cast<std::uint32_t>(gif->SWidth);
    const auto height = static_cast<std::uint32_t>(gif->SHeight);
    // The size comes straight from the file, so it is checked before the canvas is made.
    if (auto checked = check_canvas(width, height, limits); !checked) return checked;

    GifCanvas canvas(width, height);
    GraphicsControlBlock control = no_control();
    std::vector<GifPixelType> indices;
    std::vector<std::uint8_t> row_rgba;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return std::unexpected(ImageError::damaged);
        if (record == TERMINATE_RECORD_TYPE) return {};
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return std::unexpected(ImageError::damaged);
            // A control block of another length is ignored, as stb_image does.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
                DGifExtensionToGCB(4, block + 1, &control);
            }
            // The remaining sub-blocks must be read up to the terminator, where block becomes
            // null; otherwise the next record would start in the middle of this extension.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return std::unexpected(ImageError::damaged);
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) return std::unexpected(ImageError::damaged);

        // The header alone: DGifGetImageDesc would also keep a record of every frame.
        if (DGifGetImageHeader(gif.get()) == GIF_ERROR) return std::unexpected(ImageError::damaged);
        const GifImageDesc& desc = gif->Image;
        const GifRect rect{static_cast<std::uint32_t>(desc.Left), static_cast<std::uint32_t>(desc.Top),
                           static_cast<std::uint32_t>(desc.Width), static_cast<std::uint32_t>(desc.Height)};
        // A frame's own palette goes before the file's shared one; with neither, its indices have
        // no colours.
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        if (map == nullptr || !canvas.begin_frame(rect, control.DisposalMode)) {
            return std::unexpected(ImageError::damaged);
        }
        const auto palette = palette_rgba(*map, control.TransparentColor);
        indices.resize(rect.width);
        row_rgba.resize(std::size_t{4} * rect.width);
        // Lines have to be read in the order they are stored; row says where each belongs on the
        // frame.
        for (const std::uint32_t row : row_order(rect.height, desc.Interlace)) {
            if (DGifGetLine(gif.get(), indices.data(), static_cast<int>(rect.width)) == GIF_ERROR) {
                return std::unexpected(ImageError::damaged);
            }
            for (std::size_t x = 0; x < rect.width; ++x) std::ranges::copy(palette[indices[x]], &row_rgba[4 * x]);
            canvas.draw_row(row, row_rgba);
        }
        // GIF delays count hundredths of a second, so 7 becomes 70 milliseconds; a negative value
        // counts as 0.
        const FrameDelay delay{static_cast<std::uint32_t>(std::max(control.DelayTime, 0)) * 10, 1};
        // A control block holds for one image only; without the reset, the next frame would
        // inherit its transparency and disposal.
        control = no_control();
        // A sink that returns false stops the decoding early, and that counts as success.
        if (!sink(canvas.image(), delay)) return {};
    }
}

}  // namespace vc::platform
