#pragma once

#include "panel/panel_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The panel's controls never act while the panel is drawn: they push these commands, which run after the frame's
// drawing in the order pushed, and raise change flags, which are handled before the commands.
namespace vc::panel {

enum class PanelActionKind : std::uint8_t {
    ConnectTwitch = 0,
    DisconnectTwitch = 1,
    ConnectYouTube = 2,
    ConnectKick = 3,
    ApplyHotkey = 4,
    ApplyWindowStyles = 5,
    ResetWindow = 6,
    NewTheme = 7,
    DuplicateTheme = 8,
    RenameTheme = 9,
    ResetTheme = 10,
    DeleteTheme = 11,
    ImportTheme = 12,
    ExportTheme = 13,
    LanguageChanged = 14,
    StartOverlay = 15,
    CheckUpdates = 16,
    InstallUpdate = 17,
    LaterUpdate = 18,
    ShowUpdate = 19,
    SkipVersion = 20,
    OpenLink = 21,
};

// Which hotkey row an ApplyHotkey is for.
enum class HotkeyRow : std::uint8_t { Settings = 0, History = 1 };

struct PanelAction {
    PanelActionKind kind = PanelActionKind::StartOverlay;
    HotkeyRow row = HotkeyRow::Settings;  // ApplyHotkey
    std::optional<std::string> url;       // OpenLink: the address to open; without one, `view` is shown
    AboutView view = AboutView::None;     // OpenLink

    static PanelAction of(PanelActionKind kind) {
        PanelAction action;
        action.kind = kind;
        return action;
    }
    static PanelAction apply_hotkey(HotkeyRow row) {
        PanelAction action = of(PanelActionKind::ApplyHotkey);
        action.row = row;
        return action;
    }

    friend bool operator==(const PanelAction&, const PanelAction&) = default;
};

using PanelActions = std::vector<PanelAction>;

// What the controls of one frame changed, for the panel to follow up on after drawing.
struct PageFlags {
    bool layout = false;     // the messages must be laid out again
    bool filter = false;     // the filter rules changed: the list keeps only what passes
    bool highlight = false;  // the highlight rules changed
    bool general = false;    // any other saved setting changed

    PageFlags& operator|=(const PageFlags& other) {
        layout = layout || other.layout;
        filter = filter || other.filter;
        highlight = highlight || other.highlight;
        general = general || other.general;
        return *this;
    }
    bool any() const { return layout || filter || highlight || general; }
};

}  // namespace vc::panel
