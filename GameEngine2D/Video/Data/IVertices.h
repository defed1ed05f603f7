#pragma once

#include "Common/Point3D.h"

namespace GameEngine2D {

class Engine;

// A vertex list that draws itself inside a shape the caller began
// (Engine::BeginShape .. Engine::EndShape).
class IVertices {
public:
    virtual ~IVertices() = default;

    // Gives up the list's data.
    virtual void Release(Engine& engine) = 0;
    // Sends the vertices.
    virtual void Render(Engine& engine) = 0;
    // The size of the list's bounding box (named centre for its callers).
    virtual Common::Point3D GetCenter() const = 0;
};

}  // namespace GameEngine2D
