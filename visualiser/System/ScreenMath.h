#pragma once

#include <cstdint>

#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Vector3.h"

namespace Vistrel {

// Scale and top-left corner of a picture placed on the window.
struct PictureFit {
    float scale = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// How far the smear moves in one frame: k for turning and scaling, kp for
// moving.
struct SmearFactors {
    float k = 0.0f;
    float kp = 0.0f;
};

// Where the previous smear is drawn in the next one.
struct SmearTransform {
    Common::Point3D position{0.0f, 0.0f, 0.0f};
    Common::Point3D rotation{0.0f, 0.0f, 0.0f};
    Common::Point3D scale{0.0f, 0.0f, 0.0f};
};

// The maths of the screen compositor and its background picture.
class ScreenMath {
public:
    // A cross-fade advances by a quarter of the frame milliseconds: 1020 ms.
    static constexpr float FadePerMs = 0.25f;
    static constexpr float FadeEnd = 255.0f;
    // Frame milliseconds to frame units: 1 at 60 frames per second.
    static constexpr float FrameUnitsPerMs = 0.06f;

    // A picture of pictureSize (its size before scaling) scaled uniformly to
    // cover the screen (fill) or to fit inside it, aligned horizontally by
    // hAlign (0 left, 1 centre, 2 right) and vertically by vAlign (0 top,
    // 1 middle, 2 bottom).
    static PictureFit Fit(const Common::Point2D& screenSize, const Common::Point2D& pictureSize, bool fill,
                          int hAlign, int vAlign);
    // 0, 1, 2, 0, ...
    static int NextAlign(int align);
    // The fade after frameMs more milliseconds, at most FadeEnd.
    static float AdvanceFade(float fade, uint32_t frameMs);
    // Alphas (incoming, outgoing) of the cross-fade at fade.
    static int32_t IncomingAlpha(float fade);
    static int32_t OutgoingAlpha(float fade);

    // k = frameMs * 0.06; kp = k, except that motion by whole numbers in x
    // and y moves by whole pixels: kp = (k + 0.4) truncated.
    static SmearFactors Smear(uint32_t frameMs, const Common::Vector3& wischPosition);
    static SmearTransform SmearStep(const Common::Point3D& basePosition, const Common::Point3D& baseRotation,
                                    const Common::Point3D& baseScale, const Common::Vector3& wischPosition,
                                    const Common::Vector3& wischRotate, const Common::Vector3& wischScale,
                                    const SmearFactors& factors);
    // Whether two flat planes (meshes at z 0), the first turned by
    // backRotation at backZ and drawn first, the second turned by
    // frontRotation at frontZ, pass a frame-buffer pass's depth test with every
    // fragment: both face the viewer (turned about x and y by whole half turns
    // only) and the second lies at least two units nearer (larger z). The
    // margin covers whole-number positions and the rounding of half turns.
    static bool DrawnBackToFront(const Common::Point3D& backRotation, float backZ,
                                 const Common::Point3D& frontRotation, float frontZ);
    // Whether smear target i renders in a frame of the given toggle: exactly
    // one of the two does, alternating frame by frame.
    static bool SmearTargetActive(int target, bool toggle) { return target == 0 ? toggle : !toggle; }
    // A visibility fraction as a node alpha: v times 255, truncated toward
    // zero; not a number gives 0.
    static int32_t AlphaOf(float v);
    // The content scale for a video scale on a screen of screenSize.
    static Common::Point3D VideoScale(const Common::Point2D& videoScale, const Common::Point2D& screenSize);
};

}  // namespace Vistrel
