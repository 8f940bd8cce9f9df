/*
 * Turns configured RGBA pictures into the window's small and big icon handles. For each of the two
 * sizes, the system metric gives the wanted edge, the nearest well-formed picture is picked, and
 * its pixels are copied into a bitmap from which Windows builds the icon. A step that fails leaves
 * a null handle, which attaching and destroying both skip. The handles belong to the object, so
 * the window must stop using them before it is destroyed.
 */
#include "platform/windows/window_icons_win32.h"

#include <cstdlib>

namespace vc::platform::win {
namespace {

bool usable(const WindowIcon& icon) {
    // Four bytes per pixel: an edge of 16 needs exactly 1024 bytes. The pixel copy and the bitmap
    // size rely on this check.
    return icon.edge > 0 && icon.rgba.size() == std::size_t{4} * icon.edge * icon.edge;
}

// A 32-bit icon with alpha: a top-down BGRA colour bitmap and an empty mask, which alpha icons do not use.
HICON icon_from_rgba(const WindowIcon& icon) {
    const auto edge = static_cast<LONG>(icon.edge);
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = edge;
    // A negative height puts the top row first, so the copy below can use the same index for
    // source and target.
    header.bV5Height = -edge;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    const HBITMAP color =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (color == nullptr) return nullptr;
    auto* bgra = static_cast<std::uint8_t*>(bits);
    // Red and blue change places, since the masks put blue in the lowest byte: 10 20 30 FF becomes
    // 30 20 10 FF. Rows of 32-bit pixels need no padding, so one running index covers the picture.
    for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
        bgra[i] = icon.rgba[i + 2];
        bgra[i + 1] = icon.rgba[i + 1];
        bgra[i + 2] = icon.rgba[i];
        bgra[i + 3] = icon.rgba[i + 3];
    }
    // Monochrome rows are padded to 16 bits.
    const std::vector<std::uint8_t> empty_mask(static_cast<std::size_t>((edge + 15) / 16 * 2 * edge), 0);
    // With an edge of 20, a row takes (20 + 15) / 16 = 2 words or 4 bytes, so the mask has 80
    // bytes.
    const HBITMAP mask = CreateBitmap(edge, edge, 1, 1, empty_mask.data());
    HICON made = nullptr;
    if (mask != nullptr) {
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmMask = mask;
        info.hbmColor = color;
        made = CreateIconIndirect(&info);  // copies both bitmaps
        DeleteObject(mask);
    }
    DeleteObject(color);
    return made;
}

HICON icon_near(const std::vector<WindowIcon>& icons, int system_metric) {
    const int edge = GetSystemMetrics(system_metric);
    // An edge of 32 stands in when the metric comes back as 0.
    const auto index = closest_icon(icons, static_cast<std::uint32_t>(edge > 0 ? edge : 32));
    return index ? icon_from_rgba(icons[*index]) : nullptr;
}

}  // namespace

std::optional<std::size_t> closest_icon(const std::vector<WindowIcon>& icons, std::uint32_t edge) {
    std::optional<std::size_t> best;
    const auto distance = [edge](const WindowIcon& icon) {
        // Signed 64-bit operands keep 16 - 32 at -16, where unsigned ones would wrap.
        return std::llabs(static_cast<long long>(icon.edge) - static_cast<long long>(edge));
    };
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (!usable(icons[i])) continue;
        if (!best) {
            best = i;
            continue;
        }
        const long long d = distance(icons[i]);
        const long long best_d = distance(icons[*best]);
        // For a wanted edge of 24, pictures of 16 and 32 are both 8 away and 32 wins in either
        // order. Of equal edges the first stays.
        if (d < best_d || (d == best_d && icons[i].edge > icons[*best].edge)) best = i;
    }
    return best;
}

WindowIcons::WindowIcons(const std::vector<WindowIcon>& icons)
    : small_(icon_near(icons, SM_CXSMICON)), big_(icon_near(icons, SM_CXICON)) {}

WindowIcons::~WindowIcons() {
    for (const HICON icon : {small_, big_}) {
        if (icon != nullptr) DestroyIcon(icon);
    }
}

void WindowIcons::attach(HWND window) const {
    // A null handle is not sent, because WM_SETICON with null removes the icon the window has.
    if (small_ != nullptr) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
    if (big_ != nullptr) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
}

}  // namespace vc::platform::win
