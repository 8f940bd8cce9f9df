/*
 * Checks the cache that turns downloaded image strips into textures and keeps them by URL. An
 * entry starts as pending, and store replaces it with a loaded image or a failure, creating and
 * destroying textures on the canvas passed in. The tests read the cache through find and the
 * recorded canvas calls, so they see both the entry and the texture traffic. Further tests cover
 * splitting wide strips over several textures, evicting idle images and the built-in entries that
 * stay. Times are plain numbers in seconds handed in by the caller.
 */
#include "chat/image_cache.h"

#include "icon/icon.h"
#include "support/fake_canvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <string>

namespace vc::chat {
namespace {

using Fake = test::FakeCanvas;

// frames cells of w x h pixels; every byte of cell i is i + 1, so cut-outs show which cells they hold.
net::EmoteStrip strip(std::string url, std::uint32_t frames = 1, std::uint32_t w = 1, std::uint32_t h = 1) {
    net::EmoteStrip s{std::move(url), std::vector<std::uint32_t>(frames, 10), {}, w, h, frames};
    // The cells lie side by side, so the pixels go row by row across all frames and not cell by
    // cell. With 2 frames of width 1, each row is four bytes of 1 and then four of 2.
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t f = 0; f < frames; ++f) s.rgba.insert(s.rgba.end(), std::size_t{4} * w, f + 1);
    }
    return s;
}

std::string url(int i) { return "https://img/" + std::to_string(i); }

// Null both for an unknown key and for an entry that is pending or failed.
const ImageLoaded* loaded(const ImageCache& cache, std::string_view key) {
    const ImageEntry* entry = cache.find(key);
    return entry ? std::get_if<ImageLoaded>(entry) : nullptr;
}

TEST(ImageCache, StoresAnswersOverPendingEntriesAndReleasesReplacedTextures) {
    Fake canvas;
    ImageCache cache;
    cache.add_pending(url(1));
    cache.add_pending(url(1));  // a second request keeps the one entry
    EXPECT_TRUE(cache.has(url(1)));
    EXPECT_TRUE(std::holds_alternative<ImagePending>(*cache.find(url(1))));
    EXPECT_EQ(cache.size(), 1u);

    // Three cells of 2 x 2 pixels make one texture of 6 x 2, and three delays of 10 make a total
    // of 30.
    cache.store(strip(url(1), 3, 2, 2), 5.0, canvas);
    const ImageLoaded* image = loaded(cache, url(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frames, 3u);
    EXPECT_EQ(image->total_ms, 30u);
    EXPECT_EQ(image->cell_w, 2.0f);
    EXPECT_EQ(image->last_used, 5.0);
    const auto created = canvas.calls_of<Fake::CreateTexture>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].width, 6u);
    EXPECT_EQ(created[0].height, 2u);
    EXPECT_EQ(created[0].rgba, strip(url(1), 3, 2, 2).rgba);
    EXPECT_EQ(created[0].filter, platform::TextureFilter::Linear);

    // The id is copied because the next store replaces the entry that `image` points to.
    const platform::TextureId first = image->textures.at(0);
    // Missing delays mark a failed fetch. The failure replaces the loaded image, whose texture
    // must then be destroyed.
    cache.store(net::EmoteStrip{url(1), std::nullopt, {}, 0, 0, 0}, 6.0, canvas);
    EXPECT_TRUE(std::holds_alternative<ImageFailed>(*cache.find(url(1))));
    EXPECT_EQ(canvas.calls_of<Fake::DestroyTexture>(), std::vector{Fake::DestroyTexture{first}});

    cache.store(strip(url(2)), 6.0, canvas);  // never requested: kept all the same
    EXPECT_NE(loaded(cache, url(2)), nullptr);
}

TEST(ImageCache, TotalTimeIsTheSumOfTheDelaysButNeverZero) {
    struct Case {
        std::vector<std::uint32_t> delays;
        std::uint32_t total_ms;
    };
    // Two delays of 4,000,000,000 exceed 32 bits, so the sum stops at UINT32_MAX instead of
    // wrapping round. A sum of 0 is raised to 1.
    const Case cases[] = {{{40, 60}, 100}, {{0, 0}, 1}, {{0}, 1}, {{4'000'000'000u, 4'000'000'000u}, UINT32_MAX}};
    for (const Case& c : cases) {
        Fake canvas;
        ImageCache cache;
        // The frame count follows the number of delays, since a mismatch would make the strip
        // fail.
        net::EmoteStrip s = strip(url(1), static_cast<std::uint32_t>(c.delays.size()));
        s.delays = c.delays;
        cache.store(s, 0.0, canvas);
        ASSERT_NE(loaded(cache, url(1)), nullptr);
        EXPECT_EQ(loaded(cache, url(1))->total_ms, c.total_ms) << c.delays.size();
    }
}

