#include "platform/image_codec.h"

#include "platform/image_layout.h"
#include "platform/palette_quantiser.h"

#include <array>

// A GIF89a writer of our own, one still image with a global palette, so that both targets write GIF the same way.
namespace vc::platform {
namespace {

constexpr std::uint32_t kMaxCodes = 4096;

// Packs variable-width codes from the low bit up and cuts them into the format's sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void put(std::uint32_t code, int width) {
        bits_ |= code << count_;
        count_ += width;
        while (count_ >= 8) {
            put_byte(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }

    void finish() {
        if (count_ > 0) put_byte(static_cast<std::uint8_t>(bits_));
        if (!block_.empty()) write_block();
        out_.push_back(0);
    }

private:
    void put_byte(std::uint8_t byte) {
        block_.push_back(byte);
        if (block_.size() == 255) write_block();
    }

    void write_block() {
        out_.push_back(static_cast<std::uint8_t>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }

    std::vector<std::uint8_t>& out_;
    std::vector<std::uint8_t> block_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

// String table of the LZW coder: (prefix code, next index) -> code, open addressing. Twice the codes keeps probes
// short.
class StringTable {
public:
    void clear() { slots_.fill(kEmpty); }

    // The code of prefix + index, or kMaxCodes when the table has none.
    std::uint32_t find(std::uint32_t prefix, std::uint8_t index) const {
        const std::uint32_t key = prefix << 8 | index;
        for (std::uint32_t slot = hash(key);; slot = (slot + 1) & kMask) {
            if (slots_[slot] == kEmpty) return kMaxCodes;
            if (slots_[slot] >> 12 == key) return slots_[slot] & 0xFFF;
        }
    }

    void add(std::uint32_t prefix, std::uint8_t index, std::uint32_t code) {
        const std::uint32_t key = prefix << 8 | index;
        std::uint32_t slot = hash(key);
        while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
        slots_[slot] = key << 12 | code;
    }

private:
    static constexpr std::uint32_t kSize = 2 * kMaxCodes;
    static constexpr std::uint32_t kMask = kSize - 1;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    static std::uint32_t hash(std::uint32_t key) { return (key * 2654435761u) >> 19 & kMask; }

    std::array<std::uint32_t, kSize> slots_{};
};

void lzw_compress(const std::vector<std::uint8_t>& indices, int min_code_size, std::vector<std::uint8_t>& out) {
    const std::uint32_t clear_code = 1u << min_code_size;
    const std::uint32_t end_code = clear_code + 1;
    CodeWriter writer(out);
    StringTable table;
    std::uint32_t next_code = 0;
    int code_size = min_code_size + 1;
    const auto reset = [&] {
        writer.put(clear_code, code_size);
        table.clear();
        next_code = end_code + 1;
        code_size = min_code_size + 1;
    };

    reset();
    std::uint32_t current = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint8_t index = indices[i];
        if (const std::uint32_t code = table.find(current, index); code != kMaxCodes) {
            current = code;
            continue;
        }
        writer.put(current, code_size);
        // Like giflib, start afresh one code before the table is full rather than run on with a frozen table.
        if (next_code == kMaxCodes - 1) {
            reset();
        } else {
            table.add(current, index, next_code++);
            // The decoder adds each string one code later; widen once the code just added no longer fits.
            if (next_code > (1u << code_size)) ++code_size;
        }
        current = index;
    }
    writer.put(current, code_size);
    writer.put(end_code, code_size);
    writer.finish();
}

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_gif(const RgbaImage& image) {
    if (!has_rgba_layout(image, 0xFFFF)) return std::nullopt;
    const IndexedImage indexed = quantise_to_palette(image);

    // The colour table holds a power of two entries, at least two.
    int depth = 1;
    while ((std::size_t{1} << depth) < indexed.palette.size()) ++depth;

    std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    put_u16(out, image.width);
    put_u16(out, image.height);
    out.push_back(static_cast<std::uint8_t>(0x80 | 0x70 | (depth - 1)));  // global table, 8 bits per primary
    out.push_back(indexed.transparent_index.value_or(0));                 // background
    out.push_back(0);                                                     // square pixels
    for (std::size_t i = 0; i < (std::size_t{1} << depth); ++i) {
        const auto rgb = i < indexed.palette.size() ? indexed.palette[i] : std::array<std::uint8_t, 3>{};
        out.insert(out.end(), rgb.begin(), rgb.end());
    }
    if (indexed.transparent_index) {
        out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, *indexed.transparent_index, 0x00});
    }
    out.push_back(0x2C);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u16(out, image.width);
    put_u16(out, image.height);
    out.push_back(0);  // no local table, not interlaced

    // The format's smallest starting code width is 2, even for a two-colour table.
    const int min_code_size = depth < 2 ? 2 : depth;
    out.push_back(static_cast<std::uint8_t>(min_code_size));
    lzw_compress(indexed.indices, min_code_size, out);
    out.push_back(0x3B);
    return out;
}

}  // namespace vc::platform
