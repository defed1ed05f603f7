#pragma once

#include <string>

#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

class Engine;

// The view of a scene: orthographic 2D (y downwards) or 3D perspective. Its
// position is the eye point.
class Camera : public Node {
public:
    // Logs "new Node: " + name.
    Camera(const std::string& name, const Common::Point3D& position, const Common::Point3D& target, bool is2D);

    void Dispose(GameEngine&) override {}
    void Draw(GameEngine&) override {}
    // Only when placed in a node tree: sets the view (lighting off for 2D);
    // draws nothing and renders no children.
    void Update(GameEngine& engine) override;

    virtual void SetViewport(Common::Point2D viewport) { viewport_ = viewport; }
    virtual Common::Point3D Target() const { return target_; }
    virtual void SetTarget(const Common::Point3D& target) { target_ = target; }
    virtual Common::Point3D Up() const { return up_; }
    virtual void SetUp(const Common::Point3D& up) { up_ = up; }
    virtual bool Is2D() const { return is2D_; }
    virtual void Set2D(bool is2D);

    Common::Point2D Viewport() const { return viewport_; }
    // A negative viewport width takes the renderer's screen size for good;
    // then the 2D or 3D view.
    void SetView(Engine& renderer);
    // A 3D camera's viewport and matrices as SetView makes them, and nothing
    // else; false for a 2D camera, which loads nothing.
    bool LoadView(Engine& renderer) const;

private:
    Common::Point3D target_;
    Common::Point3D up_;
    bool is2D_;
    Common::Point2D viewport_{-1.0f, -1.0f};
};

}  // namespace GameEngine2D