TEST(ImageCache, UnusableStripsBecomeFailedWithoutAnUpload) {
    struct Case {
        const char* name;
        net::EmoteStrip strip;
    };
    // Starts from a valid strip of two 2 x 2 cells, with 32 bytes and two delays, and applies one
    // change, so each case fails for its own reason. Where the frame count or cell width changes,
    // the other fields are adjusted to match it.
    auto with = [](auto change) {
        net::EmoteStrip s = strip(url(1), 2, 2, 2);
        change(s);
        return s;
    };
    const Case cases[] = {
        {"fetch failed", with([](auto& s) { s.delays.reset(); })},
        {"pixels short", with([](auto& s) { s.rgba.pop_back(); })},
        {"pixels long", with([](auto& s) { s.rgba.push_back(0); })},
        {"fewer delays than frames", with([](auto& s) { s.delays->pop_back(); })},
        {"no frames", with([](auto& s) { s.frames = 0, s.delays->clear(), s.rgba.clear(); })},
        {"cell wider than a texture", with([](auto& s) { s.cell_w = 8, s.rgba.resize(2 * 8 * 2 * 4); })},
    };
    for (const Case& c : cases) {
        Fake canvas;
        // The limit of 4 pixels just fits the unchanged strip of two 2-pixel cells, while a single
        // 8-pixel cell cannot be split to fit.
        ImageCache cache(4);
        cache.add_pending(url(1));
        cache.store(c.strip, 0.0, canvas);
        EXPECT_TRUE(std::holds_alternative<ImageFailed>(*cache.find(url(1)))) << c.name;
        EXPECT_TRUE(canvas.calls_of<Fake::CreateTexture>().empty()) << c.name;
    }
}

