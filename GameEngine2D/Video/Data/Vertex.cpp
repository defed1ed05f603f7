/*
 * Sends the point to the engine, which counts it and issues glVertex3f.
 */
#include "GameEngine2D/Video/Data/Vertex.h"

#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

void Vertex::Render(Engine& engine) { engine.Vertex(position_); }

}  // namespace GameEngine2D
