#pragma once

#include <cstddef>
#include <memory>
#include <array>
#include <optional>
#include <vector>
#include <string>

#include "Common/Point3D.h"
#include "visualiser/System/DrawnArea.h"
#include "visualiser/Visuals/DotPlaneStyle.h"
#include "visualiser/Visuals/StyleableVisual.h"

namespace GameEngine2D {
class Camera;
class FrameBufferNode;
class GameEngine;
class PictureNode;
class ProgramObject;
class Scene;
class StaticMeshNode;
class Texture;
}  // namespace GameEngine2D

namespace Vistrel {

class DrawnArea;
class FBdDots;

// The visualiser's visual: every frame the shape sprite (and its
// texture-coordinate twin) is drawn into a 256-pixel sprite frame buffer,
// the 46 dots are drawn with those sprites into a T x T dot frame buffer
// (coloured shapes, then grey texture coordinates), and the visual's only
// child, a plane with the program "FBdPlaneShader", maps a pattern through
// both dot pictures. It owns the dot physics and registers the style groups
// "Dot", "Physic" and "Dots" after "Standard".
class FBdPlane : public StyleableVisual, public DotPlaneStyle {
public:
    static constexpr float SpriteSize = 256.0f;

    // Builds everything on scene (its frame buffers, node factory and a
    // physics world of its own) with the application context's
    // visualTextureSize. A missing shape or texture-coordinate picture
    // raises "texture is null" after "Error loading " + path; a missing
    // mesh or program raises the loaders' errors.
    FBdPlane(GameEngine2D::Scene& scene, const Common::Point3D& position);
    ~FBdPlane() override;

    // Draws nothing of its own.
    void Draw(GameEngine2D::GameEngine&) override {}
    // Gives the pattern and the background back to the texture cache: the
    // mesh nodes that show them give back nothing of their own.
    void Dispose(GameEngine2D::GameEngine& engine) override;
    void AddStyleItems(StyleConnector& connector) override { AddVisualStyleItems(connector); }
    void OnStyleChanged() override {}

    virtual void NoOp(float) {}
    virtual std::shared_ptr<FBdDots> GetDots() const { return dots_; }
    virtual std::shared_ptr<GameEngine2D::FrameBufferNode> GetFbo() const { return dotFbo_; }
    virtual std::shared_ptr<GameEngine2D::FrameBufferNode> GetFboTexCoord() const { return spriteFbo_; }

    // The picture through the texture cache; null after the warning
    // "Error loading " + path.
    std::shared_ptr<GameEngine2D::Texture> LoadTexture(const std::string& path);
    void OnBeforeFboTexCoordUpdate(int index);
    void OnBeforeFboUpdate(int index);
    void OnShaderUniforms();
    void OnClearCoordShaderUniforms();

    std::shared_ptr<GameEngine2D::PictureNode> GetShapeSprite() const { return shapeSprite_; }
    std::shared_ptr<GameEngine2D::PictureNode> GetTexCoordSprite() const { return texCoordSprite_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> GetBackPlane() const { return backPlane_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> GetVisualPlane() const { return visualPlane_; }
    // Where the plane lands in the target it is drawn into, added to area on
    // every draw (the screen clears it before that pass): only where the dots
    // can reach it. clip: the plane is drawn alone onto a target cleared to
    // transparent black, and only where the dots can reach it.
    void MeasureDrawnArea(std::shared_ptr<DrawnArea> area, bool clip);
    // Where the shape target holds anything since its last pass.
    std::shared_ptr<const DrawnArea> GetDotArea() const { return dotArea_; }
    // The 3D camera the plane is drawn with, right after it in the same
    // pass. Known, the dots are drawn only into the part of the dot targets
    // the plane will sample.
    void SetViewer(std::shared_ptr<const GameEngine2D::Camera> viewer) { viewer_ = std::move(viewer); }
    // While the dot targets are shown as they are (the developer view), the
    // dots are drawn everywhere.
    void SetDotTargetsShown(bool shown) { dotTargetsShown_ = shown; }
    // Whether the pass it is drawn in gets nothing but its one flat plane,
    // which can hide no fragment of its own.
    bool DrawsOneFlatPlane() const;
    // Whether nothing drawn in the dot pass can fail its depth test.
    bool DotsHideNothing() const;
    std::shared_ptr<GameEngine2D::Texture> GetShapeTexture() const { return shapeTexture_; }
    std::shared_ptr<GameEngine2D::Texture> GetTexCoordTexture() const { return texCoordTexture_; }

protected:
    void ApplyBackBlend(BlendPair pair, int32_t alpha) override;
    bool LoadStyleTexture(std::size_t index, const std::string& name) override;

private:
    // What the two sprite targets are drawn from. While it stays the same,
    // the targets keep the pictures they hold and are not drawn again.
    struct SpriteLook {
        const void* shape = nullptr;
        const void* texCoord = nullptr;
        int32_t shapeAlpha = -1;
        int32_t texCoordAlpha = -1;
        float shapeScale[3] = {};
        float texCoordScale[3] = {};
        int32_t grey = 0;
        bool operator==(const SpriteLook&) const = default;
    };
    SpriteLook CurrentSpriteLook() const;

    // The sprite fills the 256-pixel sprite target whatever its width.
    void FitSprite(GameEngine2D::PictureNode& sprite) const;
    void Release(const std::shared_ptr<GameEngine2D::Texture>& texture) const;

    GameEngine2D::Scene& scene_;
    std::shared_ptr<GameEngine2D::FrameBufferNode> spriteFbo_;
    std::shared_ptr<GameEngine2D::Texture> texCoordSpriteTexture_;
    std::shared_ptr<GameEngine2D::Texture> shapeSpriteTexture_;
    std::shared_ptr<GameEngine2D::PictureNode> shapeSprite_;
    std::shared_ptr<GameEngine2D::PictureNode> texCoordSprite_;
    std::shared_ptr<GameEngine2D::FrameBufferNode> dotFbo_;
    std::shared_ptr<FBdDots> dots_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> backPlane_;
    std::shared_ptr<MeasuredMeshNode> visualPlane_;
    std::shared_ptr<GameEngine2D::ProgramObject> shader_;
    // The plane's program while the coordinate target holds only its clear.
    std::shared_ptr<GameEngine2D::ProgramObject> clearCoordShader_;
    std::shared_ptr<GameEngine2D::Texture> shapeTexture_;
    std::shared_ptr<GameEngine2D::Texture> texCoordTexture_;
    int shapeLocation_ = -1;
    int texCoordLocation_ = -1;
    int patternLocation_ = -1;
    int clearShapeLocation_ = -1;
    int clearPatternLocation_ = -1;
    // Where the dots drew into the shape target; whole until they first do.
    std::shared_ptr<DrawnArea> dotArea_;
    // The dot targets' boxes (window pixels) the plane can sample this frame;
    // empty when not known.
    void PredictSampledBoxes();
    std::shared_ptr<const GameEngine2D::Camera> viewer_;
    std::vector<std::array<int, 4>> sampledBoxes_;
    BoxScratch boxScratch_;
    bool dotTargetsShown_ = false;
    bool cullingFailed_ = false;
    // Set once both sprite targets were drawn through from this look.
    std::optional<SpriteLook> drawnSprites_;
    std::optional<SpriteLook> pendingSprites_;
    bool redrawSprites_ = true;
    bool texturesReleased_ = false;
    // The coordinate target of the dot frame buffer holds its clear colour
    // and nothing else.
    bool texCoordTargetPlain_ = false;
};

}  // namespace Vistrel
