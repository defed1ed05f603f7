/*
 * Holds the dots' style vectors and four per-dot arrays (colours, colour sources, homes,
 * destinations), each a shared vector of DotCount entries. The constructor fills the homes and
 * destinations with whole-number coordinates drawn from the given generator. Set-all calls adopt
 * the caller's array object, and the indexed calls read and write through it. The blend setters
 * keep a value only when VisualMath::CheckBlendPair accepts it.
 */
#include "visualiser/Visuals/DotStyle.h"

#include <string>

#include "Common/Error.h"
#include "visualiser/Visuals/VisualMath.h"

namespace Vistrel {

using Common::Vector3;

namespace {

// A whole number from 0 to max inclusive, uniformly: draws past the last
// whole multiple of max + 1 are drawn again.
float Draw(const std::function<uint32_t()>& random, uint32_t max) {
    const uint64_t range = static_cast<uint64_t>(max) + 1;
    // Computed in 64 bits because 1 << 32 does not fit in 32. For max 256, range is 257 and limit
    // is 16711935 * 257 = 4294967295, so only the single draw 4294967295 is redrawn.
    const uint64_t limit = (uint64_t{1} << 32) / range * range;
    uint64_t r = random();
    while (r >= limit) r = random();
    return static_cast<float>(r % range);
}

StyleArray<Vector3> NewArray(const Vector3& value) {
    // Each call makes a new vector, so the four arrays never share storage at first.
    return std::make_shared<std::vector<Vector3>>(DotStyle::DotCount, value);
}

}  // namespace

DotStyle::DotStyle(const std::function<uint32_t()>& random)
    : colors_(NewArray(Vector3(1.0f, 1.0f, 1.0f))),
      colorSources_(NewArray(Vector3(0.0f, 0.0f, 0.0f))),
      positions_(NewArray(Vector3(0.0f, 0.0f, 0.0f))),
      destinations_(NewArray(Vector3(0.0f, 0.0f, 0.0f))) {
    // This runs after the member arrays were built; no draws happen on an empty generator.
    if (!random) throw Common::IllegalArgument("random is null");
    // Four draws per dot in a fixed order, 184 in all, so the same generator sequence always gives
    // the same layout.
    for (int i = 0; i < DotCount; ++i) {
        const float a = Draw(random, RandomPositionMax);
        const float b = Draw(random, RandomPositionMax);
        (*positions_)[i] = Vector3(a, b, 0.0f);
        const float c = Draw(random, RandomPositionMax);
        const float d = Draw(random, RandomPositionMax);
        (*destinations_)[i] = Vector3(c, d, 0.0f);
    }
}

void DotStyle::SetShapeBlendTypes(const Vector3& v) {
    // A refused pair leaves the previous value; an accepted one is stored as given.
    if (VisualMath::CheckBlendPair(v, "ShapeBlendTypes")) shapeBlendTypes_ = v;
}

void DotStyle::SetTexCoordBlendTypes(const Vector3& v) {
    if (VisualMath::CheckBlendPair(v, "TexCoordBlendTypes")) texCoordBlendTypes_ = v;
}

void DotStyle::Store(StyleArray<Vector3>& target, const StyleArray<Vector3>& values) {
    if (!values) throw Common::IllegalArgument("values is null");
    // The caller's array object itself is kept, so later indexed writes here show through the
    // caller's handle and the other way round.
    target = values;
}

Vector3& DotStyle::At(const StyleArray<Vector3>& values, int32_t index) {
    // The bound is the stored array's size, not DotCount, since a set-all array may have any
    // length. For a 10-entry array, index 10 throws "dot index 10 outside 0..9".
    if (index < 0 || static_cast<std::size_t>(index) >= values->size()) {
        throw Common::IllegalArgument("dot index " + std::to_string(index) + " outside 0.." +
                                      std::to_string(static_cast<int64_t>(values->size()) - 1));
    }
    return (*values)[static_cast<std::size_t>(index)];
}

void DotStyle::SetColorSources(const StyleArray<Vector3>& values) { Store(colorSources_, values); }
void DotStyle::SetColorSourceAt(int32_t index, const Vector3& value) { At(colorSources_, index) = value; }
// At returns a mutable reference, yet const getters may call it because only the shared pointer is
// const, not the vector.
Vector3 DotStyle::GetColorSourceAt(int32_t index) const { return At(colorSources_, index); }

void DotStyle::SetColors(const StyleArray<Vector3>& values) { Store(colors_, values); }
void DotStyle::SetColorAt(int32_t index, const Vector3& value) { At(colors_, index) = value; }
Vector3 DotStyle::GetColorAt(int32_t index) const { return At(colors_, index); }

void DotStyle::SetPositions(const StyleArray<Vector3>& values) { Store(positions_, values); }
void DotStyle::SetPositionAt(int32_t index, const Vector3& value) { At(positions_, index) = value; }
Vector3 DotStyle::GetPositionAt(int32_t index) const { return At(positions_, index); }

void DotStyle::SetDestinations(const StyleArray<Vector3>& values) { Store(destinations_, values); }
void DotStyle::SetDestinationAt(int32_t index, const Vector3& value) { At(destinations_, index) = value; }
Vector3 DotStyle::GetDestinationAt(int32_t index) const { return At(destinations_, index); }

}  // namespace Vistrel
