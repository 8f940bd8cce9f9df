#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the widgets remember between frames; the application keeps one for the panel and its dialogs.
namespace vc::ui {

// The text of a colour field while it is typed, apart from the colour itself, so that the setting only ever
// holds complete colours.
struct ColorDraft {
    std::uint64_t field = 0;  // id of the colour field's text field
    std::string text;
};

struct UiState {
    std::optional<std::uint64_t> focus;         // the text field with the keyboard focus
    std::optional<std::uint64_t> drag;          // the slider, or the panel's scrollbar, being dragged
    std::optional<std::uint64_t> color_editor;  // the colour field whose R/G/B sliders are open
    std::size_t caret = 0;                      // in characters, in the focused field
    bool press_taken = false;                   // a press landed on a text field this frame
    bool hover = false;                         // the pointer is over an interactive widget this frame
    bool focus_seen = false;                    // the focused field ran this frame
    std::optional<ColorDraft> color_draft;
};

// Ends a focus whose field no longer exists (its page or dialog is gone), so Escape is not swallowed by a field
// nobody can see. Called once a frame after everything with text fields has been drawn.
void drop_unseen_focus(UiState& state);

}  // namespace vc::ui
