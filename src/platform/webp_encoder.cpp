// encode_webp (image_codec.h) through libwebp's encoder, on both targets.
//   [x] lossless, every byte kept: colour under full transparency too
#include "platform/image_codec.h"

#include "platform/image_layout.h"

#include <webp/encode.h>

namespace vc::platform {

std::optional<std::vector<std::uint8_t>> encode_webp(const RgbaImage& image) {
    if (!has_rgba_layout(image, WEBP_MAX_DIMENSION)) return std::nullopt;
    // Not WebPEncodeLosslessRGBA: that one rewrites the colour of fully transparent pixels, and a screenshot
    // should keep every byte it was given.
    WebPConfig config;
    if (WebPConfigInit(&config) == 0) return std::nullopt;
    config.lossless = 1;
    config.exact = 1;
    WebPPicture picture;
    if (WebPPictureInit(&picture) == 0) return std::nullopt;
    picture.use_argb = 1;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;

    const bool encoded = WebPPictureImportRGBA(&picture, image.rgba.data(), static_cast<int>(image.width) * 4) != 0 &&
                         WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    std::optional<std::vector<std::uint8_t>> out;
    if (encoded) out.emplace(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    return out;
}

}  // namespace vc::platform
