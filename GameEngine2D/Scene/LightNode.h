#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "GameEngine2D/Scene/Node.h"
#include "GameEngine2D/Video/Data/_common.h"

namespace GameEngine2D {

// An OpenGL light placed in the tree: its position is taken in the node's
// frame. Once drawn it stays on for the rest of the frame.
class LightNode : public Node {
public:
    // Logs "new Node: " + name. A directional light along +z with white
    // diffuse and specular colours and a black ambient one.
    LightNode(const std::string& name, const Common::Point3D& position, int lightIndex);

    void Dispose(GameEngine&) override {}
    // Throws Common::Error for a light number beyond what OpenGL offers.
    void Draw(GameEngine& engine) override;

    virtual std::shared_ptr<GameEngine2D::LightColors> LightColors() const { return colors_; }
    // Null goes back to the default colours.
    virtual void SetLightColors(std::shared_ptr<GameEngine2D::LightColors> colors) { colors_ = std::move(colors); }
    virtual void SetLightPosition(float x, float y, float z, float w) { lightPosition_ = {x, y, z, w}; }
    // Null: no spot light.
    virtual void SetSpotDirection(const std::optional<Common::Point3D>& direction) { spotDirection_ = direction; }
    virtual void SetSpotCutoff(float degrees) { spotCutoff_ = degrees; }
    virtual void SetSpotExponent(float exponent) { spotExponent_ = exponent; }
    virtual void SetConstantAttenuation(float value) { constantAttenuation_ = value; }
    virtual void SetLinearAttenuation(float value) { linearAttenuation_ = value; }
    virtual void SetQuadraticAttenuation(float value) { quadraticAttenuation_ = value; }

    int LightIndex() const { return lightIndex_; }

private:
    int lightIndex_;
    std::shared_ptr<GameEngine2D::LightColors> colors_;
    std::array<float, 4> lightPosition_{0.0f, 0.0f, 1.0f, 0.0f};
    std::optional<Common::Point3D> spotDirection_;
    float spotCutoff_ = 60.0f;
    float spotExponent_ = 60.0f;
    float constantAttenuation_ = 1.0f;
    float linearAttenuation_ = 0.0f;
    float quadraticAttenuation_ = 0.0f;
};

}  // namespace GameEngine2D
