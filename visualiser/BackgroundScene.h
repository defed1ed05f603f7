#pragma once

#include <memory>
#include <string>

#include "GameEngine2D/Scene/Scene.h"

namespace GameEngine2D {
class GameEngine;
}

namespace Vistrel {

class BackgroundPic;

// A scene that shows a background picture over the whole window, refitted
// to the renderer's resolution on every frame.
class BackgroundScene : public GameEngine2D::Scene {
public:
    // The picture sits in the root; the camera is a 2D one, since the
    // picture is laid out in window pixels.
    BackgroundScene(const std::string& name, GameEngine2D::GameEngine* engine);

    // Hands the renderer's resolution to the picture (which refits only
    // when it differs).
    void OnBeforeRender() override;

    std::shared_ptr<BackgroundPic> GetBackgroundPic() const { return backgroundPic_; }

private:
    std::shared_ptr<BackgroundPic> backgroundPic_;
};

}  // namespace Vistrel
