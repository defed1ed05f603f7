#pragma once

#include "Common/Color.h"

namespace GameEngine2D {

// A picture of one opaque colour drawn white and opaque, with a blend that
// then gives the source itself, onto an upright rectangle whose edges keep
// clear of the pixel centres: every pixel whose centre it covers gets
// exactly that colour, which a clear of those pixels gives as well without
// shading a single fragment.
class PlainFill {
public:
    // Fills instead of drawing when the current GL state and transform make
    // the two the same, and says so; otherwise changes nothing. The quad's
    // corners are (x0, y0) and (x1, y1) at z 0 in the current model-view
    // space, drawn in the order DrawSurfaces draws them. colour is the
    // picture's, tint the vertex colour with its alpha (0 to 255 each).
    static bool TryFill(const Common::Color& colour, const Common::Color& tint, float x0, float y0, float x1,
                        float y1);
};

}  // namespace GameEngine2D
