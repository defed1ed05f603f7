/*
 * A scene node that is also the DotStyle of the dot-plane visual, owning one picture node per dot.
 * Before each pass the caller runs Run (colour, scale, position from the bands, or from the masses
 * under physics) or PrepareRunTexCoord (grey levels only). Either call also picks the blend that
 * Draw sets, and EndUpdate restores alpha blending. UpdateChildren can measure where each dot
 * lands into a DrawnArea. When draw boxes are set, it updates each visible dot once per box it
 * reaches.
 */
#include "visualiser/Visuals/FBdDots.h"

#include <string>

#include "Common/Error.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Texture.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "visualiser/System/DrawnArea.h"
#include "visualiser/System/PhyMass.h"
#include "visualiser/Visuals/VisualMath.h"

namespace Vistrel {

using Common::Point3D;
using Common::Vector3;

namespace {

std::string IndexText(int i) { return std::to_string(i); }

}  // namespace

FBdDots::FBdDots(const Point3D& position, float T, const std::shared_ptr<GameEngine2D::Texture>& shape,
                 const std::function<uint32_t()>& random)
    : EmptyNode("FBdDots", position, Point3D(0.0f, 0.0f, 0.0f)),
      DotStyle(random),
      coordinateScale_(T / VisualMath::DotUnits) {
    // Checked after the bases were built, so the DotStyle has already drawn its random homes and
    // destinations.
    if (!shape) throw Common::IllegalArgument("texture is null");
    dotNodes_.reserve(DotCount);
    drawBoxes_.reserve(4);
    for (int i = 0; i < DotCount; ++i) {
        // Every dot starts on the shape picture at half scale and flipped vertically.
        auto node = std::make_shared<MeasuredPictureNode>(shape->GetSurfaces()->GetId(), shape,
                                                          Point3D(0.0f, 0.0f, 0.0f));
        node->SetScale(Point3D(0.5f, 0.5f, 1.0f));
        node->SetFlipY(true);
        AddChild(node, true);
        dotNodes_.push_back(node);
    }
}

std::shared_ptr<GameEngine2D::PictureNode> FBdDots::GetDotNode(int i) const {
    // The bound is fixed at DotCount, which is why the message can name 0..45.
    if (i < 0 || i >= DotCount) throw Common::IllegalArgument("dot index " + IndexText(i) + " outside 0..45");
    return dotNodes_[static_cast<std::size_t>(i)];
}

std::shared_ptr<PhyMass> FBdDots::GetMass(int i) const {
    // Masses may be unset or hold fewer entries than there are dots.
    if (!masses_ || i < 0 || static_cast<std::size_t>(i) >= masses_->size()) {
        throw Common::IllegalArgument("mass index " + IndexText(i) + " outside the masses");
    }
    return (*masses_)[static_cast<std::size_t>(i)];
}

void FBdDots::SetDotTexture(const std::shared_ptr<GameEngine2D::Texture>& t) {
    if (!t) throw Common::IllegalArgument("texture is null");
    // The same picture every frame: nothing to change on 46 nodes.
    if (t == dotTexture_) return;
    for (const auto& node : dotNodes_) node->SetTexture(t);
    dotTexture_ = t;
    // This width is passed to VisualMath::Look alongside ReferenceWidth to size the dots.
    textureWidth_ = t->GetSize().x;
}

void FBdDots::SetMeasuredArea(const std::shared_ptr<DrawnArea>& area) { measuredArea_ = area; }

void FBdDots::SetDrawBoxes(const std::vector<std::array<int, 4>>& boxes) { drawBoxes_.assign(boxes.begin(), boxes.end()); }

void FBdDots::UpdateChildren(GameEngine2D::GameEngine& engine) {
    if (measuredArea_) {
        // Measurement runs on every update while an area is set; only then may boxes be skipped
        // below.
        MeasurePictures(dotNodes_, *measuredArea_);
        measured_ = true;
    }
    if (drawBoxes_.empty()) {
        // No boxes: the normal child update draws every dot once.
        EmptyNode::UpdateChildren(engine);
        return;
    }
    // The callback gets each box index in turn; a dot reaching several boxes is updated once per
    // box.
    DrawInBoxes(drawBoxes_, [&](std::size_t i) {
        const auto& box = drawBoxes_[i];
        for (const auto& node : dotNodes_) {
            if (!node->IsVisible()) continue;
            // A measured dot is drawn only into the boxes it reaches.
            const auto& reach = node->LastBox();
            // reach and box are x0, y0, x1, y1. A dot is skipped only when it lies wholly left,
            // right, above or below the box, and touching counts as outside: reach 0,0,10,10
            // against box 10,0,20,10 is skipped. An unmeasured dot is drawn into every box.
            if (measured_ && reach &&
                ((*reach)[2] <= box[0] || (*reach)[0] >= box[2] || (*reach)[3] <= box[1] || (*reach)[1] >= box[3])) {
                continue;
            }
            node->Update(engine);
        }
    });
}

void FBdDots::Run(std::span<const float> bands, const std::shared_ptr<GameEngine2D::Texture>& shape,
                  float physics) {
    // The dots move: where they land is measured anew.
    measured_ = false;
    activeBlendTypes_ = GetShapeBlendTypes();
    SetDotTexture(shape);
    // Blend and picture are already taken, so with too few bands the dots keep last frame's look
    // under the new blend and picture.
    if (bands.size() < static_cast<std::size_t>(DotCount)) return;
    const auto colors = GetColors();
    const auto sources = GetColorSources();
    const auto positions = GetPositions();
    const auto destinations = GetDestinations();
    const Vector3 colorFactors = GetColorFactors();
    const Vector3 visibility = GetVisibility();
    const Vector3 size = GetDotSize();
    const Vector3 pivot = GetPivot();
    // Exact comparison, matching the physics switch; any other value goes to DotPosition as a mix
    // factor.
    const bool fromMasses = physics == 1.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(DotCount); ++i) {
        if (i >= colors->size() || i >= sources->size() || i >= positions->size() || i >= destinations->size()) {
            continue;
        }
        const float f = bands[i];
        const DotLook look = VisualMath::Look(f, (*sources)[i], (*colors)[i], colorFactors, visibility, size, pivot,
                                              ReferenceWidth, textureWidth_, coordinateScale_);
        GameEngine2D::PictureNode& node = *dotNodes_[i];
        node.SetColor(look.color);
        node.SetScale(Point3D(look.scale, look.scale, look.scale));
        // Without masses, or past the end of the list, a dot falls back to the band-driven
        // position.
        if (fromMasses && masses_ && i < masses_->size()) {
            PhyMass& mass = *(*masses_)[i];
            mass.CheckNode();
            node.SetPosition(VisualMath::MassDotPosition(mass.Position(), look.offset, coordinateScale_));
        } else {
            node.SetPosition(VisualMath::DotPosition(f, (*positions)[i], (*destinations)[i], look.offset,
                                                     coordinateScale_, physics));
        }
    }
}

