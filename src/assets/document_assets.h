#pragma once

#include <span>

// The about page's files built into the program (cmake/document_assets.cmake).
namespace vc::assets {

// Plain UTF-8 texts, lines ended by line feeds.
extern const std::span<const unsigned char> licence_agreement;
extern const std::span<const unsigned char> privacy_text;
extern const std::span<const unsigned char> licence_notices;

// The service marks beside the links (tools/gen_service_logos.py), PNG.
extern const std::span<const unsigned char> logo_video;
extern const std::span<const unsigned char> logo_stream;
extern const std::span<const unsigned char> logo_community;
extern const std::span<const unsigned char> logo_photo;

}  // namespace vc::assets
