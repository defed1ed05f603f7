/*
 * Holds the colour-array editor's arithmetic, kept apart from its widgets. LoadEntries splits
 * loaded values into value, factor and spreading position, and ValuesOf and PositionsOf join them
 * back for sending. InsertCopy, DeleteEntry and Resized change the entry list, and each returns
 * the new current index or list. The remaining functions quantise bar colours, place entries at
 * random or on a circle, and map between visual units (0..100) and picture pixels, which FindDotAt
 * uses to pick a dot.
 */
#include "visualiser/GuiStyleColorMath.h"

#include <algorithm>
#include <cmath>

#include "Common/Helper.h"

namespace Vistrel::GuiStyleColorMath {

using Common::Vector3;

float SpreadPosition(int32_t index, int32_t count) {
    // A count of 0 or 1 has no spacing to divide by. Index 2 of 5 gives 2 / 4 = 0.5.
    if (count <= 1) return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

std::vector<VecData> LoadEntries(const std::vector<Vector3>& values, const std::vector<float>* spread, bool isColour) {
    const auto n = static_cast<int32_t>(values.size());
    // A spread list of any other length is ignored, and the even spread is used instead.
    const bool useSpread = spread != nullptr && spread->size() == values.size();
    std::vector<VecData> entries;
    entries.reserve(values.size());
    for (int32_t i = 0; i < n; ++i) {
        const Vector3& v = values[static_cast<size_t>(i)];
        const float position = useSpread ? (*spread)[static_cast<size_t>(i)] : SpreadPosition(i, n);
        float factor = 1.0f;
        if (isColour) {
            // The largest absolute component decides the factor. For the colour (2, 0.5, -4), m is
            // 4, so the stored value is (0.5, 0.125, -1) with factor 4.
            const float m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
            if (m > 1.0f) factor = m;
        }
        entries.emplace_back(factor == 1.0f ? v : Vector3(v.x / factor, v.y / factor, v.z / factor), factor, position);
    }
    // An empty input still gives one entry, so callers always have an entry at index 0.
    if (entries.empty()) entries.emplace_back(Vector3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f);
    return entries;
}

std::vector<Vector3> ValuesOf(const std::vector<VecData>& entries) {
    std::vector<Vector3> values;
    values.reserve(entries.size());
    for (const VecData& e : entries) values.push_back(e.vec.Scale(e.factor));
    return values;
}

std::vector<float> PositionsOf(const std::vector<VecData>& entries) {
    std::vector<float> positions;
    positions.reserve(entries.size());
    for (const VecData& e : entries) positions.push_back(e.position);
    return positions;
}

// A count of 0 or less still allows 1, so the result is never below 1.
int32_t ClampNumber(int32_t number, int32_t count) { return std::clamp(number, 1, std::max(1, count)); }

int32_t InsertCopy(std::vector<VecData>& entries, int32_t k) {
    VecData copy = entries.at(static_cast<size_t>(k)).Clone();
    // The copy sits just after its source in spreading order as well as in the list.
    copy.position += 0.01f;
    entries.insert(entries.begin() + k + 1, copy);
    return k + 1;
}

std::optional<int32_t> DeleteEntry(std::vector<VecData>& entries, int32_t k) {
    const auto count = static_cast<int32_t>(entries.size());
    if (count < 2 || k < 0 || k >= count) return std::nullopt;
    entries.erase(entries.begin() + k);
    // Deleting the last entry moves the current index back by one. With count 3 and k 2, index 1
    // is returned; with k 0, index 0 stays current.
    return k == count - 1 ? k - 1 : k;
}

bool IsValidSize(int32_t n) { return n >= MinSize && n <= MaxSize; }

std::vector<VecData> Resized(int32_t n) {
    std::vector<VecData> entries;
    for (int32_t i = 0; i < n; ++i) entries.emplace_back(Vector3(0.0f, 0.0f, 0.0f), 1.0f, SpreadPosition(i, n));
    return entries;
}

// Out-of-range components are clamped. For example, 1.2 gives 306, which is clamped to 255, and
// -0.1 gives 0.
int32_t ColourByte(float value) { return std::clamp(Common::Helper::ToIntSaturated(value * 255.0f), 0, 255); }

Vector3 QuantiseColour(float red, float green, float blue) {
    return Vector3(static_cast<float>(ColourByte(red)) / 255.0f, static_cast<float>(ColourByte(green)) / 255.0f,
                   static_cast<float>(ColourByte(blue)) / 255.0f);
}

int32_t RandomWhole(uint32_t r, int32_t span) {
    // For span 10, the range is 81, so r % 81 + 10 lies in 10..90, which is s..100-s.
    const auto range = static_cast<uint32_t>(101 - 2 * span);
    return static_cast<int32_t>(r % range) + span;
}

Vector3 RandomPosition(const Common::Point3D& extent, int32_t spanX, int32_t spanY,
                       const std::function<uint32_t()>& draw) {
    // The whole percent is scaled by the extent. With extent X 200 and a draw giving 10, x is 2 *
    // 10 = 20.
    const float x = (extent.X() / 100.0f) * static_cast<float>(RandomWhole(draw(), spanX));
    const float y = (extent.Y() / 100.0f) * static_cast<float>(RandomWhole(draw(), spanY));
    return Vector3(x, y, 0.0f);
}

std::string CheckRandomSpans(const std::vector<float>& spans) {
    if (spans.size() != 2) return "incorrect random data length: " + std::to_string(spans.size());
    for (float s : spans) {
        const int32_t whole = Common::Helper::ToIntSaturated(s);
        if (whole > MaxRandomSpan) {
            return "incorrect random span: " + std::to_string(whole);
        }
    }
    return {};
}

Vector3 CirclePosition(const std::vector<float>& p, int32_t index) {
    // The angle is the start angle plus index times the step, in radians. For p = (50, 50, 10, 0,
    // 90) and index 1, a is 90 degrees, so the result is about (50, 60).
    const float a = p.at(3) * DegToRad + static_cast<float>(index) * DegToRad * p.at(4);
    return Vector3(p.at(0) + p.at(2) * std::cos(a), p.at(1) + p.at(2) * std::sin(a), 0.0f);
}

// Y is flipped, so visual y 100 is the picture's top row. (10, 20) maps to (51.2, 409.6), and
// FromPicture maps that back to (10, 20).
Vector3 ToPicture(const Vector3& v) { return Vector3(v.x * PictureScale, (100.0f - v.y) * PictureScale, 0.0f); }

Vector3 FromPicture(float px, float py) { return Vector3(px / PictureScale, (PictureSize - py) / PictureScale, 0.0f); }

int32_t FindDotAt(const std::vector<Vector3>& positions, float px, float py) {
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vector3 d = ToPicture(positions[i]);
        const float dx = d.x - px;
        const float dy = d.y - py;
        // Positions are checked in list order, so where dots overlap, the lower index wins.
        if (dx > -PickReach && dx < PickReach && dy > -PickReach && dy < PickReach) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace Vistrel::GuiStyleColorMath
