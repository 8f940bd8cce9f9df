#pragma once

#include "platform/canvas.h"

#include <cstdint>
#include <filesystem>
#include <optional>

// The screenshot mode's image writer.
namespace vc::app {

enum class ScreenshotFormat : std::uint8_t { Png, Gif, Tga, Webp };

// The format named by the file name's extension, in any ASCII case; nothing for another extension or none.
std::optional<ScreenshotFormat> screenshot_format(const std::filesystem::path& path);

// Writes the frame drawn so far to the file, replacing it; the parent folders are created as needed.
// False when the frame is empty, the extension names no format we write, or encoding or writing fails.
bool save_screenshot(platform::Canvas& canvas, const std::filesystem::path& path);

}  // namespace vc::app
