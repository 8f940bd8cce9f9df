/*
 * Turns the pixels currently on the canvas into an image file. The path's extension picks the
 * encoder, and the rows are flipped before encoding because the read-back and the file formats
 * order them differently. Every stage hands its result to the next as a value, and the first one
 * that yields nothing ends the save with false, so the target file is only written once a complete
 * encoded image exists.
 */
#include "app/screenshot.h"

#include "platform/image_codec.h"
#include "platform/os.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vc::app {
namespace {

// Compared in the path's own character type, so a name that is not valid text simply matches nothing.
template <typename Char>
bool equals_ascii_lower(std::basic_string_view<Char> text, std::string_view lower) {
    // The lengths must match too, so "pn" does not equal "png". Only A to Z are folded: 'P' is 80,
    // and 80 - 65 + 97 gives 112, which is 'p'.
    return std::ranges::equal(
        text, lower, [](Char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == static_cast<Char>(b); });
}

// Rows arrive bottom first; image files want the top row first.
platform::RgbaImage top_row_first(const platform::ReadBack& frame) {
    // Four bytes per pixel. Starting from size_t keeps the multiplication from running in a
    // narrower type.
    const std::size_t row_bytes = std::size_t{4} * frame.width;
    platform::RgbaImage image{frame.width, frame.height, {}};
    image.rgba.reserve(frame.rgba.size());
    // Testing before decrementing lets an unsigned counter reach row 0 and stop. With 3 x 2 pixels
    // a row is 12 bytes, so bytes 12 to 23 are copied first, then 0 to 11.
    for (std::size_t row = frame.height; row-- > 0;) {
        const auto begin = frame.rgba.begin() + static_cast<std::ptrdiff_t>(row * row_bytes);
        image.rgba.insert(image.rgba.end(), begin, begin + static_cast<std::ptrdiff_t>(row_bytes));
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> encode(const platform::RgbaImage& image, ScreenshotFormat format) {
    switch (format) {
        case ScreenshotFormat::Png:
            return platform::encode_png(image);
        case ScreenshotFormat::Gif:
            return platform::encode_gif(image);
        case ScreenshotFormat::Tga:
            return platform::encode_tga(image);
        case ScreenshotFormat::Webp:
            return platform::encode_webp(image);
    }
    // Reached only by a value outside the four enumerators.
    return std::nullopt;
}

}  // namespace

std::optional<ScreenshotFormat> screenshot_format(const std::filesystem::path& path) {
    // extension() already gives nothing for ".." and for a name whose only dot leads it.
    const std::filesystem::path extension = path.filename().extension();
    if (extension.empty()) return std::nullopt;
    using Char = std::filesystem::path::value_type;
    // A non-empty extension starts with its dot, so dropping one character is valid: ".PNG"
    // becomes "PNG", and a lone "." becomes empty text that matches no format. The view points
    // into `extension`, which must outlive it.
    const auto text = std::basic_string_view<Char>(extension.native()).substr(1);
    constexpr std::array<std::pair<std::string_view, ScreenshotFormat>, 4> kFormats{{
        {"png", ScreenshotFormat::Png},
        {"gif", ScreenshotFormat::Gif},
        {"tga", ScreenshotFormat::Tga},
        {"webp", ScreenshotFormat::Webp},
    }};
    for (const auto& [name, format] : kFormats) {
        if (equals_ascii_lower(text, name)) return format;
    }
    return std::nullopt;
}

bool save_screenshot(platform::Canvas& canvas, const std::filesystem::path& path) {
    const platform::ReadBack frame = canvas.read_back();
    if (frame.width == 0 || frame.height == 0) return false;
    // top_row_first slices the buffer by width and height without checking bounds, so it relies on
    // this exact size.
    if (frame.rgba.size() != std::size_t{4} * frame.width * frame.height) return false;
    const platform::RgbaImage image = top_row_first(frame);

    // A failure is left to the write below, which then fails on its own.
    if (path.has_parent_path()) (void)platform::create_folders(path.parent_path());

    // The folders are created before the format is known, so an unknown extension can still leave
    // new folders behind.
    const std::optional<ScreenshotFormat> format = screenshot_format(path);
    if (!format) return false;
    const std::optional<std::vector<std::uint8_t>> bytes = encode(image, *format);
    if (!bytes) return false;
    return platform::write_file_synced(path,
                                       std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
        .has_value();
}

}  // namespace vc::app
