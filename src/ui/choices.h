#pragma once

#include "ui/ui_context.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Wrapping rows of small rounded items: pills for choosing one of a few options, chips for the entries of a list.
namespace vc::ui {

// Pills 28 high in rows 34 apart; a press on another pill selects it. The cursor ends 38 below the last row's top.
// Returns whether the selection changed.
bool choice_pills(UiContext& ctx, std::span<const std::string_view> labels, std::size_t& selected);

// Chips 26 high with a cross, in rows 32 apart; the cursor ends 36 below the last row's top, and stays for an
// empty list. Returns the index of the chip pressed this frame.
std::optional<std::size_t> chip_list(UiContext& ctx, std::span<const std::string> texts);

}  // namespace vc::ui
