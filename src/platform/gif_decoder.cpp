// decode_gif_frames (animation_frames.h) through giflib, on both targets.
//   [x] frames composited on the shared GIF canvas: disposal 2 and 3, transparency, local palettes, interlacing
//   [x] delays in hundredths of a second, as the control block before each frame states them
//   [x] canvas limits and the work bound checked before the canvas is taken (frames counted in a first pass)
//   [ ] the file's background colour and loop count: ignored, as browsers do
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
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// A control or other extension with its sub-blocks, read to its end; `block` is its first one.
bool skip_extension_blocks(GifFileType* gif, GifByteType* block) {
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// A frame's compressed blocks, read to their end without decompressing them.
bool skip_code_blocks(GifFileType* gif) {
    int code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR) return false;
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// The frames of the file up to `most`, from their headers and compressed blocks alone. Damage ends the count; the
// decoding pass reports it.
std::uint32_t count_frames(std::span<const std::uint8_t> bytes, std::uint32_t most) {
    Source source{bytes};
    int error = 0;
    const GifFile gif(DGifOpen(&source, read_source, &error));
    std::uint32_t frames = 0;
    while (gif && frames < most) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR || !skip_extension_blocks(gif.get(), block)) {
                break;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageHeader(gif.get()) == GIF_ERROR) break;
        ++frames;
        if (!skip_code_blocks(gif.get())) break;
    }
    return frames;
}

GraphicsControlBlock no_control() {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    return control;
}

// RGBA for every index; the transparent index and indices past the palette draw nothing.
std::array<std::array<std::uint8_t, 4>, 256> palette_rgba(const ColorMapObject& map, int transparent) {
    std::array<std::array<std::uint8_t, 4>, 256> table{};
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
    constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& [start, step] : passes) {
        for (std::uint32_t y = start; y < height; y += step) order.push_back(y);
    }
    return order;
}

}  // namespace

std::expected<void, ImageError> decode_gif_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                  const FrameSink& sink) {
    Source source{bytes};
    int error = 0;
    const GifFile gif(DGifOpen(&source, read_source, &error));
    if (!gif) return std::unexpected(ImageError::damaged);
    const auto width = static_cast<std::uint32_t>(gif->SWidth);
    const auto height = static_cast<std::uint32_t>(gif->SHeight);
    if (auto checked = check_canvas(width, height, count_frames(bytes, limits.max_frames), limits); !checked) {
        return checked;
    }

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
            if (!skip_extension_blocks(gif.get(), block)) return std::unexpected(ImageError::damaged);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) return std::unexpected(ImageError::damaged);

        // The header alone: DGifGetImageDesc would also keep a record of every frame.
        if (DGifGetImageHeader(gif.get()) == GIF_ERROR) return std::unexpected(ImageError::damaged);
        const GifImageDesc& desc = gif->Image;
        const GifRect rect{static_cast<std::uint32_t>(desc.Left), static_cast<std::uint32_t>(desc.Top),
                           static_cast<std::uint32_t>(desc.Width), static_cast<std::uint32_t>(desc.Height)};
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        if (map == nullptr || !canvas.begin_frame(rect, control.DisposalMode)) {
            return std::unexpected(ImageError::damaged);
        }
        const auto palette = palette_rgba(*map, control.TransparentColor);
        indices.resize(rect.width);
        row_rgba.resize(std::size_t{4} * rect.width);
        for (const std::uint32_t row : row_order(rect.height, desc.Interlace)) {
            if (DGifGetLine(gif.get(), indices.data(), static_cast<int>(rect.width)) == GIF_ERROR) {
                return std::unexpected(ImageError::damaged);
            }
            for (std::size_t x = 0; x < rect.width; ++x) std::ranges::copy(palette[indices[x]], &row_rgba[4 * x]);
            canvas.draw_row(row, row_rgba);
        }
        const FrameDelay delay{static_cast<std::uint32_t>(std::max(control.DelayTime, 0)) * 10, 1};
        control = no_control();
        if (!sink(canvas.image(), delay)) return {};
    }
}

}  // namespace vc::platform
