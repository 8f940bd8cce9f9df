// decode_png_still (still_decoders.h) through libpng, on both targets.
//   [x] every colour type and bit depth as 8-bit RGBA (palette and tRNS expanded, 16 bits cut to 8), interlacing
//   [x] edge limit as libpng's user limit; libpng's and zlib's allocations counted against the memory limit
//   [x] every chunk's checksum, ancillary ones too; a file cut short anywhere before IEND is damaged
//   [ ] gamma, colour profiles and text chunks: ignored (skipped unread)
#include "platform/still_decoders.h"

#include <png.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vc::platform {
namespace {

// Counts every block libpng takes (zlib's through it too) against a limit; each block carries its size.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t limit) : limit_(limit) {}

    void* allocate(std::size_t size) {
        if (size > limit_ - used_ || size > SIZE_MAX - sizeof(Header)) {
            exceeded_ = true;
            return nullptr;
        }
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (header == nullptr) return nullptr;
        header->size = size;
        used_ += size;
        return header + 1;
    }

    void release(void* block) {
        if (block == nullptr) return;
        Header* header = static_cast<Header*>(block) - 1;
        used_ -= header->size;
        std::free(header);
    }

    bool exceeded() const { return exceeded_; }

private:
    struct alignas(std::max_align_t) Header {
        std::size_t size;
    };

    std::uint64_t limit_;
    std::uint64_t used_ = 0;
    bool exceeded_ = false;
};

png_voidp budget_allocate(png_structp png, png_alloc_size_t size) {
    return static_cast<MemoryBudget*>(png_get_mem_ptr(png))->allocate(size);
}

void budget_release(png_structp png, png_voidp block) {
    static_cast<MemoryBudget*>(png_get_mem_ptr(png))->release(block);
}

[[noreturn]] void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void ignore_warning(png_structp, png_const_charp) {}

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void read_source(png_structp png, png_bytep out, std::size_t wanted) {
    auto& source = *static_cast<Source*>(png_get_io_ptr(png));
    if (wanted > source.bytes.size() - source.at) png_error(png, "cut short");
    std::memcpy(out, source.bytes.data() + source.at, wanted);
    source.at += wanted;
}

// libpng ends an error with a longjmp to the setjmp of the call that met it. These two are the only functions that
// call into libpng after a setjmp, and nothing in them has a destructor, so the jump skips no C++ clean-up.
bool read_header(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

std::uint32_t read_be32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

class PngReader {
public:
    explicit PngReader(MemoryBudget& budget)
        : png_(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, fail, ignore_warning, &budget, budget_allocate,
                                        budget_release)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

}  // namespace

std::expected<RgbaImage, ImageError> decode_png_still(std::span<const std::uint8_t> bytes, const StillLimits& limits) {
    // The size straight from IHDR, which the format puts first, to tell an over-size file from a damaged one;
    // libpng holds the same edge limit.
    constexpr std::size_t kIhdrEnd = 24;
    if (bytes.size() < kIhdrEnd || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return std::unexpected(ImageError::damaged);
    }
    const std::uint32_t width = read_be32(bytes, 16);
    const std::uint32_t height = read_be32(bytes, 20);
    if (width == 0 || height == 0) return std::unexpected(ImageError::damaged);
    if (width > limits.max_edge || height > limits.max_edge) return std::unexpected(ImageError::too_large);
    const std::uint64_t pixel_bytes = std::uint64_t{4} * width * height;
    if (pixel_bytes > limits.max_memory) return std::unexpected(ImageError::memory_limit);

    MemoryBudget budget(limits.max_memory - pixel_bytes);
    const PngReader reader(budget);
    if (reader.info() == nullptr) return std::unexpected(ImageError::memory_limit);
    png_structp png = reader.png();
    Source source{bytes};
    png_set_read_fn(png, &source, read_source);
    png_set_user_limits(png, limits.max_edge, limits.max_edge);
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    // Only IHDR, PLTE, tRNS, IDAT and IEND are read; the rest is checked and skipped.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

    const auto failure = [&] {
        return std::unexpected(budget.exceeded() ? ImageError::memory_limit : ImageError::damaged);
    };
    if (!read_header(png, reader.info())) return failure();
    if (png_get_image_width(png, reader.info()) != width || png_get_image_height(png, reader.info()) != height ||
        png_get_rowbytes(png, reader.info()) != std::size_t{4} * width) {
        return std::unexpected(ImageError::damaged);
    }
    RgbaImage image{width, height, std::vector<std::uint8_t>(pixel_bytes)};
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) rows[y] = image.rgba.data() + std::size_t{4} * width * y;
    if (!read_rows(png, reader.info(), rows.data())) return failure();
    return image;
}

}  // namespace vc::platform
