#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Point3D.h"
#include "Common/Vector3.h"

namespace Vistrel {

// A source and a destination blend factor, each an index into the
// renderer's blend-factor table.
struct BlendPair {
    int32_t source = 0;
    int32_t destination = 0;
};

// What a texture-list text gives before any picture is loaded.
enum class TextureListStatus {
    TooShort,
    WrongCount,
    Ok,
};

struct TextureList {
    TextureListStatus status = TextureListStatus::TooShort;
    std::vector<std::string> parts;
};

// The messages a styleable logs for a refused texture list.
struct TextureListMessages {
    std::string tooShort;    // warning
    std::string wrongCount;  // info, not forced
};

// The look of one dot in the shape pass.
struct DotLook {
    Common::Color color;
    float scale = 0.0f;
    Common::Point3D offset{0.0f, 0.0f, 0.0f};
};

// The maths of the dot-plane visual and the checks its style values share
// with the screen: per-dot colour, alpha, size and position from a band value
// and the style vectors, blend pairs, texture lists.
class VisualMath {
public:
    // Dot units per side; the dot frame buffer maps them to its T pixels.
    static constexpr float DotUnits = 100.0f;
    // Makes the dot scale 1 for T = 1024, size factor 1 and a 256-wide picture.
    static constexpr float ScaleDivisor = 10.24f;

    // v times 255, truncated toward zero, then limited to 0..255; not a
    // number gives 0.
    static int32_t ChannelByte(float v);
    // v times 255, truncated toward zero, without limits; not a number gives 0.
    static int32_t Times255(float v);

    // Colour and alpha of a dot for band value f: the source colour fades out
    // as f grows (and is gone above 1), the target colour grows with f.
    static Common::Color DotColor(float f, const Common::Vector3& colorSource, const Common::Vector3& color,
                                  const Common::Vector3& colorFactors, const Common::Vector3& visibility);
    // Size factor k = (size.x + f * size.y) * referenceWidth / textureWidth.
    static float DotSizeFactor(float f, const Common::Vector3& size, float referenceWidth, float textureWidth);
    // The node scale for size factor k at coordinateScale c = T / 100.
    static float DotScale(float k, float coordinateScale);
    // The pivot point of the drawn picture, in pixels.
    static Common::Point3D DotOffset(const Common::Vector3& pivot, float k, float referenceWidth,
                                     float coordinateScale);
    // Scale, offset and colour together.
    static DotLook Look(float f, const Common::Vector3& colorSource, const Common::Vector3& color,
                        const Common::Vector3& colorFactors, const Common::Vector3& visibility,
                        const Common::Vector3& size, const Common::Vector3& pivot, float referenceWidth,
                        float textureWidth, float coordinateScale);
    // Without physics: home at f = 0, destination at f = 1; a physics value
    // between 0 and 1 mixes the result with the home position.
    static Common::Point3D DotPosition(float f, const Common::Vector3& position, const Common::Vector3& destination,
                                       const Common::Point3D& offset, float coordinateScale, float physics);
    // With physics: the mass node's position in pixels.
    static Common::Point3D MassDotPosition(const Common::Point3D& massPosition, const Common::Point3D& offset,
                                           float coordinateScale);
    // Grey level of a dot in the texture-coordinate pass.
    static int32_t TexCoordGrey(float f, const Common::Vector3& texCoordVis);

    // The factors of v truncated toward zero when the source lies in 0..14
    // and the destination in 0..13; nothing otherwise (also for components
    // that are not numbers).
    static std::optional<BlendPair> ToBlendPair(const Common::Vector3& v);
    // As ToBlendPair; a refused pair logs the warning of the item name with
    // an upper-case first letter and ", invalid Values".
    static std::optional<BlendPair> CheckBlendPair(const Common::Vector3& v, const std::string& itemName);
    static std::string UpperFirst(const std::string& text);
    // Whether a fragment of alpha 0 drawn with this pair leaves the target
    // exactly as it was: the source is weighted by zero (zero, source alpha,
    // or alpha saturate) and the target by one (one, one minus source alpha).
    static bool ZeroAlphaKeepsTarget(BlendPair pair);

    // Texts of fewer than 4 bytes are too short; otherwise split at ";"
    // (empty parts count) and checked for exactly count parts.
    static TextureList ParseTextureList(const std::string& value, std::size_t count);
    // Applies a texture list to the stored names: refusals are logged with
    // the given messages; every part that differs from its stored name is
    // handed to load(index, name), and the stored name changes only when
    // load reports success, so that a name that failed can be tried again.
    static void ApplyTextureList(const std::string& value, std::vector<std::string>& names,
                                 const TextureListMessages& messages,
                                 const std::function<bool(std::size_t, const std::string&)>& load);
    // The names joined with ";".
    static std::string JoinTextureList(const std::vector<std::string>& names);
};

}  // namespace Vistrel
