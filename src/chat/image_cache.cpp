/*
 * Keeps the state of each image by URL and owns the textures of the loaded ones. store turns a
 * decoded strip into one or more textures through upload, swaps the entry in with replace and,
 * once the cache has grown past its bound, lets evict_idle drop old images. Drawing code can ask
 * ImageLoaded::frame for the texture and the part of it that show a given frame. Textures are
 * freed through release before their entry is overwritten or erased, or they would leak.
 */
#include "chat/image_cache.h"

#include "icon/icon.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

namespace vc::chat {
namespace {

// Keys with this prefix are left out of eviction.
bool is_builtin(std::string_view key) { return key.starts_with("local:"); }

void release(const ImageEntry& entry, platform::Canvas& canvas) {
    if (const auto* loaded = std::get_if<ImageLoaded>(&entry)) {
        for (const platform::TextureId texture : loaded->textures) canvas.destroy_texture(texture);
    }
}

// Cells first..first+count of the strip, copied row by row into a narrower image.
std::vector<std::uint8_t> cut_cells(const net::EmoteStrip& strip, std::uint32_t first, std::uint32_t count) {
    // Four bytes per pixel, multiplied as size_t from the start so that the product is not formed
    // in 32 bits. For 100 frames of width 32 and the cells from 64 on, strip_row is 12800, row is
    // 4608 and offset is 8192 bytes.
    const std::size_t strip_row = std::size_t{4} * strip.cell_w * strip.frames;
    const std::size_t row = std::size_t{4} * strip.cell_w * count;
    const std::size_t offset = std::size_t{4} * strip.cell_w * first;
    std::vector<std::uint8_t> pixels(row * strip.cell_h);
    for (std::size_t y = 0; y < strip.cell_h; ++y) {
        std::copy_n(strip.rgba.begin() + static_cast<std::ptrdiff_t>(y * strip_row + offset), row,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    return pixels;
}

}  // namespace

// The index wraps around, and the last texture may hold fewer cells than the others. With 100
// frames at 64 per texture, index 170 is frame 70: texture 1 with 36 cells, cell 6, so u runs from
// 6/36 to 7/36. Zero frames count as one cell, which avoids a division by zero; a missing texture
// gives a default id.
FrameSlice ImageLoaded::frame(std::uint32_t index) const {
    const std::uint32_t f = frames == 0 ? 0 : index % frames;
    const std::uint32_t t = f / cells_per_texture;
    const std::uint32_t cells = std::max(1u, std::min(cells_per_texture, frames - t * cells_per_texture));
    const std::uint32_t cell = f - t * cells_per_texture;
    const float width = static_cast<float>(cells);
    const platform::TextureId texture = t < textures.size() ? textures[t] : platform::TextureId{};
    return FrameSlice{
        texture, platform::UvRect{static_cast<float>(cell) / width, 0.0f, static_cast<float>(cell + 1) / width, 1.0f}};
}

bool ImageCache::has(std::string_view url) const { return entries_.find(url) != entries_.end(); }

const ImageEntry* ImageCache::find(std::string_view url) const {
    const auto found = entries_.find(url);
    return found == entries_.end() ? nullptr : &found->second;
}

ImageEntry* ImageCache::find(std::string_view url) {
    const auto found = entries_.find(url);
    return found == entries_.end() ? nullptr : &found->second;
}

// A URL that already has an entry keeps it, so a loaded image is not set back to pending.
void ImageCache::add_pending(std::string url) { entries_.try_emplace(std::move(url), ImagePending{}); }

void ImageCache::touch(std::string_view url, double now) {
    // find gives null for an unknown URL and get_if passes that on, so only loaded images are
    // stamped.
    if (auto* loaded = std::get_if<ImageLoaded>(find(url))) loaded->last_used = now;
}

// A strip that cannot be uploaded is recorded as failed, and it also replaces an image loaded
// earlier under that URL. The bound counts all entries, pending and failed ones included.
void ImageCache::store(const net::EmoteStrip& strip, double now, platform::Canvas& canvas) {
    std::optional<ImageLoaded> loaded = upload(strip, now, canvas);
    ImageEntry entry = ImageFailed{};
    if (loaded) entry = std::move(*loaded);
    replace(strip.url, std::move(entry), canvas);
    if (entries_.size() > kEvictAbove) evict_idle(now, canvas);
}

void ImageCache::insert_builtin(std::string key, ImageEntry entry, platform::Canvas& canvas) {
    replace(std::move(key), std::move(entry), canvas);
}

void ImageCache::replace(std::string url, ImageEntry entry, platform::Canvas& canvas) {
    // A new key starts as pending, which owns no textures; an existing one gives up its textures
    // before being overwritten.
    const auto [it, inserted] = entries_.try_emplace(std::move(url), ImagePending{});
    if (!inserted) release(it->second, canvas);
    it->second = std::move(entry);
}

std::optional<ImageLoaded> ImageCache::upload(const net::EmoteStrip& strip, double now,
                                              platform::Canvas& canvas) const {
    // A damaged strip must never be read past its end.
    if (!net::strip_is_usable(strip)) return std::nullopt;
    // A cell wider than the limit would make per_texture 0, and the loop below would not advance.
    if (strip.cell_w > max_texture_edge_ || strip.cell_h > max_texture_edge_) return std::nullopt;
    const std::uint32_t per_texture = std::min(strip.frames, max_texture_edge_ / strip.cell_w);

    ImageLoaded image;
    image.cells_per_texture = per_texture;
    for (std::uint32_t first = 0; first < strip.frames; first += per_texture) {
        const std::uint32_t count = std::min(per_texture, strip.frames - first);
        std::optional<platform::TextureId> texture;
        // A strip that fits into one texture is uploaded as it is, without the copy cut_cells
        // makes.
        if (count == strip.frames) {
            texture = canvas.create_texture(strip.cell_w * count, strip.cell_h, strip.rgba);
        } else {
            texture = canvas.create_texture(strip.cell_w * count, strip.cell_h, cut_cells(strip, first, count));
        }
        // An ImageLoaded does not free its textures by itself here, so those already made are
        // destroyed by hand; no partly loaded image gets out.
        if (!texture) {
            for (const platform::TextureId made : image.textures) canvas.destroy_texture(made);
            return std::nullopt;
        }
        image.textures.push_back(*texture);
    }
    image.delays = *strip.delays;
    image.last_used = now;
    image.cell_w = static_cast<float>(strip.cell_w);
    image.cell_h = static_cast<float>(strip.cell_h);
    image.frames = strip.frames;
    // Summed in 64 bits and then clamped, so long delays cannot wrap around and delays that are
    // all 0 still give a total of 1.
    const std::uint64_t sum = std::accumulate(image.delays.begin(), image.delays.end(), std::uint64_t{0});
    image.total_ms =
        static_cast<std::uint32_t>(std::clamp<std::uint64_t>(sum, 1, std::numeric_limits<std::uint32_t>::max()));
    return image;
}

// Only the least recently drawn images are looked at, so an eviction costs little even in a big cache; images
// still in use keep the cache above the bound rather than being dropped and fetched again.
void ImageCache::evict_idle(double now, platform::Canvas& canvas) {
    // Entries are erased while later candidates still hold iterators, so Map must keep the other
    // iterators valid across an erase.
    struct Candidate {
        double last_used;
        Map::iterator entry;
    };
    std::vector<Candidate> candidates;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const auto* loaded = std::get_if<ImageLoaded>(&it->second);
        // Pending and failed entries are passed over: they hold no textures and have no time of
        // last use.
        if (loaded && !is_builtin(it->first)) candidates.push_back({loaded->last_used, it});
    }
    const std::size_t examined = std::min(kEvictExamined, candidates.size());
    // Sorts just the oldest `examined` candidates to the front and leaves the rest in no
    // particular order.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(examined), candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.last_used < b.last_used; });
    for (std::size_t i = 0; i < examined; ++i) {
        // An image idle for exactly the limit stays.
        if (now - candidates[i].last_used <= kEvictIdleSeconds) continue;
        release(candidates[i].entry->second, canvas);
        entries_.erase(candidates[i].entry);
    }
}

// If the texture cannot be made, the key is still entered, as failed, so a lookup finds an entry
// either way.
void add_builtin_logo(ImageCache& cache, platform::Canvas& canvas) {
    constexpr std::uint32_t kEdge = 64;
    const std::vector<std::uint8_t> rgba = icon::icon_rgba(kEdge);
    ImageEntry entry = ImageFailed{};
    if (const auto texture = canvas.create_texture(kEdge, kEdge, rgba)) {
        ImageLoaded logo;
        logo.textures = {*texture};
        logo.delays = {0};
        // The largest time makes the idle time in evict_idle negative, far below the limit.
        logo.last_used = std::numeric_limits<double>::max();
        logo.cell_w = logo.cell_h = static_cast<float>(kEdge);
        logo.frames = 1;
        logo.total_ms = 1;
        entry = std::move(logo);
    }
    cache.insert_builtin(std::string(kLogoKey), std::move(entry), canvas);
}

}  // namespace vc::chat
