#pragma once

#include <cstdint>
#include <string_view>

// Widgets that keep state across frames are known by a hash of an id string the caller chooses.
namespace vc::ui {

// 64-bit FNV-1a over the UTF-8 bytes.
constexpr std::uint64_t widget_id(std::string_view id) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace vc::ui
