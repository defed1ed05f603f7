/*
 * Derives each dot's colour, scale, pivot offset and pixel position from a band value f and a
 * visual's style vectors, and checks blend pairs and texture lists. Look feeds one size factor k
 * to both DotScale and DotOffset, and the position functions subtract that offset. Texture lists
 * go from text to parts (ParseTextureList), to loaded names (ApplyTextureList) and back to text
 * (JoinTextureList). Every member is static and keeps no state.
 */
#include "visualiser/Visuals/VisualMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Vistrel {

using Common::Point3D;
using Common::Vector3;

int32_t VisualMath::Times255(float v) { return Common::Helper::ToIntSaturated(static_cast<double>(v * 255.0f)); }

// Saturation comes first, so a huge value clamps to 255 instead of overflowing; -0.2 gives -51,
// then 0.
int32_t VisualMath::ChannelByte(float v) { return std::clamp(Times255(v), 0, 255); }

Common::Color VisualMath::DotColor(float f, const Vector3& colorSource, const Vector3& color,
                                   const Vector3& colorFactors, const Vector3& visibility) {
    // With colorFactors (0, 1), source 1 and target 1 at f = 0.5 give 0.5 + 0.5 = 1.0, byte 255.
    const auto channel = [&](float source, float target) {
        const float src = f > 1.0f ? 0.0f : source * (1.0f - f);
        return ChannelByte(src + target * colorFactors.x + target * f * colorFactors.y);
    };
    return Common::Color(channel(colorSource.x, color.x), channel(colorSource.y, color.y),
                         channel(colorSource.z, color.z), ChannelByte(visibility.x + f * visibility.y));
}

float VisualMath::DotSizeFactor(float f, const Vector3& size, float referenceWidth, float textureWidth) {
    return (size.x + f * size.y) * (referenceWidth / textureWidth);
}

float VisualMath::DotScale(float k, float coordinateScale) { return k * coordinateScale / ScaleDivisor; }

Point3D VisualMath::DotOffset(const Vector3& pivot, float k, float referenceWidth, float coordinateScale) {
    // toPixels equals DotScale at k = 1, so the offset is the pivot times the drawn picture width
    // in pixels.
    const float toPixels = coordinateScale / ScaleDivisor;
    return Point3D(pivot.x * k * referenceWidth * toPixels, pivot.y * k * referenceWidth * toPixels, 0.0f);
}

DotLook VisualMath::Look(float f, const Vector3& colorSource, const Vector3& color, const Vector3& colorFactors,
                         const Vector3& visibility, const Vector3& size, const Vector3& pivot, float referenceWidth,
                         float textureWidth, float coordinateScale) {
    DotLook look;
    look.color = DotColor(f, colorSource, color, colorFactors, visibility);
    const float k = DotSizeFactor(f, size, referenceWidth, textureWidth);
    look.scale = DotScale(k, coordinateScale);
    look.offset = DotOffset(pivot, k, referenceWidth, coordinateScale);
    return look;
}

Point3D VisualMath::DotPosition(float f, const Vector3& position, const Vector3& destination, const Point3D& offset,
                                float coordinateScale, float physics) {
    const Point3D home = Point3D(position).Scale(coordinateScale).Sub(offset);
    const Point3D dest = Point3D(destination).Scale(coordinateScale).Sub(offset);
    const Point3D driven = home.Scale(1.0f - f).Add(dest.Scale(f));
    // Example: home 0, destination 100 and f = 0.25 give 25; physics 0.5 pulls that to 12.5, and
    // physics 1 pins the dot at home.
    return driven.Scale(1.0f - physics).Add(home.Scale(physics));
}

Point3D VisualMath::MassDotPosition(const Point3D& massPosition, const Point3D& offset, float coordinateScale) {
    return massPosition.Scale(coordinateScale).Sub(offset);
}

int32_t VisualMath::TexCoordGrey(float f, const Vector3& texCoordVis) {
    return ChannelByte(texCoordVis.x + f * texCoordVis.y);
}

std::optional<BlendPair> VisualMath::ToBlendPair(const Vector3& v) {
    // Not a number is refused, never read as factor 0.
    if (std::isnan(v.x) || std::isnan(v.y)) return std::nullopt;
    const int32_t s = Common::Helper::ToIntSaturated(v.x);
    const int32_t d = Common::Helper::ToIntSaturated(v.y);
    // Truncation means a source of -0.5 becomes 0 and is accepted, while a destination of 14.9
    // becomes 14 and is refused.
    if (s < 0 || s > 14 || d < 0 || d > 13) return std::nullopt;
    return BlendPair{s, d};
}

bool VisualMath::ZeroAlphaKeepsTarget(BlendPair pair) {
    // Example: (6, 7) keeps the target; (1, 7) does not, since 1 is outside the source set.
    const bool sourceGone = pair.source == 0 || pair.source == 6 || pair.source == 14;
    const bool targetKept = pair.destination == 1 || pair.destination == 7;
    return sourceGone && targetKept;
}

std::optional<BlendPair> VisualMath::CheckBlendPair(const Vector3& v, const std::string& itemName) {
    auto pair = ToBlendPair(v);
    // The pair is returned either way, so callers still test it themselves.
    if (!pair) Common::MyLog::Warning(UpperFirst(itemName) + ", invalid Values");
    return pair;
}

std::string VisualMath::UpperFirst(const std::string& text) {
    std::string result = text;
    // The unsigned char cast keeps std::toupper defined for bytes above 127.
    if (!result.empty()) result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

TextureList VisualMath::ParseTextureList(const std::string& value, std::size_t count) {
    TextureList list;
    // The status stays at its default TooShort, with no parts.
    if (value.size() < 4) return list;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = value.find(';', start);
        // Each ';' ends a part: "ab;cd;" yields "ab", "cd" and an empty third part.
        list.parts.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    list.status = list.parts.size() == count ? TextureListStatus::Ok : TextureListStatus::WrongCount;
    return list;
}

void VisualMath::ApplyTextureList(const std::string& value, std::vector<std::string>& names,
                                  const TextureListMessages& messages,
                                  const std::function<bool(std::size_t, const std::string&)>& load) {
    // Ok guarantees one part per name, which the indexing below relies on.
    const TextureList list = ParseTextureList(value, names.size());
    if (list.status == TextureListStatus::TooShort) {
        Common::MyLog::Warning(messages.tooShort);
        return;
    }
    if (list.status == TextureListStatus::WrongCount) {
        Common::MyLog::Info(messages.wrongCount);
        return;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (list.parts[i] == names[i]) continue;
        // A failed load keeps the old name, so the part differs again on the next apply and is
        // retried.
        if (load(i, list.parts[i])) names[i] = list.parts[i];
    }
}

// Names {"a", "b"} join to "a;b", three bytes, which ParseTextureList refuses as too short.
std::string VisualMath::JoinTextureList(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += ';';
        joined += names[i];
    }
    return joined;
}

}  // namespace Vistrel
