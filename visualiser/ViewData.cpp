/*
 * Each draw copies the newest bars from the application context into the strip's own buffer. A raw
 * strip takes the analysis spectrum and any other strip takes the peak-held bands. BarStrip draws
 * whatever Bars returns, and TintLimit picks the matching threshold from DataMemory.
 */
#include "visualiser/ViewData.h"

#include <algorithm>

#include "visualiser/Data.h"
#include "visualiser/Data/DataProcessor.h"

namespace Vistrel {

using Common::Point3D;

ViewData::ViewData(const std::string& name, const Point3D& position, bool raw)
    : BarStrip(name, position), values_(BarCount, 0.0f), raw_(raw) {}

void ViewData::Draw(GameEngine2D::GameEngine&) {
    Data* data = Data::Current();
    // Without a context the previous values stay shown.
    if (!data) return;
    const float* source = nullptr;
    std::size_t count = 0;
    if (raw_) {
        // Without a processor, source stays null and the copy below is skipped.
        if (DataProcessor* processor = data->GetDataProcessor()) {
            const std::vector<float>& spectrum = processor->GetSpectrum();
            source = spectrum.data();
            count = spectrum.size();
        }
    } else {
        const DataMemory::Bands& memory = data->GetDataMemory().GetMemory();
        source = memory.data();
        count = memory.size();
    }
    // A shorter spectrum (25 or 35 bands) leaves the last complete one shown.
    if (source && count >= static_cast<std::size_t>(BarCount)) {
        std::copy_n(source, BarCount, values_.begin());
        hasValues_ = true;
    }
}

float ViewData::TintLimit() const {
    Data* data = Data::Current();
    // With no context the limit falls back to 1.0.
    if (!data) return 1.0f;
    return raw_ ? data->GetDataMemory().GetCurveScale() : data->GetDataMemory().GetCurveNormalise();
}

}  // namespace Vistrel
