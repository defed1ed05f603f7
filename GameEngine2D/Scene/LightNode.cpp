/*
 * Places a numbered light in the scene tree. Draw sends its colours, position, attenuation and
 * optional spot settings to the renderer and switches the light on.
 */
#include "GameEngine2D/Scene/LightNode.h"

#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

namespace {

const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

// OpenGL's own defaults for its first light, so that a light without
// colours of its own is still visible.
std::shared_ptr<LightColors> DefaultColors() {
    auto colors = std::make_shared<LightColors>();
    colors->ambient = Common::Color(0, 0, 0, 255);
    colors->diffuse = Common::Color(255, 255, 255, 255);
    colors->specular = Common::Color(255, 255, 255, 255);
    return colors;
}

}  // namespace

LightNode::LightNode(const std::string& name, const Common::Point3D& position, int lightIndex)
    : Node(Logged(name), position, std::nullopt), lightIndex_(lightIndex), colors_(DefaultColors()) {}

void LightNode::Draw(GameEngine& engine) {
    Engine* renderer = engine.Video();
    // Null colours set through SetLightColors are replaced here by the defaults.
    if (!colors_) colors_ = DefaultColors();
    // The position is passed as four values; the default (0, 0, 1) with w of 0 is the directional
    // light along +z.
    renderer->SetLight(lightIndex_, *colors_, lightPosition_[0], lightPosition_[1], lightPosition_[2],
                       lightPosition_[3], constantAttenuation_, linearAttenuation_, quadraticAttenuation_);
    renderer->SetLightEnabled(lightIndex_, true);
    // Spot settings are sent only while a direction is set; once it is cleared, nothing more is
    // sent.
    if (spotDirection_) renderer->SetSpotLight(lightIndex_, *spotDirection_, spotCutoff_, spotExponent_);
}

}  // namespace GameEngine2D
