/*
 * Declares a point that holds its position and is drawn by handing that position to the engine;
 * Render and the accessors are virtual so subclasses can override them.
 */
#pragma once

#include "Common/Point3D.h"

namespace GameEngine2D {

class Engine;

// One point of an immediate-mode vertex list.
class Vertex {
public:
    explicit Vertex(const Common::Point3D& position) : position_(position) {}
    virtual ~Vertex() = default;

    virtual void Render(Engine& engine);
    virtual void SetPosition(const Common::Point3D& position) { position_ = position; }
    virtual const Common::Point3D& GetPosition() const { return position_; }

private:
    Common::Point3D position_;
};

}  // namespace GameEngine2D
