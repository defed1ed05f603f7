/*
 * Implements the small value types: the length and text of Float3, the 4x4 product of Matrix, and
 * the null-checked frame-buffer record.
 */
#include "GameEngine2D/Video/Data/_common.h"

#include <cmath>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

// Example: (3, 4, 0) gives 5; a zero sum returns 0 without calling sqrt.
float Float3::Length() const {
    const float sum = x * x + y * y + z * z;
    return sum == 0.0f ? 0.0f : std::sqrt(sum);
}

std::string Float3::ToString() const {
    return Common::Helper::FloatToString(x, 7) + "|" + Common::Helper::FloatToString(y, 7) + "|" +
           Common::Helper::FloatToString(z, 7);
}

// Each result element is a row of this times a column of other, e.g. r[1] = m[0]*o[1] + m[1]*o[5]
// + m[2]*o[9] + m[3]*o[13].
Matrix Matrix::Multiply(const Matrix& other) const {
    Matrix r;
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (size_t k = 0; k < 4; ++k) sum += m[i * 4 + k] * other.m[k * 4 + j];
            r.m[i * 4 + j] = sum;
        }
    }
    return r;
}

FboIDs::FboIDs(uint32_t fboId_, uint32_t depthRenderbufferId_, std::shared_ptr<Surfaces> colorTextures_)
    : fboId(fboId_), depthRenderbufferId(depthRenderbufferId_), colorTextures(std::move(colorTextures_)) {
    // The null check comes before the log line, which reads the tile count.
    if (!colorTextures) throw Common::Error("FboIDs, surfaces is null");
    Common::MyLog::Info("New FBO, textureCount: " +
                        Common::Helper::IntToString(static_cast<int64_t>(colorTextures->GetSurfaces().size()), 0));
}

}  // namespace GameEngine2D
