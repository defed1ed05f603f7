#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/Visuals/DotStyle.h"

namespace GameEngine2D {
class PictureNode;
class Texture;
}  // namespace GameEngine2D

namespace Vistrel {

class DrawnArea;
class MeasuredPictureNode;
class PhyMass;

// The 46 dots of the dot-plane visual, one picture per band. Before each of
// its two passes the visual sets every dot's colour, size and position from
// the bands (Run) or its grey level (PrepareRunTexCoord); the node then
// draws all dots with that pass's blend function.
class FBdDots : public GameEngine2D::EmptyNode, public DotStyle {
public:
    // Width of the sprite pictures the dots are sized for.
    static constexpr float ReferenceWidth = 256.0f;

    // T: side of the dot frame buffer in pixels. The dots show shape until
    // the first pass; random draws their first homes and destinations.
    // Throws Common::IllegalArgument "texture is null" for a missing shape.
    FBdDots(const Common::Point3D& position, float T, const std::shared_ptr<GameEngine2D::Texture>& shape,
            const std::function<uint32_t()>& random);

    // Throw Common::IllegalArgument for an index outside 0..45 (or outside
    // the masses given).
    virtual std::shared_ptr<GameEngine2D::PictureNode> GetDotNode(int i) const;
    virtual std::shared_ptr<PhyMass> GetMass(int i) const;
    // Keeps the list itself.
    virtual void SetMasses(PhyMasses masses) { masses_ = std::move(masses); }
    // The shape pass. Does nothing more than take the blend and the picture
    // with fewer than 46 bands; physics exactly 1 takes the positions from
    // the masses (kept inside the square), other values mix the band-driven
    // position with the home. A dot whose index lies outside one of the
    // style arrays keeps its look.
    virtual void Run(std::span<const float> bands, const std::shared_ptr<GameEngine2D::Texture>& shape,
                     float physics);
    // The texture-coordinate pass: grey levels only; sizes and positions stay
    // as Run left them. Throws Common::Error "PrepareRunTexCoord, texture is
    // null"; with fewer than 46 bands the grey levels stay.
    virtual void PrepareRunTexCoord(std::span<const float> bands,
                                    const std::shared_ptr<GameEngine2D::Texture>& texCoord);
    // Every dot shows t; its width sizes the dots.
    void SetDotTexture(const std::shared_ptr<GameEngine2D::Texture>& t);

    // Before they are drawn, the dots add the boxes they land in to area;
    // null: none.
    void SetMeasuredArea(const std::shared_ptr<DrawnArea>& area);
    // The dots are drawn only inside these target boxes (x0, y0, x1, y1 in
    // window pixels, disjoint); none: everywhere.
    void SetDrawBoxes(const std::vector<std::array<int, 4>>& boxes);
    const std::vector<std::array<int, 4>>& GetDrawBoxes() const { return drawBoxes_; }
    void UpdateChildren(GameEngine2D::GameEngine& engine) override;

    // Sets the pass's blend function for the dots after it.
    void Draw(GameEngine2D::GameEngine& engine) override;
    // Back to alpha blending, then the usual end.
    void EndUpdate(GameEngine2D::GameEngine& engine) override;

    Common::Vector3 GetActiveBlendTypes() const { return activeBlendTypes_; }
    float GetCoordinateScale() const { return coordinateScale_; }
    float GetTextureWidth() const { return textureWidth_; }
    PhyMasses GetMasses() const { return masses_; }

private:
    std::vector<std::shared_ptr<MeasuredPictureNode>> dotNodes_;
    std::vector<std::array<int, 4>> drawBoxes_;
    std::shared_ptr<DrawnArea> measuredArea_;
    // Every visible dot's box was measured since the dots last moved.
    bool measured_ = false;
    PhyMasses masses_;
    float textureWidth_ = ReferenceWidth;
    float coordinateScale_;
    Common::Vector3 activeBlendTypes_{0.0f, 0.0f, 0.0f};
    std::shared_ptr<GameEngine2D::Texture> dotTexture_;
};

}  // namespace Vistrel
