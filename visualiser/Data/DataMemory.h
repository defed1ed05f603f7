#pragma once

#include <array>
#include <functional>
#include <vector>

#include "Common/HelperMath.h"
#include "Common/Vector3.h"

namespace Vistrel {

// Turns each tick's spectrum into the 46 current bands, shaped by a gain and
// a soft saturation curve, and the 46 peak-held bands, which jump up to every
// new value and fall back at a speed that depends on how high they are.
class DataMemory {
public:
    static constexpr int BandCount = 46;
    using Bands = std::array<float, BandCount>;
    // Reads one parameter vector; called on every update, so that the owner's
    // current settings always apply.
    using ParameterSource = std::function<Common::Vector3()>;

    // helperMath: the shared sine table, read once here.
    // shape: (gain, curve blend, normalise blend).
    // decay: (decay of high values, decay of low values, unused).
    DataMemory(const Common::HelperMath& helperMath, ParameterSource shape, ParameterSource decay);
    virtual ~DataMemory() = default;

    DataMemory(const DataMemory&) = delete;
    DataMemory& operator=(const DataMemory&) = delete;

    virtual float GetCurveScale() const;
    virtual float GetCurveNormalise() const;
    virtual float GetSum() const;
    // The arrays themselves: readers see them change in place.
    virtual const Bands& GetMemory() const;
    virtual const Bands& GetCurrent() const;

    // One step: every peak falls for the elapsed milliseconds, then rises to
    // the new shaped value where that is higher. A spectrum that is null or
    // not 46 long is refused with a warning; the peaks still fall.
    virtual const Bands& Update(const std::vector<float>* spectrum, int milliseconds);
    // Forgets every band heard so far: peaks, current values and their sum
    // are 0 again, as at start-up.
    void Reset();

    // (x + 1)^5 / ((x + 1)^5 + 1) - 0.5: 0 at 0, rising steeply towards 0.5.
    static float Curve(float x);

private:
    ParameterSource shape_;
    ParameterSource decay_;
    Bands memory_{};
    Bands current_{};
    float sum_ = 0.0f;
    float normaliseScale_ = 0.0f;
    float curveScale_ = 0.0f;
    // For a memory of p hundredths: the weights of the high and of the low
    // decay, entries 100 - p/2 and 50 - p/2 of the shared sine table.
    std::array<float, 101> highWeight_{};
    std::array<float, 101> lowWeight_{};
};

}  // namespace Vistrel
