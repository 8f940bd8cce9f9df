#include "platform/image_resize.h"

#include "platform/image_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace vc::platform {
namespace {

// Far above any picture we decode, and small enough that the float buffers below cannot overflow a size_t.
constexpr std::uint32_t kMaxEdge = 1u << 16;

double triangle(double x) {
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double sinc(double x) {
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos3(double x) { return std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0; }

// The source pixels and weights of every target pixel along one axis. Pixel i covers [i, i + 1), so its centre is
// i + 0.5 on both sides; when shrinking, the kernel is widened by the reduction so that every source pixel counts.
struct AxisWeights {
    std::vector<std::uint32_t> first;  // per target pixel: the first source pixel
    std::vector<std::uint32_t> count;  // per target pixel: how many source pixels
    std::vector<std::size_t> offset;   // per target pixel: where its weights begin
    std::vector<float> weights;        // normalised to sum 1
};

AxisWeights axis_weights(std::uint32_t source, std::uint32_t target, ResizeFilter filter) {
    const double ratio = static_cast<double>(source) / target;
    const double widen = std::max(ratio, 1.0);
    const double support = (filter == ResizeFilter::triangle ? 1.0 : 3.0) * widen;
    const auto kernel = filter == ResizeFilter::triangle ? triangle : lanczos3;

    AxisWeights axis;
    axis.first.reserve(target);
    axis.count.reserve(target);
    axis.offset.reserve(target);
    std::vector<double> row;
    for (std::uint32_t i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * ratio;
        const auto lo = static_cast<std::uint32_t>(std::clamp(std::floor(centre - support), 0.0, source - 1.0));
        const auto hi = static_cast<std::uint32_t>(std::clamp(std::ceil(centre + support), lo + 1.0, 1.0 * source));
        row.clear();
        double sum = 0.0;
        for (std::uint32_t j = lo; j < hi; ++j) {
            row.push_back(kernel((j + 0.5 - centre) / widen));
            sum += row.back();
        }
        // The nearest source pixel lies within half a pixel of the centre, so the sum is never 0; this only
        // guards against rounding.
        if (sum == 0.0) sum = 1.0;
        axis.first.push_back(lo);
        axis.count.push_back(hi - lo);
        axis.offset.push_back(axis.weights.size());
        for (const double w : row) axis.weights.push_back(static_cast<float>(w / sum));
    }
    return axis;
}

std::uint8_t to_byte(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

std::optional<RgbaImage> resize_rgba(const RgbaImage& image, std::uint32_t width, std::uint32_t height,
                                     ResizeFilter filter) {
    if (!has_rgba_layout(image, kMaxEdge) || width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge) {
        return std::nullopt;
    }
    if (width == image.width && height == image.height) return image;

    // Rows first into floats, so that the columns pass works on unrounded values.
    const AxisWeights across = axis_weights(image.width, width, filter);
    std::vector<float> rows(std::size_t{4} * width * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.rgba.data() + std::size_t{4} * image.width * y;
        float* out = rows.data() + std::size_t{4} * width * y;
        for (std::uint32_t x = 0; x < width; ++x) {
            float sum[4] = {};
            const float* w = across.weights.data() + across.offset[x];
            for (std::uint32_t k = 0; k < across.count[x]; ++k) {
                const std::uint8_t* p = in + std::size_t{4} * (across.first[x] + k);
                for (int c = 0; c < 4; ++c) sum[c] += w[k] * p[c];
            }
            std::copy_n(sum, 4, out + std::size_t{4} * x);
        }
    }

    const AxisWeights down = axis_weights(image.height, height, filter);
    RgbaImage result{width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height)};
    const std::size_t stride = std::size_t{4} * width;
    for (std::uint32_t y = 0; y < height; ++y) {
        const float* w = down.weights.data() + down.offset[y];
        std::vector<float> sum(stride, 0.0f);
        for (std::uint32_t k = 0; k < down.count[y]; ++k) {
            const float* in = rows.data() + stride * (down.first[y] + k);
            for (std::size_t i = 0; i < stride; ++i) sum[i] += w[k] * in[i];
        }
        std::ranges::transform(sum, result.rgba.begin() + static_cast<std::ptrdiff_t>(stride * y), to_byte);
    }
    return result;
}

void premultiply_alpha(RgbaImage& image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (std::size_t c = i; c < i + 3; ++c)
            image.rgba[c] = static_cast<std::uint8_t>((image.rgba[c] * a + 127) / 255);
    }
}

void unpremultiply_alpha(RgbaImage& image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        if (a == 0) continue;
        for (std::size_t c = i; c < i + 3; ++c) {
            image.rgba[c] = static_cast<std::uint8_t>(std::min((image.rgba[c] * 255u + a / 2) / a, 255u));
        }
    }
}

}  // namespace vc::platform
