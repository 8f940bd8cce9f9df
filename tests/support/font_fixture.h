#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Font files made from the embedded faces for tests: remapped, wrapped as a collection, or taken apart to be broken
// on purpose. Plain (non-collection) fonts only, unless a name says otherwise.
namespace vc::test {

std::string font_bytes(std::span<const unsigned char> face);

std::uint16_t get_u16(std::string_view bytes, std::size_t at);
std::uint32_t get_u32(std::string_view bytes, std::size_t at);
void put_u16(std::string& bytes, std::size_t at, std::uint16_t value);
void put_u32(std::string& bytes, std::size_t at, std::uint32_t value);

// A table's directory record and where its data lies.
struct FontTable {
    std::size_t record = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};
// The table with the tag; the test fails when there is none.
FontTable font_table(std::string_view font, std::string_view tag);

// Where glyph g's outline lies in the file, and its length.
std::pair<std::size_t, std::size_t> glyph_data(std::string_view font, std::uint16_t glyph);

// The font with its character map replaced by one that maps exactly these characters to these glyphs.
std::string with_character_map(std::string_view font, std::vector<std::pair<char32_t, std::uint16_t>> map);

// The font as the only face of a collection file.
std::string as_collection(std::string_view font);

}  // namespace vc::test
