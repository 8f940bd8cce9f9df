#pragma once

#include "net/chat_records.h"
#include "platform/canvas.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// The textures of emote images, keyed by image URL (or a built-in "local:" key).
namespace vc::chat {

// Requested from the image workers, no answer yet.
struct ImagePending {};
// Fetching or decoding failed; the URL is not requested again.
struct ImageFailed {};

// One frame's place: which texture and which part of it.
struct FrameSlice {
    platform::TextureId texture;
    platform::UvRect uv;
};

// The frames side by side in one texture, or in several when the strip is wider than a texture may be: then
// each texture holds cells_per_texture whole cells and the last one the rest.
struct ImageLoaded {
    std::vector<platform::TextureId> textures;
    std::uint32_t cells_per_texture = 1;
    std::vector<std::uint32_t> delays;  // milliseconds per frame
    double last_used = 0.0;             // frame-clock seconds of the last frame that drew it
    float cell_w = 0.0f;                // one frame, in texture pixels
    float cell_h = 0.0f;
    std::uint32_t frames = 1;
    std::uint32_t total_ms = 1;  // sum of the delays, at least 1

    // Frame index (taken modulo frames) to its texture and uv rectangle.
    FrameSlice frame(std::uint32_t index) const;
};

using ImageEntry = std::variant<ImagePending, ImageFailed, ImageLoaded>;

// Strips wider than this are split over several textures; every GPU the program runs on takes 4096.
inline constexpr std::uint32_t kMaxTextureEdge = 4096;
// More entries than this make a stored result look for idle images to drop.
inline constexpr std::size_t kEvictAbove = 400;
// At most this many of the least recently drawn images are looked at per eviction.
inline constexpr std::size_t kEvictExamined = 100;
// An image not drawn for longer than this may be dropped.
inline constexpr double kEvictIdleSeconds = 30.0;

inline constexpr std::string_view kLogoKey = "local:logo";

class ImageCache {
public:
    ImageCache() = default;
    explicit ImageCache(std::uint32_t max_texture_edge) : max_texture_edge_(max_texture_edge) {}

    bool has(std::string_view url) const;
    // Nothing when the URL has no entry.
    const ImageEntry* find(std::string_view url) const;
    ImageEntry* find(std::string_view url);
    std::size_t size() const { return entries_.size(); }

    // A URL just sent to the image workers; an existing entry is kept.
    void add_pending(std::string url);
    // The drawing used the image this frame.
    void touch(std::string_view url, double now);

    // Stores an image worker's answer under its URL, replacing (and releasing) whatever was there. A strip that
    // cannot be uploaded as it stands becomes Failed. Afterwards idle images are evicted when the cache is full.
    void store(const net::EmoteStrip& strip, double now, platform::Canvas& canvas);
    // A built-in image under a "local:" key, which no eviction removes; replaces what was there.
    void insert_builtin(std::string key, ImageEntry entry, platform::Canvas& canvas);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, ImageEntry, StringHash, std::equal_to<>>;

    void replace(std::string url, ImageEntry entry, platform::Canvas& canvas);
    std::optional<ImageLoaded> upload(const net::EmoteStrip& strip, double now, platform::Canvas& canvas) const;
    void evict_idle(double now, platform::Canvas& canvas);

    Map entries_;
    std::uint32_t max_texture_edge_ = kMaxTextureEdge;
};

// The program's icon as the built-in "local:logo": 64 x 64, one frame, never evicted. Failed when the texture
// cannot be made, so the logo shows its name instead.
void add_builtin_logo(ImageCache& cache, platform::Canvas& canvas);

}  // namespace vc::chat
