#include "platform/palette_quantiser.h"

#include <algorithm>
#include <limits>

// Median cut over the picture's distinct colours. Overlay pictures are mostly flat panels and anti-aliased text:
// few colours, but shades of them that a fixed colour cube would shift by up to a tenth of the range. Median cut
// keeps every colour exactly while there are no more than fit, and otherwise spends the palette where the colours
// are. No dithering: it would speckle text edges.
namespace vc::platform {
namespace {

constexpr std::uint8_t kOpaqueFrom = 128;  // one bit of alpha: each pixel goes to the nearer of 0 and 255
constexpr std::size_t kMaxEntries = 256;

struct Colour {
    std::uint32_t rgb = 0;  // 0xRRGGBB
    std::uint32_t count = 0;
};

std::uint32_t channel(std::uint32_t rgb, int c) { return (rgb >> (16 - 8 * c)) & 0xFF; }

// A run of the colour list, with the channel it spreads most along.
struct Box {
    std::size_t begin = 0;
    std::size_t end = 0;
    int widest = 0;
    std::uint32_t spread = 0;
};

Box make_box(const std::vector<Colour>& colours, std::size_t begin, std::size_t end) {
    Box box{begin, end, 0, 0};
    for (int c = 0; c < 3; ++c) {
        std::uint32_t low = 255;
        std::uint32_t high = 0;
        for (std::size_t i = begin; i < end; ++i) {
            low = std::min(low, channel(colours[i].rgb, c));
            high = std::max(high, channel(colours[i].rgb, c));
        }
        if (high - low > box.spread) box = Box{begin, end, c, high - low};
    }
    return box;
}

// Splits at the pixel-weighted median along the widest channel; both halves keep at least one colour.
std::pair<Box, Box> split(std::vector<Colour>& colours, const Box& box) {
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [c = box.widest](const Colour& a, const Colour& b) {
        return channel(a.rgb, c) != channel(b.rgb, c) ? channel(a.rgb, c) < channel(b.rgb, c) : a.rgb < b.rgb;
    });
    std::uint64_t total = 0;
    for (auto it = first; it != last; ++it) total += it->count;
    std::uint64_t below = 0;
    std::size_t middle = box.begin;
    while (middle + 1 < box.end && (below + colours[middle].count) * 2 <= total) below += colours[middle++].count;
    middle = std::max(middle, box.begin + 1);
    return {make_box(colours, box.begin, middle), make_box(colours, middle, box.end)};
}

std::array<std::uint8_t, 3> mean_colour(const std::vector<Colour>& colours, const Box& box) {
    std::array<std::uint64_t, 3> sum{};
    std::uint64_t total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t{channel(colours[i].rgb, c)} * colours[i].count;
        total += colours[i].count;
    }
    std::array<std::uint8_t, 3> mean{};
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<std::uint8_t>((sum[c] + total / 2) / total);
    return mean;
}

std::uint8_t nearest_entry(const std::vector<std::array<std::uint8_t, 3>>& palette, std::uint32_t rgb) {
    std::size_t best = 0;
    std::uint32_t best_distance = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::uint32_t distance = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = static_cast<int>(channel(rgb, c)) - palette[i][c];
            distance += static_cast<std::uint32_t>(d * d);
        }
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

}  // namespace

IndexedImage quantise_to_palette(const RgbaImage& image) {
    const std::size_t pixels = image.rgba.size() / 4;
    std::vector<std::uint32_t> opaque;
    opaque.reserve(pixels);
    bool any_transparent = false;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.rgba[4 * i];
        if (p[3] < kOpaqueFrom) {
            any_transparent = true;
        } else {
            opaque.push_back(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
        }
    }

    std::ranges::sort(opaque);
    std::vector<Colour> colours;
    for (const std::uint32_t rgb : opaque) {
        if (colours.empty() || colours.back().rgb != rgb) colours.push_back({rgb, 0});
        ++colours.back().count;
    }

    const std::size_t max_colours = kMaxEntries - (any_transparent ? 1 : 0);
    std::vector<Box> boxes;
    if (!colours.empty()) boxes.push_back(make_box(colours, 0, colours.size()));
    while (boxes.size() < max_colours) {
        const auto widest = std::ranges::max_element(boxes, {}, &Box::spread);
        if (widest == boxes.end() || widest->spread == 0) break;
        auto [low, high] = split(colours, *widest);
        *widest = low;
        boxes.push_back(high);
    }

    IndexedImage indexed;
    for (const Box& box : boxes) indexed.palette.push_back(mean_colour(colours, box));
    if (any_transparent) {
        indexed.transparent_index = static_cast<std::uint8_t>(indexed.palette.size());
        indexed.palette.push_back({0, 0, 0});
    }

    // Each distinct colour is matched once; pixels then look their colour up.
    std::ranges::sort(colours, {}, &Colour::rgb);
    std::vector<std::uint8_t> entry_of_colour(colours.size());
    const std::vector<std::array<std::uint8_t, 3>> opaque_palette(indexed.palette.begin(),
                                                                  indexed.palette.begin() + boxes.size());
    for (std::size_t i = 0; i < colours.size(); ++i) entry_of_colour[i] = nearest_entry(opaque_palette, colours[i].rgb);

    indexed.indices.reserve(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.rgba[4 * i];
        if (p[3] < kOpaqueFrom) {
            indexed.indices.push_back(*indexed.transparent_index);
            continue;
        }
        const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        const auto found = std::ranges::lower_bound(colours, rgb, {}, &Colour::rgb);
        indexed.indices.push_back(entry_of_colour[static_cast<std::size_t>(found - colours.begin())]);
    }
    return indexed;
}

}  // namespace vc::platform
