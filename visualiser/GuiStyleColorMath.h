#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "Common/Vector3.h"

namespace Vistrel {

// One entry of the colour-array editor: the value as edited, the factor it
// is multiplied with when sent (1 for positions) and its spreading position.
class VecData {
public:
    VecData() = default;
    VecData(const Common::Vector3& vec, float factor, float position) : vec(vec), factor(factor), position(position) {}
    virtual ~VecData() = default;
    VecData(const VecData&) = default;
    VecData& operator=(const VecData&) = default;

    virtual VecData Clone() const { return VecData(vec, factor, position); }

    Common::Vector3 vec{0.0f, 0.0f, 0.0f};
    float factor = 1.0f;
    float position = 0.0f;
};

// The editor's arithmetic, kept apart from the widgets.
namespace GuiStyleColorMath {

constexpr int32_t MinSize = 2;
constexpr int32_t MaxSize = 46;
// Larger spans leave no whole number in [s, 100 - s].
constexpr int32_t MaxRandomSpan = 50;
constexpr float DegToRad = 0.0174533f;
constexpr float PictureScale = 5.12f;
constexpr float PictureSize = 512.0f;
// A press selects a dot within this many pixels (open bounds).
constexpr float PickReach = 7.0f;

// i / (n - 1); 0 for a single entry instead of a division by zero.
float SpreadPosition(int32_t index, int32_t count);

// Entries of a loaded item. Spread positions are used only when their
// number matches; colours over 1 are split into a value within 0..1 and a
// factor. An empty list gives one (0, 0, 0) entry so there is always a
// current entry.
std::vector<VecData> LoadEntries(const std::vector<Common::Vector3>& values, const std::vector<float>* spread,
                                 bool isColour);
// What is sent: values times factors, and the positions.
std::vector<Common::Vector3> ValuesOf(const std::vector<VecData>& entries);
std::vector<float> PositionsOf(const std::vector<VecData>& entries);

// 1..count.
int32_t ClampNumber(int32_t number, int32_t count);
// Inserts a copy of entry k after it (position + 0.01); returns k + 1.
int32_t InsertCopy(std::vector<VecData>& entries, int32_t k);
// Removes entry k and returns the new current index; none when fewer than
// two entries or k is outside.
std::optional<int32_t> DeleteEntry(std::vector<VecData>& entries, int32_t k);
bool IsValidSize(int32_t n);
// n zero entries spread from 0 to 1.
std::vector<VecData> Resized(int32_t n);

// The bar colour as stored: each component truncated to 1/255 steps.
Common::Vector3 QuantiseColour(float red, float green, float blue);
// 0..255 of a 0..1 component, truncated and clamped.
int32_t ColourByte(float value);

// (r mod (101 - 2s)) + s; the span must be within 0..MaxRandomSpan.
int32_t RandomWhole(uint32_t r, int32_t span);
// A "Random All" position; draw gives the generator's next number.
Common::Vector3 RandomPosition(const Common::Point3D& extent, int32_t spanX, int32_t spanY,
                               const std::function<uint32_t()>& draw);
// Why spans cannot be used, or empty when they can.
std::string CheckRandomSpans(const std::vector<float>& spans);
// Entry i of a "Circle": p = x, y, r, startAngle, deltaAngle in degrees.
Common::Vector3 CirclePosition(const std::vector<float>& p, int32_t index);

// Visual units 0..100 to picture pixels (y flipped), and back.
Common::Vector3 ToPicture(const Common::Vector3& v);
Common::Vector3 FromPicture(float px, float py);
// The first position whose picture point lies within the reach of p, or -1.
int32_t FindDotAt(const std::vector<Common::Vector3>& positions, float px, float py);

}  // namespace GuiStyleColorMath
}  // namespace Vistrel
