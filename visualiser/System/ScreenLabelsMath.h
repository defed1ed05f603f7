#pragma once

#include <cstdint>

#include "Common/Color.h"
#include "Common/Vector3.h"

namespace Vistrel {

// Where a timed label stands at one moment of the song.
struct LabelShow {
    bool visible = false;
    // 255 opaque; meaningful only while visible.
    int32_t alpha = 0;
    bool fadingIn = false;
    bool fadingOut = false;
};

// The schedule of a timed label: fade-in (start, length), fade-out (start,
// length), all in seconds from the song's start.
class ScreenLabelsMath {
public:
    // Strictly after the fade-in start and before the fade-out's end.
    static bool IsActive(const Common::Vector3& fadeIn, const Common::Vector3& fadeOut, float t);
    // Opaque between the fades; while fading in the alpha climbs from the
    // start, while fading out it falls to the end, and the fade-out wins
    // where the two overlap.
    static LabelShow Show(const Common::Vector3& fadeIn, const Common::Vector3& fadeOut, float t);
    // A label colour of components 0 to 1 as an opaque text colour.
    static Common::Color TextColor(const Common::Vector3& color);
};

}  // namespace Vistrel
