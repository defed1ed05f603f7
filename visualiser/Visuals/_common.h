#pragma once

#include <cstdint>

namespace Vistrel {

// A visual's data source; its values are 0, 1 and 2 and carry no names.
// Stored and reported only: the drawing does not depend on it.
enum class VisualSourceType : int32_t {};

}  // namespace Vistrel
