#include "blinking_gif.h"

#include <cstdint>
#include <initializer_list>

namespace vc::bench {
namespace {

void put_le16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

// Image data of one colour index: 2-bit LZW with every code a literal. A clear code after every two literals keeps
// the decoder's table from growing, so each code stays 3 bits wide and no real compressor is needed.
std::string solid_image_data(int pixels, int index) {
    constexpr int kClear = 4, kEnd = 5, kWidth = 3;
    std::string packed;
    std::uint32_t bits = 0;
    int held = 0;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << held;
        held += kWidth;
        while (held >= 8) {
            packed.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            held -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0) put(kClear);
        put(index);
    }
    put(kEnd);
    if (held > 0) packed.push_back(static_cast<char>(bits & 0xFF));

    std::string out(1, 2);  // the minimum code size
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::string block = packed.substr(at, 255);
        out.push_back(static_cast<char>(block.size()));
        out += block;
    }
    out.push_back(0);
    return out;
}

}  // namespace

std::string blinking_gif(int size, int delay_cs) {
    std::string out = "GIF89a";
    put_le16(out, size);
    put_le16(out, size);
    // A global palette of 4 entries: orange, blue and two unused.
    out += std::string{static_cast<char>(0x81), 0, 0};
    for (const std::uint8_t c : {255, 140, 0, 40, 90, 255, 0, 0, 0, 0, 0, 0}) out.push_back(static_cast<char>(c));
    out += std::string{0x21, static_cast<char>(0xFF), 11} + "NETSCAPE2.0" + std::string{3, 1, 0, 0, 0};
    for (const int index : {0, 1}) {
        out += std::string{0x21, static_cast<char>(0xF9), 4, 0};
        put_le16(out, delay_cs);
        out += std::string{0, 0};
        out.push_back(0x2C);
        for (const int v : {0, 0, size, size}) put_le16(out, v);
        out.push_back(0);
        out += solid_image_data(size * size, index);
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace vc::bench