TEST(ImageCache, StripsWiderThanATextureAreSplitAtWholeCells) {
    Fake canvas;
    ImageCache cache(5);  // two 2-pixel cells fit, a third does not
    cache.store(strip(url(1), 5, 2, 3), 0.0, canvas);
    const ImageLoaded* image = loaded(cache, url(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->cells_per_texture, 2u);

    const auto created = canvas.calls_of<Fake::CreateTexture>();
    // Five cells at two per texture give three textures, holding 2, 2 and 1 cells.
    ASSERT_EQ(created.size(), 3u);
    std::vector<std::uint8_t> cells_3_and_4;
    for (int row = 0; row < 3; ++row) {
        // Eight bytes are one row of a 2-pixel cell. The second texture interleaves the rows of
        // its two cells, so copying whole cells one after the other would not match.
        cells_3_and_4.insert(cells_3_and_4.end(), 8, 3);
        cells_3_and_4.insert(cells_3_and_4.end(), 8, 4);
    }
    EXPECT_EQ(created[1].width, 4u);
    EXPECT_EQ(created[1].height, 3u);
    EXPECT_EQ(created[1].rgba, cells_3_and_4);
    EXPECT_EQ(created[2].width, 2u);
    EXPECT_EQ(created[2].rgba, std::vector<std::uint8_t>(2 * 3 * 4, 5));

    struct Case {
        std::uint32_t frame;
        std::size_t texture;
        platform::UvRect uv;
    };
    // Frame 3 is in texture 3 / 2 = 1 as its second cell, so u runs from 0.5 to 1. Frame 4 is
    // alone in the narrower last texture and fills it. Frame 6 lies past the end and wraps to 6 -
    // 5 = 1, the second cell of the first texture.
    const Case cases[] = {
        {0, 0, {0, 0, 0.5f, 1}}, {3, 1, {0.5f, 0, 1, 1}}, {4, 2, {0, 0, 1, 1}}, {6, 0, {0.5f, 0, 1, 1}}};
    for (const Case& c : cases) {
        const FrameSlice slice = image->frame(c.frame);
        EXPECT_EQ(slice.texture, image->textures.at(c.texture)) << c.frame;
        EXPECT_EQ(slice.uv, c.uv) << c.frame;
    }
}

TEST(ImageCache, APartlyRefusedUploadReleasesWhatItMadeAndFails) {
    // A canvas that runs out of textures after the first.
    class RefusingCanvas : public Fake {
    public:
        std::optional<platform::TextureId> create_texture(std::uint32_t w, std::uint32_t h,
                                                          std::span<const std::uint8_t> rgba,
                                                          platform::TextureFilter filter) override {
            // The base class records the call first, so the count includes the current one and the
            // second upload is the one refused.
            auto made = Fake::create_texture(w, h, rgba, filter);
            return calls_of<CreateTexture>().size() == 2 ? std::nullopt : made;
        }
    } canvas;
    ImageCache cache(2);
    // With a limit of 2 pixels each cell needs its own texture, so the upload fails after one
    // texture already exists.
    cache.store(strip(url(1), 3, 2, 1), 0.0, canvas);
    EXPECT_TRUE(std::holds_alternative<ImageFailed>(*cache.find(url(1))));
    // Just texture 1 is released: the cache was never given an id for the refused one.
    EXPECT_EQ(canvas.calls_of<Fake::DestroyTexture>(), std::vector{Fake::DestroyTexture{{1}}});
}

// Fills the cache with n one-pixel images stored at `at`.
void fill(ImageCache& cache, Fake& canvas, int from, int to, double at) {
    // `to` itself is not stored, so 300 to 400 adds a hundred images.
    for (int i = from; i < to; ++i) cache.store(strip(url(i)), at, canvas);
}

TEST(ImageCache, EvictsOnlyIdleImagesAmongTheHundredLeastRecentlyDrawn) {
    struct Case {
        const char* name;
        int old;     // images last drawn at 0
        int recent;  // images drawn at `now`
        double now;
        std::size_t left;  // after one more image arrives at `now`
    };
    // An image must be idle for more than 30 s to go, and one store removes at most a hundred.
    // With 150 idle, 450 images become 350; with 20 idle, the hundred oldest also include recent
    // ones, which stay, so 421 become 401.
    const Case cases[] = {
        {"401 drawn within 30 s", 400, 0, 29.0, 401},    {"idle exactly 30 s", 400, 0, 30.0, 401},
        {"idle just over 30 s", 400, 0, 30.5, 301},      {"150 of 450 idle a minute", 150, 299, 60.0, 350},
        {"20 of 420 idle a minute", 20, 400, 60.0, 401},
    };
    for (const Case& c : cases) {
        Fake canvas;
        ImageCache cache;
        // Everything is stored at 0, so nothing is idle while the cache fills; touch then moves
        // the recent images to `now`.
        fill(cache, canvas, 0, c.old + c.recent, 0.0);
        for (int i = c.old; i < c.old + c.recent; ++i) cache.touch(url(i), c.now);
        ASSERT_EQ(cache.size(), static_cast<std::size_t>(c.old + c.recent)) << c.name;
        cache.store(strip("https://img/new"), c.now, canvas);

        EXPECT_EQ(cache.size(), c.left) << c.name;
        // Each image here has one texture, so the textures destroyed must equal the images gone,
        // for example 450 - 350 = 100.
        EXPECT_EQ(canvas.calls_of<Fake::DestroyTexture>().size(), c.old + c.recent + 1 - c.left) << c.name;
        for (int i = c.old; i < c.old + c.recent; ++i) ASSERT_TRUE(cache.has(url(i))) << c.name << i;
    }
}

TEST(ImageCache, NeverEvictsPendingFailedOrBuiltInEntries) {
    Fake canvas;
    ImageCache cache;
    add_builtin_logo(cache, canvas);
    cache.insert_builtin("local:other", ImageLoaded{}, canvas);  // drawn at 0, older than everything
    for (int i = 0; i < 200; ++i) cache.add_pending(url(i));
    for (int i = 200; i < 300; ++i) cache.store(net::EmoteStrip{url(i), std::nullopt, {}, 0, 0, 0}, 0.0, canvas);
    fill(cache, canvas, 300, 400, 0.0);

    // The store brings the cache to 403 entries: 2 built-in, 200 pending, 100 failed and 101
    // images. That exactly a hundred go shows that the protected entries do not use up places
    // among the eviction candidates.
    cache.store(strip("https://img/new"), 1000.0, canvas);
    EXPECT_EQ(cache.size(), 303u);  // the hundred idle images went
    EXPECT_NE(loaded(cache, kLogoKey), nullptr);
    EXPECT_NE(loaded(cache, "local:other"), nullptr);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(cache.has(url(i))) << i;
}

TEST(ImageCache, TheLogoIsTheProgramIconAsOneStillFrame) {
    Fake canvas;
    ImageCache cache;
    add_builtin_logo(cache, canvas);
    const ImageLoaded* logo = loaded(cache, kLogoKey);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->frames, 1u);
    EXPECT_EQ(logo->delays, std::vector<std::uint32_t>{0});
    // The single delay of 0 is raised to a total of 1, as for downloaded strips.
    EXPECT_EQ(logo->total_ms, 1u);
    EXPECT_EQ(logo->cell_w, 64.0f);
    EXPECT_EQ(logo->cell_h, 64.0f);
    // The largest double keeps the logo from ever counting as idle.
    EXPECT_EQ(logo->last_used, std::numeric_limits<double>::max());
    const auto created = canvas.calls_of<Fake::CreateTexture>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].rgba, icon::icon_rgba(64));
}

}  // namespace
}  // namespace vc::chat
