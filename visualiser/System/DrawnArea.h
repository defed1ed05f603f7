#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"

namespace Vistrel {

// The part of a frame-buffer target that the pass since its clear drew
// into, in the target's 0..1 coordinates (GL's, origin bottom left), with
// the target's size in pixels: the boxes drawn in, and the box around them.
// Outside the boxes the target holds the clear.
class DrawnArea {
public:
    // Boxes kept one by one; beyond these only the box around them counts.
    static constexpr std::size_t MaxBoxes = 64;

    DrawnArea() { boxes_.reserve(MaxBoxes); }
    // Nothing drawn yet.
    void Clear();
    // Drawn somewhere unknown: every pixel counts.
    void AddWhole();
    void Add(float u0, float v0, float u1, float v1, float width, float height);

    bool Empty() const { return !any_; }
    bool Whole() const { return whole_; }
    // (u0, v0, u1, v1) each, while not whole.
    const std::vector<std::array<float, 4>>& Boxes() const { return boxes_; }
    float U0() const { return u0_; }
    float V0() const { return v0_; }
    float U1() const { return u1_; }
    float V1() const { return v1_; }
    float Width() const { return width_; }
    float Height() const { return height_; }

private:
    std::vector<std::array<float, 4>> boxes_;
    bool any_ = false;
    bool whole_ = false;
    float u0_ = 0.0f;
    float v0_ = 0.0f;
    float u1_ = 0.0f;
    float v1_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

// Storage DisjointBoxes reuses, so that a steady frame allocates nothing.
struct BoxScratch {
    std::vector<int> ys;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> merged;
    std::vector<std::array<int, 4>> input;
};

// The pixels of boxes (x0, y0, x1, y1; ends excluded) as boxes that do not
// overlap, so that drawing each once blends no pixel twice.
void DisjointBoxes(const std::vector<std::array<int, 4>>& boxes, std::vector<std::array<int, 4>>& out,
                   BoxScratch& scratch);

// Joins boxes (x0, y0, x1, y1) into the box around both wherever that covers
// at most slack pixels more than the two do together, until no such pair is
// left: fewer boxes, covering at least every pixel they covered.
void JoinNearBoxes(std::vector<std::array<int, 4>>& boxes, long slack);

// The scissor as it was before boxes are drawn in.
struct ScissorState {
    bool on = false;
    int box[4] = {0, 0, 0, 0};
};
// Saves the scissor and switches the test on.
ScissorState SaveScissor();
// Scissors to box within the saved scissor; false when nothing is left.
bool ScissorWithin(const ScissorState& outer, const std::array<int, 4>& box);
void RestoreScissor(const ScissorState& state);

// Draws once in each box (x0, y0, x1, y1 in window pixels, within a scissor
// already set); no box draws nothing, which leaves every pixel as it is.
template <typename DrawFn>
void DrawInBoxes(const std::vector<std::array<int, 4>>& boxes, const DrawFn& draw) {
    if (boxes.empty()) return;
    const ScissorState outer = SaveScissor();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (ScissorWithin(outer, boxes[i])) draw(i);
    }
    RestoreScissor(outer);
}

// A mesh's corners as its buffers hold them, read once from the driver.
struct MeshCorners {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> texCoords;  // s, t, r per vertex; empty without
};

// Whether a mesh is at most one quad with every vertex at z 0: placed
// anywhere, it covers each pixel once, so it can never hide itself.
bool IsFlatQuad(const GameEngine2D::MeshData& mesh);

// A mesh node that adds the box its vertices land in to an area each time
// it is drawn. Told where its texture 0 holds anything, it adds only the
// boxes that part can reach, and may draw only there.
class MeasuredMeshNode : public GameEngine2D::StaticMeshNode {
public:
    // At the origin, as the node factory makes mesh nodes.
    MeasuredMeshNode(const std::string& name, std::shared_ptr<GameEngine2D::MeshData> mesh,
                     std::shared_ptr<DrawnArea> area);
    void SetArea(std::shared_ptr<DrawnArea> area) { area_ = std::move(area); }
    // source: where texture 0 holds anything; outside it the texture is
    // transparent black, and the node's program (or the fixed pipeline)
    // makes a fragment transparent black wherever texture 0 gives that.
    // clip: the node is drawn alone onto a target cleared to transparent
    // black, so the fragments elsewhere change no pixel and are left out.
    void SetSource(std::shared_ptr<const DrawnArea> source, bool clip) {
        source_ = std::move(source);
        clip_ = clip;
    }
    void Draw(GameEngine2D::GameEngine& engine) override;
    // Whether the last draw was cut to the boxes its source can reach.
    bool DrewClipped() const { return drewClipped_; }
    // With the current matrices: the box of texture coordinates (s0, t0, s1,
    // t1) that the plane's fragments can sample, before filtering. False
    // when not known or when nothing of it lands in the viewport.
    bool SampledBox(std::array<double, 4>& box);
    // The next draw is to sample only inside box; if it does not, that is
    // kept (PromiseBroken) for whoever relied on it.
    void Promise(const std::array<double, 4>& box) { promised_ = box; }
    bool PromiseBroken() const { return promiseBroken_; }

protected:
    void DrawBound(GameEngine2D::GameEngine& engine) override;

private:
    // The boxes texture 0's source can reach, into drawBoxes_; false when
    // not known.
    bool SourceBoxes();