void FBdDots::PrepareRunTexCoord(std::span<const float> bands,
                                 const std::shared_ptr<GameEngine2D::Texture>& texCoord) {
    // Set before the null check, so a throw still leaves this pass's blend active.
    activeBlendTypes_ = GetTexCoordBlendTypes();
    if (!texCoord) throw Common::Error("PrepareRunTexCoord, texture is null");
    SetDotTexture(texCoord);
    if (bands.size() < static_cast<std::size_t>(DotCount)) return;
    const Vector3 vis = GetTexCoordVis();
    for (std::size_t i = 0; i < static_cast<std::size_t>(DotCount); ++i) {
        // One grey level for red, green and blue, fully opaque.
        const int32_t g = VisualMath::TexCoordGrey(bands[i], vis);
        dotNodes_[i]->SetColor(Common::Color(g, g, g, 255));
    }
}

void FBdDots::Draw(GameEngine2D::GameEngine& engine) {
    const auto pair = VisualMath::ToBlendPair(activeBlendTypes_);
    // The stored blend values were checked when set; alpha blending otherwise.
    const BlendPair blend = pair.value_or(BlendPair{6, 7});
    engine.Video()->SetBlendFunction(GameEngine2D::BlendFunction(blend.source, blend.destination));
}

void FBdDots::EndUpdate(GameEngine2D::GameEngine& engine) {
    // Restored so nodes drawn after the dots do not inherit the pass's blend.
    engine.Video()->SetBlendFunction(GameEngine2D::BlendFunction(6, 7));
    EmptyNode::EndUpdate(engine);
}

}  // namespace Vistrel
