#pragma once

#include "app/app.h"
#include "panel/panel_accent.h"
#include "panel/panel_action.h"
#include "ui/ui_context.h"

#include <string_view>

// What every page of the settings panel draws with: the application it edits, the panel's widget context (the
// content column, its clip band and the layout cursor), the language and the frame's list of deferred actions.
namespace vc::panel {

struct PageContext {
    app::App& app;
    ui::UiContext& ui;
    bool german = false;
    PanelActions& actions;

    std::string_view text(std::string_view key) const;
    void push(PanelActionKind kind) { actions.push_back(PanelAction::of(kind)); }
};

}  // namespace vc::panel
