#pragma once

#include <memory>
#include <string>

#include "Common/Color.h"
#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

class Texture;

// A textured quad. It owns its texture: disposal deletes it, so a texture
// shared between nodes must come through the texture cache.
class PictureNode : public Node {
public:
    // Logs "new Node: " + name. Throws Common::IllegalArgument "texture is null".
    PictureNode(const std::string& name, std::shared_ptr<GameEngine2D::Texture> texture,
                const Common::Point3D& position);

    void Dispose(GameEngine& engine) override;
    void Draw(GameEngine& engine) override;
    // The current texture's size (times the scale), unless told to use its own.
    Common::Point3D Size() const override;

    virtual void SetFlipY(bool flipY) { flipY_ = flipY; }
    virtual void SetUseSize(bool useSize) { useSize_ = useSize; }
    virtual std::shared_ptr<GameEngine2D::Texture> Texture() const { return texture_; }
    // The former texture is not released.
    virtual void SetTexture(std::shared_ptr<GameEngine2D::Texture> texture);
    virtual void SetColor(Common::Color color) { color_ = color; }

    Common::Color GetColor() const { return color_; }
    bool UsesSize() const { return useSize_; }
    bool IsFlipY() const { return flipY_; }

private:
    std::shared_ptr<GameEngine2D::Texture> texture_;
    Common::Color color_{255, 255, 255, 255};
    bool useSize_ = false;
    bool flipY_ = false;
};

}  // namespace GameEngine2D
