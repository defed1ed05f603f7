/*
 * Pure arithmetic for the screen compositor and its background picture. It fits and aligns a
 * picture, steps its cross-fade, derives each frame's smear transform from the frame time, and
 * tests whether two planes draw back to front. Nothing here keeps state: values that change from
 * frame to frame, such as the fade, are passed in and handed back.
 */
#include "visualiser/System/ScreenMath.h"

#include <algorithm>
#include <cmath>

#include "Common/Helper.h"

namespace Vistrel {

using Common::Point3D;
using Common::Vector3;

namespace {

// Example: screen 800 and picture 600 give 100 for centre and 200 for the far side; any other
// value, including 0, gives 0.
float Align(int align, float screen, float picture) {
    if (align == 1) return screen / 2.0f - picture / 2.0f;
    if (align == 2) return screen - picture;
    return 0.0f;
}

// True for finite whole values such as 3.0; false for 2.5 and for infinities.
bool Whole(float v) { return std::isfinite(v) && std::trunc(v) == v; }

}  // namespace

PictureFit ScreenMath::Fit(const Common::Point2D& screenSize, const Common::Point2D& pictureSize, bool fill,
                           int hAlign, int vAlign) {
    const float sx = screenSize.x / pictureSize.x;
    const float sy = screenSize.y / pictureSize.y;
    PictureFit fit;
    // Example: screen 800x600, picture 400x400: sx 2 and sy 1.5. Fill takes 2 and centred puts y
    // at -100. Fit takes 1.5 and centred puts x at 100.
    fit.scale = fill ? std::max(sx, sy) : std::min(sx, sy);
    fit.x = Align(hAlign, screenSize.x, pictureSize.x * fit.scale);
    fit.y = Align(vAlign, screenSize.y, pictureSize.y * fit.scale);
    return fit;
}

// Negative values and values of 2 or more wrap round to 0.
int ScreenMath::NextAlign(int align) { return align >= 2 || align < 0 ? 0 : align + 1; }

float ScreenMath::AdvanceFade(float fade, uint32_t frameMs) {
    // Clamped to FadeEnd exactly, so the equality test for the fade's end is met. At 16 ms per
    // frame the fade grows by 4 each frame.
    return std::min(fade + static_cast<float>(frameMs) * FadePerMs, FadeEnd);
}

int32_t ScreenMath::IncomingAlpha(float fade) { return Common::Helper::ToIntSaturated(fade); }

int32_t ScreenMath::OutgoingAlpha(float fade) { return Common::Helper::ToIntSaturated(FadeEnd - fade); }

SmearFactors ScreenMath::Smear(uint32_t frameMs, const Vector3& wischPosition) {
    SmearFactors factors;
    // Example: 16 ms gives k 0.96. With whole x and y motion, kp = (0.96 + 0.4) truncated = 1, so
    // the smear moves one whole unit per frame.
    factors.k = static_cast<float>(frameMs) * FrameUnitsPerMs;
    factors.kp = factors.k;
    if (Whole(wischPosition.x) && Whole(wischPosition.y)) {
        factors.kp = static_cast<float>(Common::Helper::ToIntSaturated(factors.k + 0.4f));
    }
    return factors;
}

SmearTransform ScreenMath::SmearStep(const Point3D& basePosition, const Point3D& baseRotation,
                                     const Point3D& baseScale, const Vector3& wischPosition,
                                     const Vector3& wischRotate, const Vector3& wischScale,
                                     const SmearFactors& factors) {
    SmearTransform t;
    t.rotation = baseRotation.Add(Point3D(wischRotate).Scale(factors.k));
    t.scale = baseScale.Add(Point3D(wischScale).Scale(factors.k));
    // Example: base (0, 0, 0), wischPosition (2, 0, 0) and kp 1 give (2, 0, 5).
    t.position = basePosition.Add(Point3D(wischPosition).Scale(factors.kp)).Add(Point3D(0.0f, 0.0f, 5.0f));
    return t;
}

namespace {

// Turns of 0, 180, -180 and 360 about x and y pass, 90 does not; the z turn is not checked.
bool FacesViewer(const Point3D& rotation) {
    return std::fmod(rotation.X(), 180.0f) == 0.0f && std::fmod(rotation.Y(), 180.0f) == 0.0f;
}

}  // namespace

bool ScreenMath::DrawnBackToFront(const Point3D& backRotation, float backZ, const Point3D& frontRotation,
                                  float frontZ) {
    return FacesViewer(backRotation) && FacesViewer(frontRotation) && frontZ >= backZ + 2.0f;
}

// Example: 0.5 gives 127.5, truncated to 127.
int32_t ScreenMath::AlphaOf(float v) { return Common::Helper::ToIntSaturated(static_cast<double>(v * 255.0f)); }

Point3D ScreenMath::VideoScale(const Common::Point2D& videoScale, const Common::Point2D& screenSize) {
    // Example: a video scale of 1920x1080 on a 960x540 screen gives (2, 2, 1).
    return Point3D(videoScale.x / screenSize.x, videoScale.y / screenSize.y, 1.0f);
}

}  // namespace Vistrel
