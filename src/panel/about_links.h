#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The maker's channels and community, as the about page lists them.
namespace vc::panel {

// Which service mark a link cell shows; the four marks are built into the program.
enum class LogoKind : std::uint8_t { YouTube = 0, Twitch = 1, Discord = 2, Instagram = 3, None = 255 };

struct AboutLink {
    std::string_view label;
    std::string_view url;
    LogoKind logo;
};

extern const std::array<AboutLink, 6> kAboutLinks;

// The address as a cell shows it under its label: without the scheme, "www." and trailing "/", and for a
// profile address only the "@name" part.
std::string shorten_link(std::string_view url);

}  // namespace vc::panel
