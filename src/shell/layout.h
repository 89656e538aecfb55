#pragma once
// The form's layout as data: the Qt side builds the window from it.
#include <array>
#include <cstdint>

namespace penko {

enum class ControlKind { Button, Edit, Label };

enum ControlFlag : unsigned {
    Hidden = 1u << 0,
    SingleLine = 1u << 1,
    MultiLine = 1u << 2,
    ScrollBars = 1u << 3,
    Edge3D = 1u << 4,
    TabStop = 1u << 5,
    Border = 1u << 6,
    Centred = 1u << 7,
};

struct Rect {
    int left, top, width, height;
};

struct ControlLayout {
    const char* name;
    ControlKind kind;
    const char* caption;  // UTF-8, as the layout shows it; empty for edits
    Rect mm100;           // hundredths of a millimetre
    Rect px;              // pixels at 96 dpi
    const char* fontFace; // UTF-8 face name, or nullptr for the form's font
    int fontPoints;       // 0 when fontFace is nullptr
    uint32_t background;  // 0xRRGGBB
    unsigned flags;
};

struct FormLayout {
    const char* name;
    const char* caption; // UTF-8
    Rect mm100;          // outer position and size
    Rect px;
    int clientWidth; // pixels inside the frame
    const char* fontFace;
    int fontPoints;
};

extern const FormLayout MAINFORM_LAYOUT;
// Every control of the form, in creation and tab order.
extern const std::array<ControlLayout, 32> CONTROL_LAYOUT;

// The layout row of that name, or nullptr.
const ControlLayout* findControlLayout(const char* name);

} // namespace penko
