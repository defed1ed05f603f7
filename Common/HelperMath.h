#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Common/Vector3.h"

namespace Common {

// A 101-entry sine table and the piecewise-linear resampling of style arrays.
class HelperMath {
public:
    static constexpr int TableSize = 101;

    HelperMath();
    virtual ~HelperMath() = default;

    // sin(i * 0.031415926535); i outside 0..100 is clamped to the table.
    virtual float GetSin(int i) const;

    // Spreads `values` (placed at the fractions in `spreading`) over `count`
    // elements. When values already holds count elements the very same array
    // object is returned (callers rely on the identity) and spreading is not
    // looked at. Otherwise a new array; throws Common::Error
    // "CalcValuesLinear, dataSpreading is null" or
    // "CalcValuesLinear, dataSpreading.length mismatch". A null values array
    // throws Common::IllegalArgument.
    static std::shared_ptr<std::vector<Vector3>> CalcValuesLinear(
        int count, const std::shared_ptr<std::vector<Vector3>>& values,
        const std::shared_ptr<std::vector<float>>& spreading);
    static std::shared_ptr<std::vector<float>> CalcValuesLinear(
        int count, const std::shared_ptr<std::vector<float>>& values,
        const std::shared_ptr<std::vector<float>>& spreading);

private:
    std::array<float, TableSize> table_{};
};

}  // namespace Common
