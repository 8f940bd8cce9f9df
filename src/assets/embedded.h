#pragma once

#include <span>

// Files built into the program.
namespace vc::assets {

// Montserrat faces (SIL Open Font License).
extern const std::span<const unsigned char> montserrat_regular;
extern const std::span<const unsigned char> montserrat_semibold;
extern const std::span<const unsigned char> montserrat_bold;
extern const std::span<const unsigned char> montserrat_black_italic;
extern const std::span<const unsigned char> montserrat_extrabold_italic;

// The program icon at each edge length it is drawn in (tools/gen_icon.py).
extern const std::span<const unsigned char> icon_16;
extern const std::span<const unsigned char> icon_24;
extern const std::span<const unsigned char> icon_32;
extern const std::span<const unsigned char> icon_48;
extern const std::span<const unsigned char> icon_64;
extern const std::span<const unsigned char> icon_128;
extern const std::span<const unsigned char> icon_256;

// The release history in German and English (cmake/changelog_assets.cmake).
extern const std::span<const unsigned char> changelog_de;
extern const std::span<const unsigned char> changelog_en;

// The about page's documents, plain UTF-8 texts with lines ended by line feeds (cmake/document_assets.cmake).
extern const std::span<const unsigned char> licence_agreement;
extern const std::span<const unsigned char> privacy_text;
extern const std::span<const unsigned char> licence_notices;

// The service marks beside the about page's links (tools/gen_service_logos.py), PNG.
extern const std::span<const unsigned char> logo_video;
extern const std::span<const unsigned char> logo_stream;
extern const std::span<const unsigned char> logo_community;
extern const std::span<const unsigned char> logo_photo;

}  // namespace vc::assets
