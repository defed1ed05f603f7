/*
 * Turns a label's fade schedule and a song time into visibility and alpha, and turns a colour with
 * components from 0 to 1 into an opaque text colour.
 */
#include "visualiser/System/ScreenLabelsMath.h"

#include "Common/Helper.h"
#include "visualiser/Visuals/VisualMath.h"

namespace Vistrel {

namespace {

int32_t Whole(float v) { return Common::Helper::ToIntSaturated(static_cast<double>(v)); }

}  // namespace

bool ScreenLabelsMath::IsActive(const Common::Vector3& fadeIn, const Common::Vector3& fadeOut, float t) {
    return fadeIn.x < t && t < fadeOut.x + fadeOut.y;
}

LabelShow ScreenLabelsMath::Show(const Common::Vector3& fadeIn, const Common::Vector3& fadeOut, float t) {
    LabelShow show;
    if (!IsActive(fadeIn, fadeOut, t)) return show;
    show.visible = true;
    show.alpha = 255;
    if (fadeIn.y > 0.0f && t < fadeIn.x + fadeIn.y) {
        show.fadingIn = true;
        // Example: fade-in (10, 5), t 11 gives 255 * 4 / 5 = 204, so the alpha is 51.
        show.alpha = 255 - Whole(255.0f * (fadeIn.x + fadeIn.y - t) / fadeIn.y);
    }
    if (fadeOut.y > 0.0f && t > fadeOut.x) {
        show.fadingOut = true;
        // Written after the fade-in alpha, so it overrides that alpha where the two fades overlap.
        // Example: fade-out (20, 5), t 21 gives 204.
        show.alpha = Whole(255.0f * (fadeOut.x + fadeOut.y - t) / fadeOut.y);
    }
    return show;
}

Common::Color ScreenLabelsMath::TextColor(const Common::Vector3& color) {
    return Common::Color(VisualMath::ChannelByte(color.x), VisualMath::ChannelByte(color.y),
                         VisualMath::ChannelByte(color.z), 255);
}

}  // namespace Vistrel
