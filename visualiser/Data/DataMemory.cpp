/*
 * Turns each tick's spectrum into shaped current bands and into peak-held bands that decay over
 * time. The constructor copies two 101-entry decay-weight tables out of the shared sine table
 * once. Each Update reads the shape and decay parameters fresh from their sources. It then decays
 * every peak by weights chosen by the peak's own height and raises it to the new shaped value
 * where that is higher. Reset clears everything back to start-up.
 */
#include "visualiser/Data/DataMemory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Vistrel {

DataMemory::DataMemory(const Common::HelperMath& helperMath, ParameterSource shape, ParameterSource decay)
    : shape_(std::move(shape)), decay_(std::move(decay)) {
    for (int p = 0; p <= 100; ++p) {
        // Integer division halves p: for p = 37 the high weight is sine entry 82 and the low
        // weight is entry 32. Across p = 0..100 these run over entries 100..50 and 50..0.
        highWeight_[static_cast<size_t>(p)] = helperMath.GetSin(100 - p / 2);
        lowWeight_[static_cast<size_t>(p)] = helperMath.GetSin(50 - p / 2);
    }
}

float DataMemory::GetCurveScale() const { return curveScale_; }
float DataMemory::GetCurveNormalise() const { return normaliseScale_; }
float DataMemory::GetSum() const { return sum_; }
const DataMemory::Bands& DataMemory::GetMemory() const { return memory_; }
const DataMemory::Bands& DataMemory::GetCurrent() const { return current_; }

float DataMemory::Curve(float x) {
    const float y = x + 1.0f;
    const float y5 = y * y * y * y * y;
    return y5 / (y5 + 1.0f) - 0.5f;
}

void DataMemory::Reset() {
    memory_.fill(0.0f);
    current_.fill(0.0f);
    sum_ = 0.0f;
}

const DataMemory::Bands& DataMemory::Update(const std::vector<float>* spectrum, int milliseconds) {
    if (spectrum == nullptr) {
        Common::MyLog::Warning("DataMemory: unable to Update, specs is null");
    }
    const size_t length = spectrum != nullptr ? spectrum->size() : 0;
    const bool usable = length == BandCount;
    if (!usable) {
        Common::MyLog::Warning("DataMemory: unable to Update, specs.length=" +
                               Common::Helper::IntToString(static_cast<int64_t>(length), 0) + ", needs to be " +
                               Common::Helper::IntToString(BandCount, 0));
    }

    float sum = 0.0f;
    const float dt = static_cast<float>(milliseconds) * 0.001f;
    const Common::Vector3 shape = shape_ ? shape_() : Common::Vector3();
    const Common::Vector3 decay = decay_ ? decay_() : Common::Vector3();
    const float g = shape.x;
    const float cb = shape.y;
    const float nb = shape.z;
    const float dx = decay.x;
    const float dy = decay.y;

    // With a curve blend cb = 1, v = Curve(1) = 32/33 − 0.5 ≈ 0.4697, so k ≈ 2.129. With a
    // normalise blend of 1, a shaped input of 1 then comes out as 1.
    const float v = cb * Curve(1.0f) + (1.0f - cb);
    curveScale_ = v;
    const float k = 1.0f / v;
    // Because v * k is 1, this blends 1 and v by the normalise blend.
    normaliseScale_ = nb * (v * k) + (1.0f - nb) * v;

    // A refused spectrum still runs the loop, so peaks keep decaying while the current bands are
    // set to 0.
    const float* const bands = usable ? spectrum->data() : nullptr;
    for (int i = 0; i < BandCount; ++i) {
        float& memory = memory_[static_cast<size_t>(i)];
        // The weight index comes from the memory clamped to [0, 1]; a memory
        // of 1 or more weighs like 1.
        const int p = Common::Helper::ToIntSaturated(std::clamp(memory, 0.0f, 1.0f) * 100.0f);
        float dec = 0.0f;
        if (dx > 0.0f) {
            // A peak of 0.37 at 16 ms with dx = 1 loses entry 82 of the sine table times 0.016.
            dec = dec + highWeight_[static_cast<size_t>(p)] * dt * dx;
        }
        if (dy > 0.0f) {
            dec = dec + lowWeight_[static_cast<size_t>(p)] * dt * dy;
        }
        memory = memory - dec;
        // Also catches a NaN from an infinite decay setting.
        if (!(memory >= 0.0f)) {
            memory = 0.0f;
        }

        if (bands != nullptr) {
            // The gain scales the raw band before the curve: with gain 2, a band of 0.5 enters the
            // curve as 1.
            const float s = bands[i] * g;
            float x = (1.0f - cb) * s + cb * Curve(s);
            x = k * x * nb + (1.0f - nb) * x;
            // An extreme shape setting must not poison the peaks.
            if (!std::isfinite(x)) {
                x = 0.0f;
            }
            if (memory < x) {
                memory = x;
            }
            current_[static_cast<size_t>(i)] = x;
        } else {
            current_[static_cast<size_t>(i)] = 0.0f;
        }
        // The sum adds up the peak-held values, not the current ones.
        sum = sum + memory;
    }
    sum_ = sum;
    return memory_;
}

}  // namespace Vistrel
