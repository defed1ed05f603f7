/*
 * Sets the engine's current colour before sending the position through Vertex::Render.
 */
#include "GameEngine2D/Video/Data/ColoredVertex.h"

#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

void ColoredVertex::Render(Engine& engine) {
    engine.SetColor(color_);
    Vertex::Render(engine);
}

}  // namespace GameEngine2D
