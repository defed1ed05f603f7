/*
 * Implements a node that draws one texture. The constructor logs the name and stores the texture's
 * size as the node's size. Size returns either that stored size or the current texture's size
 * times the scale, and Draw picks the matching renderer call. Dispose hands the texture back to
 * the video factory.
 */
#include "GameEngine2D/Scene/PictureNode.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Texture.h"

namespace GameEngine2D {

using Common::Point3D;

namespace {

// Returns its argument so that the log call can sit inside the base-class initializer.
const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

// Runs in the base initializer, before texture_ is moved from the parameter, so the null check
// sees the caller's pointer. Depth is always 0.
Point3D TextureSize(const std::shared_ptr<Texture>& texture) {
    if (!texture) throw Common::IllegalArgument("texture is null");
    const Common::Point2D size = texture->GetSurfaces()->GetSize();
    return Point3D(size.x, size.y, 0.0f);
}

}  // namespace

PictureNode::PictureNode(const std::string& name, std::shared_ptr<GameEngine2D::Texture> texture,
                         const Point3D& position)
    : Node(Logged(name), position, TextureSize(texture)), texture_(std::move(texture)) {}

void PictureNode::Dispose(GameEngine& engine) { engine.Video()->GetFactory()->DeleteTexture(texture_); }

void PictureNode::SetTexture(std::shared_ptr<GameEngine2D::Texture> texture) {
    if (!texture) throw Common::IllegalArgument("texture is null");
    texture_ = std::move(texture);
}

// Without useSize_ a texture swapped in later is measured anew: a 64 by 32 texture with scale (2,
// 2, 1) gives 128, 64, 0.
Point3D PictureNode::Size() const {
    if (useSize_) return Node::Size();
    const Point3D size = TextureSize(texture_);
    const auto scale = Scale();
    return scale ? size.Mul(*scale) : size;
}

void PictureNode::Draw(GameEngine& engine) {
    Engine* renderer = engine.Video();
    // An explicit size is passed only with useSize_; otherwise the renderer's default-size call is
    // used.
    if (useSize_) {
        const Point3D size = Size();
        renderer->DrawTexture(texture_, color_, Common::Point2D(size.X(), size.Y()), flipY_);
    } else {
        renderer->DrawTextureDefaultSize(texture_, color_, flipY_);
    }
}

}  // namespace GameEngine2D
