#pragma once
// Two layouts Dear ImGui lacks: a row that wraps to a new line when the next widget does not fit,
// and a row laid out from the right edge leftwards.
#include <imgui.h>

namespace tolvane::ui {

// Usage: WrapRow row; for each widget: row.next(ui::button_size(text).x); ui::button(text);
// The first widget starts at the cursor; each later one goes on the same line when it fits
// into the content region's right edge, else on a new line. `together` (at least `width`) is
// the width of the widget with what must stay beside it on its line (a label and its control):
// the line is chosen by that.
class WrapRow {
public:
    explicit WrapRow(float spacing = -1.0f);  // -1: the style's item spacing
    void next(float width, float together = 0.0f);
    // Whether a widget of `width` would go on the current line (never for the first one).
    bool fits(float width) const;
    bool first() const { return first_; }
    int lines() const { return lines_; }

private:
    float spacing_;
    bool first_ = true;
    int lines_ = 0;
};

// Usage: RightToLeftRow row; row.next(size); ui::button(...); ...; row.end();
// The first widget is the rightmost, each later one stands to the left of the previous one;
// all are centred vertically in the row. end() moves the cursor below the row.
class RightToLeftRow {
public:
    // height 0: the frame height (one button); spacing -1: the style's item spacing.
    // right_edge 0: the content region's right edge.
    explicit RightToLeftRow(float height = 0.0f, float spacing = -1.0f, float right_edge = 0.0f);
    void next(const ImVec2& size);
    void next(float width) { next(ImVec2(width, 0.0f)); }  // height 0: frame height
    void end();
    float left() const { return right_; }  // screen x of the left end of the items so far

private:
    ImVec2 start_;
    float height_;
    float spacing_;
    float right_;
    bool first_ = true;
    bool ended_ = false;
};

}  // namespace tolvane::ui
