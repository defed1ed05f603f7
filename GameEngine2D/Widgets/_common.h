#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace GameEngine2D {

class Control;
class Node;

// What a number field accepts and how many decimals it writes; every
// editable style value carries one.
struct NumberRange {
    float min = 0.0f;
    float max = 0.0f;
    int32_t decimals = 0;
};

// The kind of a control, stored in it and passed to the node callback.
enum class WidgetType : int32_t {
    Group = 1,
    Label = 2,
    Button = 3,
    Checkbox = 4,
    RadioButton = 5,
    TextEdit = 6,
    Space = 7,
    ValueBar = 8,
};

// The part of a control the node callback is asked to build; 2 is never asked for.
enum class WidgetNodeType : int32_t {
    Background = 0,
    Highlight = 1,
    CheckMark = 3,
    Sound = 4,
};

// Builds the decorative part of a control, placed relative to it, or returns
// null when the control has none. Must return null for Sound. Called while
// the control is still being constructed: its type is passed, its size is set.
using WidgetNodeFactory = std::function<std::shared_ptr<Node>(WidgetType type, WidgetNodeType nodeType, Control& control)>;

}  // namespace GameEngine2D
