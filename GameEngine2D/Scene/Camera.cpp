/*
 * Sets the renderer's view from a camera node. Update turns lighting off for a 2D camera and then
 * calls SetView, which picks the 2D or 3D setup with the eye position, target and up vector.
 * LoadView loads a 3D view without changing the stored viewport.
 */
#include "GameEngine2D/Scene/Camera.h"

#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

using Common::Point3D;

namespace {

const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

// The 2D up vector is (0,1,0) and the 3D one is (0,-1,0).
Point3D UpFor(bool is2D) { return is2D ? Point3D(0.0f, 1.0f, 0.0f) : Point3D(0.0f, -1.0f, 0.0f); }

}  // namespace

Camera::Camera(const std::string& name, const Point3D& position, const Point3D& target, bool is2D)
    : Node(Logged(name), position, Point3D(0.0f, 0.0f, 0.0f)), target_(target), up_(UpFor(is2D)), is2D_(is2D) {}

// A custom up set through SetUp is overwritten here.
void Camera::Set2D(bool is2D) {
    is2D_ = is2D;
    up_ = UpFor(is2D);
}

void Camera::SetView(Engine& renderer) {
    // Only the first call with a negative width stores the resolution; later resolution changes
    // are not picked up.
    if (viewport_.x < 0.0f) viewport_ = renderer.GetResolution();
    if (is2D_) {
        renderer.Set2DView(Position(), target_, up_, viewport_);
    } else {
        renderer.Set3DView(Position(), target_, up_, viewport_);
    }
}

bool Camera::LoadView(Engine& renderer) const {
    if (is2D_) return false;
    // Being const, it uses the resolution for this call without storing it.
    renderer.Load3DView(Position(), target_, up_, viewport_.x < 0.0f ? renderer.GetResolution() : viewport_);
    return true;
}

void Camera::Update(GameEngine& engine) {
    Engine& renderer = *engine.Video();
    if (is2D_) renderer.EnableLighting(false);
    SetView(renderer);
}

}  // namespace GameEngine2D
