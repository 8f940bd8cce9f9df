// decode_jpeg_still (still_decoders.h) through libjpeg-turbo, on both targets.
//   [x] baseline, progressive and arithmetic-coded files; greyscale, YCbCr and RGB, CMYK and YCCK (Adobe's inverted
//       CMYK) as RGBA
//   [x] edge limit from the header; the pixels and libjpeg's whole-image buffers held to the memory limit
//   [x] scans bounded: scans x pixels at most kMaxDecodedPixels
//   [x] a file cut short is damaged; other corrupt-data warnings are passed over, as browsers do
//   [ ] colour profiles: ignored
#include "platform/still_decoders.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace vc::platform {
namespace {

// One file's decoder state; libjpeg reaches it through client_data. Nothing in it has a destructor, so that
// libjpeg's error exit can longjmp back to the setjmp of the call that met the error.
struct JpegSession {
    jpeg_decompress_struct decoder{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool too_much_work = false;
};

JpegSession& session_of(j_common_ptr common) { return *static_cast<JpegSession*>(common->client_data); }

[[noreturn]] void fail(j_common_ptr common) { std::longjmp(session_of(common).jump, 1); }

// Nothing is printed. A file cut short would come out with invented grey rows, so running out of data fails.
void on_message(j_common_ptr common, int level) {
    if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF) fail(common);
}

void ignore_output(j_common_ptr) {}

// Called as libjpeg takes in each row of blocks; every scan of a progressive file costs a pass over the picture.
void on_progress(j_common_ptr common) {
    const auto& decoder = *reinterpret_cast<j_decompress_ptr>(common);
    const std::uint64_t pixels = std::uint64_t{decoder.image_width} * decoder.image_height;
    if (static_cast<std::uint64_t>(std::max(decoder.input_scan_number, 0)) * pixels > kMaxDecodedPixels) {
        session_of(common).too_much_work = true;
        fail(common);
    }
}

// The only functions that call into libjpeg after a setjmp; nothing in them has a destructor.
bool read_header(JpegSession& session, std::span<const std::uint8_t> bytes) {
    if (setjmp(session.jump) != 0) return false;
    jpeg_create_decompress(&session.decoder);
    session.decoder.progress = &session.progress;
    jpeg_mem_src(&session.decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    return jpeg_read_header(&session.decoder, TRUE) == JPEG_HEADER_OK;
}

bool read_pixels(JpegSession& session, std::uint8_t* rgba) {
    if (setjmp(session.jump) != 0) return false;
    j_decompress_ptr decoder = &session.decoder;
    const JDIMENSION width = decoder->image_width;
    const JDIMENSION height = decoder->image_height;
    jpeg_start_decompress(decoder);
    if (decoder->output_width != width || decoder->output_height != height || decoder->output_components != 4) {
        return false;
    }
    while (decoder->output_scanline < height) {
        JSAMPROW row = rgba + std::size_t{4} * width * decoder->output_scanline;
        if (jpeg_read_scanlines(decoder, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(decoder);
    return true;
}

// Adobe writes CMYK inverted, 255 for no ink: the colour is each channel times the inverted black.
void cmyk_to_rgba(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned k = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>(pixels[i + c] * k / 255);
        pixels[i + 3] = 255;
    }
}

class JpegDecoder {
public:
    JpegDecoder() {
        session_.decoder.err = jpeg_std_error(&session_.errors);
        session_.errors.error_exit = fail;
        session_.errors.emit_message = on_message;
        session_.errors.output_message = ignore_output;
        session_.progress.progress_monitor = on_progress;
        session_.decoder.client_data = &session_;
    }
    ~JpegDecoder() { jpeg_destroy_decompress(&session_.decoder); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    JpegSession& session() { return session_; }

    ImageError failure() const {
        if (session_.too_much_work) return ImageError::too_large;
        const int code = session_.errors.msg_code;
        return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? ImageError::memory_limit
                                                                           : ImageError::damaged;
    }

private:
    JpegSession session_;
};

}  // namespace

std::expected<RgbaImage, ImageError> decode_jpeg_still(std::span<const std::uint8_t> bytes, const StillLimits& limits) {
    if (!std::in_range<unsigned long>(bytes.size())) return std::unexpected(ImageError::too_large);
    JpegDecoder jpeg;
    JpegSession& session = jpeg.session();
    if (!read_header(session, bytes)) return std::unexpected(jpeg.failure());
    jpeg_decompress_struct& decoder = session.decoder;
    const std::uint32_t width = decoder.image_width;
    const std::uint32_t height = decoder.image_height;
    if (width > limits.max_edge || height > limits.max_edge) return std::unexpected(ImageError::too_large);
    const std::uint64_t pixel_bytes = std::uint64_t{4} * width * height;
    if (pixel_bytes > limits.max_memory) return std::unexpected(ImageError::memory_limit);

    // libjpeg weighs its whole-image buffers (a progressive file's coefficients) against all it holds by then, and
    // fails when they do not fit; besides them it keeps a few rows. Zero would mean no limit.
    decoder.mem->max_memory_to_use =
        static_cast<long>(std::clamp<std::uint64_t>(limits.max_memory - pixel_bytes, 1, LONG_MAX));
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;

    RgbaImage image{width, height, std::vector<std::uint8_t>(pixel_bytes)};
    if (!read_pixels(session, image.rgba.data())) return std::unexpected(jpeg.failure());
    if (cmyk) cmyk_to_rgba(image.rgba);
    return image;
}

}  // namespace vc::platform
