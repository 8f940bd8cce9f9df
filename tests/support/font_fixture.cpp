/*
 * Reads and edits TrueType files as plain byte strings, with numbers stored high byte first.
 * font_table finds a table through the directory, and the functions after it build on that and on
 * the get and put helpers. with_character_map and as_collection return new strings and leave their
 * input alone. Positions passed to the helpers must lie within the string.
 */
#include "support/font_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vc::test {

std::string font_bytes(std::span<const unsigned char> face) { return {face.begin(), face.end()}; }

std::uint16_t get_u16(std::string_view bytes, std::size_t at) {
    // Without the casts a byte from 0x80 up would be negative where char is signed and spoil the
    // sum. 0x03 0xE8 gives 1000.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
    return std::uint32_t{get_u16(bytes, at)} << 16 | get_u16(bytes, at + 2);
}

void put_u16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
    put_u16(bytes, at, static_cast<std::uint16_t>(value >> 16));
    put_u16(bytes, at + 2, static_cast<std::uint16_t>(value & 0xFFFF));
}

FontTable font_table(std::string_view font, std::string_view tag) {
    const std::uint16_t count = get_u16(font, 4);
    for (std::size_t i = 0; i < count; ++i) {
        // The header takes 12 bytes and a record 16: tag, checksum, offset, length. The third
        // record starts at 44.
        const std::size_t record = 12 + 16 * i;
        if (font.substr(record, 4) == tag) return {record, get_u32(font, record + 8), get_u32(font, record + 12)};
    }
    ADD_FAILURE() << "no table " << tag;
    return {};
}

std::pair<std::size_t, std::size_t> glyph_data(std::string_view font, std::uint16_t glyph) {
    const FontTable head = font_table(font, "head"), loca = font_table(font, "loca"), glyf = font_table(font, "glyf");
    const bool long_offsets = get_u16(font, head.offset + 50) == 1;
    auto entry = [&](std::size_t g) -> std::size_t {
        // Short entries hold half the offset, hence the doubling.
        return long_offsets ? get_u32(font, loca.offset + 4 * g) : 2u * get_u16(font, loca.offset + 2 * g);
    };
    // A glyph ends where the next begins; loca has one entry more than there are glyphs, so the
    // last one works too. A glyph without an outline gets length 0.
    return {glyf.offset + entry(glyph), entry(glyph + 1u) - entry(glyph)};
}

std::string with_character_map(std::string_view font, std::vector<std::pair<char32_t, std::uint16_t>> map) {
    // Format 12 wants its groups in ascending character order.
    std::ranges::sort(map);
    // One Windows full-repertoire record pointing at a format 12 subtable of one group per character.
    std::string cmap(12 + 16 + 12 * map.size(), '\0');
    put_u16(cmap, 2, 1);
    put_u16(cmap, 4, 3);
    put_u16(cmap, 6, 10);
    put_u32(cmap, 8, 12);
    put_u16(cmap, 12, 12);
    put_u32(cmap, 16, static_cast<std::uint32_t>(16 + 12 * map.size()));
    put_u32(cmap, 24, static_cast<std::uint32_t>(map.size()));
    for (std::size_t i = 0; i < map.size(); ++i) {
        put_u32(cmap, 28 + 12 * i, map[i].first);
        put_u32(cmap, 32 + 12 * i, map[i].first);
        put_u32(cmap, 36 + 12 * i, map[i].second);
    }
    std::string out(font);
    out.resize((out.size() + 3) / 4 * 4, '\0');
    const FontTable old = font_table(out, "cmap");
    // The new map goes at the padded end and the record is redirected to it, so no other table
    // moves.
    put_u32(out, old.record + 8, static_cast<std::uint32_t>(out.size()));
    put_u32(out, old.record + 12, static_cast<std::uint32_t>(cmap.size()));
    return out + cmap;
}

std::string as_collection(std::string_view font) {
    constexpr std::uint32_t kHeader = 16;
    std::string out(kHeader, '\0');
    out.replace(0, 4, "ttcf");
    put_u32(out, 4, 0x00010000);
    put_u32(out, 8, 1);
    put_u32(out, 12, kHeader);
    out += font;
    // Table offsets count from the start of the file, which moved.
    const std::uint16_t count = get_u16(font, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeader + 12 + 16 * i + 8;
        // The first offset field is at 16 + 12 + 8 = 36.
        put_u32(out, at, get_u32(out, at) + kHeader);
    }
    return out;
}

}  // namespace vc::test
