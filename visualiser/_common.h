#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Vector3.h"

namespace Vistrel {

// The objects a style can drive. NoObject is the style editor's "nothing
// chosen" and never reaches the style system.
enum class VT_ObjectID : int32_t {
    Screen = 0,
    Visual = 1,
    NoObject = 2,
};

// The kind of value a connect point, a style item or a modifier holds.
enum class Style_DataType : int32_t {
    type_float = 0,
    type_vector3 = 1,
    type_char = 2,
};

// Style value arrays are shared: a styleable that keeps the array it was
// handed sees later in-place changes of its owner.
template <class T>
using StyleArray = std::shared_ptr<std::vector<T>>;

template <class T>
struct StyleTypeOf;
template <>
struct StyleTypeOf<float> {
    static constexpr Style_DataType value = Style_DataType::type_float;
};
template <>
struct StyleTypeOf<Common::Vector3> {
    static constexpr Style_DataType value = Style_DataType::type_vector3;
};
template <>
struct StyleTypeOf<std::string> {
    static constexpr Style_DataType value = Style_DataType::type_char;
};

inline std::string ToString(VT_ObjectID id) { return std::to_string(static_cast<int32_t>(id)); }
inline std::string ToString(Style_DataType type) { return std::to_string(static_cast<int32_t>(type)); }

}  // namespace Vistrel
