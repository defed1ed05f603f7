/*
 * Sets the engine's colour once, then lets SingleVertices send every vertex in that colour.
 */
#include "GameEngine2D/Video/Data/ColoredVertices.h"

#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

void ColoredVertices::Render(Engine& engine) {
    engine.SetColor(color_);
    SingleVertices::Render(engine);
}

}  // namespace GameEngine2D
