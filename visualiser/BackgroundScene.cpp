/*
 * Builds a 2D scene whose root holds a single background picture, and before each render passes
 * the renderer's current resolution to that picture so it keeps covering the window.
 */
#include "visualiser/BackgroundScene.h"

#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "visualiser/BackgroundPic.h"

namespace Vistrel {

BackgroundScene::BackgroundScene(const std::string& name, GameEngine2D::GameEngine* engine) : Scene(name, engine) {
    Camera()->Set2D(true);
    backgroundPic_ = std::make_shared<BackgroundPic>(*this);
    Root()->AddChild(backgroundPic_, true);
}

void BackgroundScene::OnBeforeRender() {
    backgroundPic_->SetScreenSize(GetGameEngine()->Video()->GetResolution());
}

}  // namespace Vistrel
