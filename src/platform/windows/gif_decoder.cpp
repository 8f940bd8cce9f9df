// GIF frames through stb_image's GIF reader, one frame at a time (no giflib for the mingw build).
// stbi_load_gif_from_memory would hold every frame of the file at once, so this file compiles a private copy of
// the reader and drives its per-frame step itself; stb's own disposal is switched off and each frame is drawn
// on the shared GIF canvas, so that both targets composite alike.
#include "platform/animation_frames.h"
#include "platform/gif_canvas.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace vc::platform {
namespace {

// Reads through callbacks so that a read past the end is noticed: stb returns zeros there, which would
// otherwise pass a cut-off frame as complete.
struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool overrun = false;
};

int read_source(void* user, char* out, int wanted) {
    auto& source = *static_cast<Source*>(user);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(wanted, 0)), source.bytes.size() - source.at);
    if (n == 0 && wanted > 0) source.overrun = true;
    std::memcpy(out, source.bytes.data() + source.at, n);
    source.at += n;
    return static_cast<int>(n);
}

void skip_source(void* user, int n) {
    auto& source = *static_cast<Source*>(user);
    const std::size_t left = source.bytes.size() - source.at;
    if (n > 0 && static_cast<std::size_t>(n) > left) source.overrun = true;
    source.at += std::min(static_cast<std::size_t>(std::max(n, 0)), left);
}

int source_at_end(void* user) {
    const auto& source = *static_cast<Source*>(user);
    return source.at >= source.bytes.size() ? 1 : 0;
}

struct StbFree {
    void operator()(void* block) const { STBI_FREE(block); }
};
using StbBuffer = std::unique_ptr<stbi_uc, StbFree>;

}  // namespace

std::expected<void, ImageError> decode_gif_frames(std::span<const std::uint8_t> bytes, const CanvasLimits& limits,
                                                  const FrameSink& sink) {
    Source source{bytes};
    stbi_io_callbacks callbacks{read_source, skip_source, source_at_end};
    stbi__context context;
    stbi__start_callbacks(&context, &callbacks, &source);

    // Too large for the stack (its code table alone is 32 KiB).
    const auto gif = std::make_unique<stbi__gif>();
    int components = 0;
    if (stbi__gif_header(&context, gif.get(), &components, 0) == 0) return std::unexpected(ImageError::damaged);
    const auto width = static_cast<std::uint32_t>(gif->w);
    const auto height = static_cast<std::uint32_t>(gif->h);
    if (auto checked = check_canvas(width, height, limits); !checked) return checked;

    // Buffers handed over before the first frame make stb treat every frame as a later one, so it never fills in
    // the background; the disposal it would then apply is switched off below by clearing the control flags.
    const std::size_t pixels = std::size_t{width} * height;
    const StbBuffer layer(static_cast<stbi_uc*>(STBI_MALLOC(4 * pixels)));
    const StbBuffer background(static_cast<stbi_uc*>(STBI_MALLOC(4 * pixels)));
    const StbBuffer history(static_cast<stbi_uc*>(STBI_MALLOC(pixels)));
    if (!layer || !background || !history) return std::unexpected(ImageError::memory_limit);
    gif->out = layer.get();
    gif->background = background.get();
    gif->history = history.get();

    std::array<stbi_uc, sizeof gif->pal> global_palette;
    std::memcpy(global_palette.data(), gif->pal, sizeof gif->pal);
    GifCanvas canvas(width, height);
    for (;;) {
        // Each frame starts from the file's own palette and no control block, and is drawn alone on a clear layer.
        std::memcpy(gif->pal, global_palette.data(), sizeof gif->pal);
        std::memset(gif->lpal, 0, sizeof gif->lpal);
        gif->transparent = -1;
        gif->eflags = 0;
        gif->delay = 0;
        std::memset(layer.get(), 0, 4 * pixels);
        const stbi_uc* drawn = stbi__gif_load_next(&context, gif.get(), &components, 4, nullptr);
        if (drawn == reinterpret_cast<stbi_uc*>(&context)) return {};  // the trailer
        if (drawn == nullptr || source.overrun || gif->cur_y < gif->max_y) return std::unexpected(ImageError::damaged);
        const auto line = static_cast<std::uint32_t>(gif->line_size);
        const GifRect rect{static_cast<std::uint32_t>(gif->start_x) / 4,
                           static_cast<std::uint32_t>(gif->start_y) / line,
                           static_cast<std::uint32_t>(gif->max_x - gif->start_x) / 4,
                           static_cast<std::uint32_t>(gif->max_y - gif->start_y) / line};
        if (!canvas.begin_frame(rect, (gif->eflags >> 2) & 7)) return std::unexpected(ImageError::damaged);
        for (std::uint32_t row = 0; row < rect.height; ++row) {
            const std::size_t at = 4 * (std::size_t{width} * (rect.y + row) + rect.x);
            canvas.draw_row(row, std::span(layer.get() + at, std::size_t{4} * rect.width));
        }
        // stb keeps the delay in milliseconds already.
        if (!sink(canvas.image(), FrameDelay{static_cast<std::uint32_t>(std::max(gif->delay, 0)), 1})) return {};
    }
}

}  // namespace vc::platform
