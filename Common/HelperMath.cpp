/*
 * Holds a sine table filled once per instance and resamples a Vector3 or float array onto a given
 * element count by linear interpolation. Both CalcValuesLinear overloads call one Resample
 * template, which places each source value at its spreading fraction times count and interpolates
 * between neighbours; they differ only in logging, with summary lines for Vector3 and one line per
 * element for float.
 */
#include "Common/HelperMath.h"

#include <cmath>
#include <string>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Common {

HelperMath::HelperMath() {
    for (int i = 0; i < TableSize; ++i) {
        table_[static_cast<size_t>(i)] = static_cast<float>(std::sin(i * 0.031415926535));
    }
}

float HelperMath::GetSin(int i) const {
    // Out-of-range indices clamp, so -3 reads entry 0 and 150 reads entry 100.
    if (i < 0) {
        i = 0;
    } else if (i >= TableSize) {
        i = TableSize - 1;
    }
    return table_[static_cast<size_t>(i)];
}

namespace {

float Lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return Vector3(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t));
}

// The shared resampling; `perElement` selects the per-element log lines that
// the float variant writes.
template <typename T>
std::shared_ptr<std::vector<T>> Resample(int count, const std::shared_ptr<std::vector<T>>& values,
                                         const std::shared_ptr<std::vector<float>>& spreading, bool perElement) {
    if (!values) {
        throw IllegalArgument("values is null");
    }
    // A negative count never matches, so it goes through the spreading checks and then yields an
    // empty array.
    if (count >= 0 && values->size() == static_cast<size_t>(count)) {
        return values;
    }
    if (!spreading || spreading->empty()) {
        throw Error("CalcValuesLinear, dataSpreading is null");
    }
    if (spreading->size() != values->size()) {
        throw Error("CalcValuesLinear, dataSpreading.length mismatch");
    }
    if (!perElement) {
        MyLog::Info("CalcValuesLinear sourceValues.length:" + Helper::IntToString(static_cast<int64_t>(values->size()), 0) +
                    " spreading.length:" + Helper::IntToString(static_cast<int64_t>(spreading->size()), 0) +
                    " Values to calc: " + Helper::IntToString(count, 0));
    }
    const std::vector<T>& source = *values;
    const std::vector<float>& positions = *spreading;
    const size_t n = source.size();
    const float c = static_cast<float>(count);
    auto output = std::make_shared<std::vector<T>>(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        size_t j = 0;
        // j ends as the last source whose scaled position lies below i, or 0 when none does; every
        // output element scans all n positions.
        for (size_t k = 0; k < n; ++k) {
            if (positions[k] * c < fi) {
                j = k;
            }
        }
        T& out = (*output)[static_cast<size_t>(i)];
        // At or past the last source position the output copies the last value unchanged.
        if (j + 1 == n) {
            out = source[n - 1];
            if (perElement) {
                MyLog::Info("Setting last Value to i=" + Helper::IntToString(i, 0));
            }
            continue;
        }
        const float start = positions[j] * c;
        // Example: values a and b at spreading 0 and 1 with count 4 give c = 4, j = 0 for every i
        // and t = i / 4, so the outputs are a and then a moved toward b by 0.25, 0.5 and 0.75; b
        // itself is never reached.
        const float t = (1.0f / (positions[j + 1] * c - start)) * (fi - start);
        out = Lerp(source[j], source[j + 1], t);
        if (perElement) {
            MyLog::Info("Setting to i=" + Helper::IntToString(i, 0) + ",  from " + Helper::FloatToString(t, 2) + " to " +
                        Helper::FloatToString(1.0f - t, 2));
        }
    }
    if (!perElement) {
        MyLog::Info("CalcValuesLinear, returning " + Helper::IntToString(count, 0) + " values");
    }
    return output;
}

}  // namespace

std::shared_ptr<std::vector<Vector3>> HelperMath::CalcValuesLinear(int count,
                                                                   const std::shared_ptr<std::vector<Vector3>>& values,
                                                                   const std::shared_ptr<std::vector<float>>& spreading) {
    return Resample(count, values, spreading, false);
}

std::shared_ptr<std::vector<float>> HelperMath::CalcValuesLinear(int count,
                                                                 const std::shared_ptr<std::vector<float>>& values,
                                                                 const std::shared_ptr<std::vector<float>>& spreading) {
    return Resample(count, values, spreading, true);
}

}  // namespace Common