    std::shared_ptr<DrawnArea> area_;
    std::shared_ptr<const DrawnArea> source_;
    bool clip_ = false;
    bool drewClipped_ = false;
    std::optional<std::array<double, 4>> promised_;
    bool promiseBroken_ = false;
    // Drawing now, in drawBoxes_.
    bool boxed_ = false;
    std::optional<MeshCorners> corners_;
    std::vector<std::array<int, 4>> drawBoxes_;
    BoxScratch scratch_;
};

// A picture node whose box is measured before it is drawn (MeasurePictures).
class MeasuredPictureNode : public GameEngine2D::PictureNode {
public:
    using PictureNode::PictureNode;
    // The window pixels (x0, y0, x1, y1) it could touch when last measured;
    // unset before, or when that was not known.
    const std::optional<std::array<int, 4>>& LastBox() const { return lastBox_; }

private:
    friend void MeasurePictures(const std::vector<std::shared_ptr<MeasuredPictureNode>>& pictures, DrawnArea& area);
    std::optional<std::array<int, 4>> lastBox_;
};

// With the matrices of the node the pictures hang under: adds the box each
// visible picture will land in to area, and keeps it with the picture. A
// turned picture is not measured: it makes the area whole. Nothing is asked
// of the driver per picture, so the driver's batching of their draws stays.
void MeasurePictures(const std::vector<std::shared_ptr<MeasuredPictureNode>>& pictures, DrawnArea& area);

// A mesh node showing a target that holds its clear (0, 0, 0, 0) outside a
// drawn area. Where the texture's alpha is 0, a blend that drops a source of
// alpha 0 and keeps the target leaves every pixel as it was: only the pixels
// the area can reach are drawn (scissored), which gives the same picture.
// Any other state, or no area, draws the whole mesh.
// Where its texture lands texel for pixel (each texel centre on a pixel
// centre), the linear filter weighs nothing but the texel under the pixel:
// the texture is then sampled nearest, the same pixels for less work.
class ClippedMeshNode : public GameEngine2D::StaticMeshNode {
public:
    ClippedMeshNode(const std::string& name, std::shared_ptr<GameEngine2D::MeshData> mesh,
                    std::shared_ptr<const DrawnArea> area);
    void Draw(GameEngine2D::GameEngine& engine) override;
    // Whether the last draw sampled nearest, texel for pixel.
    bool DrewTexelForPixel() const { return texelForPixel_; }
    // The target holds transparent black wherever this plane draws, until it
    // does (it is drawn first after a clear to (0, 0, 0, 0)). Where its
    // fragments are then its texels unchanged, it copies them instead.
    void SetDrawsOnClearedTarget(bool cleared) { onClearedTarget_ = cleared; }
    // Whether the last draw was such a copy.
    bool DrewByCopy() const { return copied_; }
    // The pass left out its clear, and its target is read only by a reader
    // that can show this plane's texture itself. Where the draw would copy
    // the whole texture onto the whole target, it does nothing at all and
    // says so (StoodIn); otherwise it clears the target to transparent black
    // first and draws as usual.
    void SetStandsInForCopy(bool standIn) {
        standsIn_ = standIn;
        stoodIn_ = false;
    }
    // Whether the last draw left the copy to the reader: the target holds
    // nothing of it, the texture holds it all.
    bool StoodIn() const { return stoodIn_; }

protected:
    void DrawBound(GameEngine2D::GameEngine& engine) override;

private:
    // Fills drawBoxes_ with disjoint window boxes (x0, y0, x1, y1) to draw
    // in; false when the whole mesh must be drawn.
    bool ScissorBoxes();
    // Where texture 0 lands texel for pixel with the current matrices.
    struct TexelMap {
        unsigned texture = 0;  // 0: it does not
        int x0 = 0;            // the window pixel of texel (0, 0)
        int y0 = 0;
        int width = 0;
        int height = 0;
        bool upright = false;  // texel (i, j) on pixel (x0 + i, y0 + j)
        bool linear = false;   // filtered linearly now
    };
    TexelMap MapTexels();
    void DrawClipped(GameEngine2D::GameEngine& engine);
    // With the material bound: copies the texels when that gives the draw's
    // pixels exactly.
    bool CopyInstead();
    // Whether copying the bound texture would make target (width x height)
    // its exact likeness, down to how a reader samples it.
    bool ShowsAsTarget(unsigned target, int width, int height, const int* viewport) const;

    std::shared_ptr<const DrawnArea> area_;
    std::optional<MeshCorners> corners_;
    std::vector<std::array<int, 4>> drawBoxes_;
    BoxScratch scratch_;
    bool texelForPixel_ = false;
    bool onClearedTarget_ = false;
    bool copied_ = false;
    bool standsIn_ = false;
    bool stoodIn_ = false;
    bool stoodInCleared_ = false;
    // Drawing now, in drawBoxes_.
    bool boxed_ = false;
    TexelMap texels_;
};

}  // namespace Vistrel
