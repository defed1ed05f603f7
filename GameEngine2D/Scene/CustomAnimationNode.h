#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "GameEngine2D/Scene/EmptyNode.h"

namespace GameEngine2D {

class CustomAnimation;
class Scene;

// A node animated on its scene's clock from its first drawing on; it draws
// nothing itself.
class CustomAnimationNode : public EmptyNode {
public:
    // Stops the animation and drops the scene.
    void Dispose(GameEngine& engine) override;
    // The first call starts an animation calling Animate on every tick.
    void Draw(GameEngine& engine) override;

    virtual void OnAnimate(uint32_t t) = 0;
    virtual void Animate(uint32_t t) { OnAnimate(t); }

protected:
    CustomAnimationNode(const std::string& name, const Common::Point3D& position,
                        const std::optional<Common::Point3D>& size, Scene* scene);

private:
    std::shared_ptr<CustomAnimation> animation_;
    Scene* scene_;
};

}  // namespace GameEngine2D
