#pragma once

#include <cstdint>

namespace GameEngine2D {

// What a number field accepts and how many decimals it writes; every
// editable style value carries one.
struct NumberRange {
    float min = 0.0f;
    float max = 0.0f;
    int32_t decimals = 0;
};

}  // namespace GameEngine2D
