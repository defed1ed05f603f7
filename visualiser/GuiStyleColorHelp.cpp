/*
 * Draws a picture off-screen for the position mode of GuiStyleColor. The picture shows a gradient,
 * lines from each dot's Position to its PositionDest in the selected visual's "Dots" group, and a
 * sprite at each edited entry position. It goes into a frame buffer that a picture node shows
 * flipped vertically. The constructor needs the application scene. SetEditor links the editor and
 * registers the mouse area once. UpdatePic copies the data and renders, and DrawDots runs as the
 * after-render hook of the frame buffer. A marker sprite shows the selected entry and can be
 * dragged; on release, SetCurrentVector sends the new position to the editor. SelectDot and the
 * editor's SelectIndex call each other, and the equality test in SelectDot ends that loop.
 */
#include "visualiser/GuiStyleColorHelp.h"

#include <GL/glew.h>

#include <algorithm>
#include <exception>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Input/InputHandler.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "visualiser/Data.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiStyleColor.h"
#include "visualiser/GuiStyleColorMath.h"
#include "visualiser/Szene.h"

namespace Vistrel {

using Common::Color;
using Common::MyLog;
using Common::Point2D;
using Common::Point3D;
using Common::Vector3;
namespace Math = GuiStyleColorMath;

namespace {

// The background runs from half-transparent blue at the top to half-transparent red at the bottom.
const Color TopColour(0, 0, 255, 128);
const Color BottomColour(255, 0, 0, 128);
const Color InfoColour(200, 200, 200, 200);
// Entries beyond the visual's dots have no colour of their own.
const Color White(255, 255, 255, 255);

// Throws Common::Error when Data holds no scene, so neither construction nor an update can go
// ahead without one.
Szene& AppScene() {
    Szene* szene = Data::Get().GetSzene();
    if (szene == nullptr) throw Common::Error("GuiStyleColorHelp needs the application scene");
    return *szene;
}

// A dot sprite with a material of its own, so colouring it touches no
// other user of the mesh file.
std::shared_ptr<GameEngine2D::StaticMeshNode> MakeDot(GameEngine2D::Scene& scene, const std::string& name,
                                                      const std::shared_ptr<GameEngine2D::Texture>& texture) {
    // Only the first mesh of the file is used, and its data is copied into a new MeshData. Missing
    // light colours are added because SetDiffuse writes to them without checking.
    const auto nodes = scene.NodeFactory()->CreateStaticMeshsNode(GuiStyleColorHelp::DotMeshFile, Point3D(0, 0, 0));
    if (nodes.empty()) throw Common::Error(std::string("no mesh in ") + GuiStyleColorHelp::DotMeshFile);
    auto mesh = std::make_shared<GameEngine2D::MeshData>(nodes.front()->Mesh());
    auto node = std::make_shared<GameEngine2D::StaticMeshNode>(name, Point3D(0, 0, 0), mesh);
    mesh->GetMaterial()->SetTexture(texture, 0);
    if (!mesh->GetMaterial()->GetLightColors()) {
        mesh->GetMaterial()->SetLightColors(std::make_shared<GameEngine2D::LightColors>());
    }
    node->SetRotation(Point3D(0.0f, 180.0f, 180.0f));
    node->SetScale(Point3D(16.0f, 16.0f, 1.0f));
    return node;
}

void SetDiffuse(GameEngine2D::StaticMeshNode& node, const Color& colour) {
    node.Mesh()->GetMaterial()->GetLightColors()->diffuse = colour;
}

// An array that holds no values gives an empty vector, so DrawDots then draws no lines.
std::vector<Vector3> ArrayOf(StyleConnectGroup& group, const std::string& id) {
    const auto values = group.GetConnectData(id)->AsArray<Vector3>().GetValues();
    return values ? *values : std::vector<Vector3>();
}

GameEngine2D::Float3 F3(const Vector3& v) { return GameEngine2D::Float3(v.x, v.y, v.z); }
Point3D ToPoint(const Vector3& v) { return Point3D(v.x, v.y, v.z); }

// The GL state an off-screen pass changes, put back afterwards so that
// whatever is drawn next in the frame is unaffected.
class SavedGlState {
public:
    // Records the framebuffer, draw buffer, viewport, both matrices, matrix mode and blending. The
    // destructor puts them back even when rendering throws.
    SavedGlState() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer_);
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode_);
        glGetFloatv(GL_PROJECTION_MATRIX, projection_);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview_);
        blend_ = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC, &blendSrc_);
        glGetIntegerv(GL_BLEND_DST, &blendDst_);
    }
    ~SavedGlState() {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(framebuffer_));
        glDrawBuffer(static_cast<GLenum>(drawBuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection_);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelview_);
        // The matrix mode is restored last, because loading the two matrices changes it.
        glMatrixMode(static_cast<GLenum>(matrixMode_));
        if (blend_) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glBlendFunc(static_cast<GLenum>(blendSrc_), static_cast<GLenum>(blendDst_));
    }
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

private:
    GLint framebuffer_ = 0;
    GLint drawBuffer_ = GL_BACK;
    GLint viewport_[4] = {0, 0, 0, 0};
    GLint matrixMode_ = GL_MODELVIEW;
    GLfloat projection_[16] = {};
    GLfloat modelview_[16] = {};
    GLboolean blend_ = GL_FALSE;
    GLint blendSrc_ = GL_ONE;
    GLint blendDst_ = GL_ZERO;
};

}  // namespace

GuiStyleColorHelp::GuiStyleColorHelp(const Point3D& position)
    : EmptyNode(NodeName, position, Point3D(Size, Size, 1.0f)) {
    Szene& szene = AppScene();
    GameEngine2D::Engine& video = *szene.GameEngine()->Video();

    // The frame buffer is created inactive, so it is drawn only inside RenderPicture.
    fbo_ = szene.CreateFBO(FboName, Point2D(Size, Size), 1);
    fbo_->SetActive(false);

    // The picture node shows the colour texture of the frame buffer.
    auto texture = video.GetFactory()->CreateTextureFromSurface(fbo_->Fbo()->colorTextures->GetSurfaces().at(0),
                                                                TextureId);
    picture_ = szene.NodeFactory()->CreatePictureNode(texture, Point3D(0, 0, 0), "");
    picture_->SetFlipY(true);
    AddChild(picture_, true);

    dotTexture_ = video.GetFactory()->CreateCachedTexture(DotTextureFile, true);
    if (!dotTexture_) throw Common::Error(std::string("can't load ") + DotTextureFile);
    // dotMesh_ is never added as a child. It is drawn only by DrawDots, once for each entry, while
    // the marker is a child shown over the picture.
    dotMesh_ = MakeDot(szene, "colorHelpDot", dotTexture_);
    marker_ = MakeDot(szene, "colorHelpMarker", dotTexture_);
    marker_->SetVisible(false);
    AddChild(marker_, true);

    auto vertices = std::make_shared<GameEngine2D::SingleVertices>(4);
    // Same winding as the panel backgrounds, which are drawn with culling on.
    vertices->SetColoredVertex(0, Point3D(0, 0, 0), TopColour);
    vertices->SetColoredVertex(1, Point3D(0, Size, 0), BottomColour);
    vertices->SetColoredVertex(2, Point3D(Size, Size, 0), BottomColour);
    vertices->SetColoredVertex(3, Point3D(Size, 0, 0), TopColour);
    helpBack_ = szene.NodeFactory()->CreateSimpleFormNode("helpBack", Point3D(0, 0, 0),
                                                          GameEngine2D::BasicShapeType::Quads, std::move(vertices));
    // The background and the hint text live in the frame buffer's root, so they are part of each
    // rendered picture.
    fbo_->Root(0)->AddChild(helpBack_, true);
    auto info = szene.NodeFactory()->CreateTextNode("picInfo", Point3D(0, 0, 0), Data::Get().GetFont(),
                                                    "to match view, set Plane.Rotation = 0;0;90");
    info->SetColor(InfoColour);
    fbo_->Root(0)->AddChild(info, true);

    fbo_->SetOnBeforeRender([](int) {});
    // Nothing is done before rendering. After it, the lines and entry sprites are drawn on top.
    fbo_->SetOnAfterRender([this](GameEngine2D::GameEngine& engine, int) { DrawDots(engine); });
}

void GuiStyleColorHelp::Dispose(GameEngine2D::GameEngine& engine) {
    // The flag makes a second call do nothing, so the texture is deleted only once.
    if (dotTextureReleased_) return;
    dotTextureReleased_ = true;
    engine.Video()->GetFactory()->DeleteTexture(dotTexture_);
}

void GuiStyleColorHelp::SetEditor(GuiStyleColor* editor) {
    editor_ = editor;
    // The editor is replaced on every call, but the mouse area is registered only on the first.
    // Its position is taken then, so moving the node later does not move the area.
    if (inputHandler_) return;
    GUI* gui = AppScene().GetGui().get();
    if (gui == nullptr) throw Common::Error("GuiStyleColorHelp needs the GUI scene");
    areaPosition_ = AbsolutePosition();
    const Common::Rect area(areaPosition_, Point3D(Size, Size, 1.0f));
    inputHandler_ = gui->EventManager()->AddInputHandler(
        NodeName, area,
        [this](bool inArea, GameEngine2D::EventType kind, const GameEngine2D::KeyStateArray*, const Point2D& mouse) {
            OnMouseInput(inArea, kind, mouse);
        });
}

Color GuiStyleColorHelp::DotColour(int32_t index, int32_t alpha) const {
    // An index without a dot colour gives white, for example entries beyond the visual's dots.
    if (index < 0 || static_cast<size_t>(index) >= dotColours_.size()) return Color(White.r, White.g, White.b, alpha);
    const Vector3& c = dotColours_[static_cast<size_t>(index)];
    const Color raw(Common::Helper::ToIntSaturated(255.0 * c.x), Common::Helper::ToIntSaturated(255.0 * c.y),
                    Common::Helper::ToIntSaturated(255.0 * c.z), 255);
    // Scales the 0 to 1 colour to 0 to 255, then adds alpha - 255 to the alpha. With alpha 223, a
    // red dot (1, 0, 0) comes out as (255, 0, 0, 223).
    return Color::ClampAdd(raw, Color(0, 0, 0, alpha - 255));
}

void GuiStyleColorHelp::UpdatePic(const std::vector<Vector3>& positions, const std::string& itemName) {
    Szene& szene = AppScene();
    GUI* gui = szene.GetGui().get();
    IStyleable* styleable = gui != nullptr ? gui->GetSelectedStyleable() : nullptr;
    // For anything other than a Visual with a style connector, only a warning is logged and the
    // old picture stays.
    if (styleable == nullptr || styleable->GetObjectId() != VT_ObjectID::Visual || !styleable->GetStyleConnector()) {
        MyLog::Warning("ColorHelpPic.UpdatePic supports FBdPlane only");
        return;
    }
    itemName_ = itemName;
    // The data is copied before rendering because DrawDots reads these members during Render.
    positions_ = positions;
    auto dots = styleable->GetStyleConnector()->GetConnectGroup("Dots");
    dotPositions_ = ArrayOf(*dots, "Position");
    dotDestinations_ = ArrayOf(*dots, "PositionDest");
    dotColours_ = ArrayOf(*dots, "Color");

    MyLog::Info("UpdatePic Helper-Texture start");
    // rendering_ is reset on both paths, and a failure is passed on to the caller.
    rendering_ = true;
    try {
        RenderPicture(*szene.GameEngine());
    } catch (const std::exception&) {
        rendering_ = false;
        throw;
    }
    rendering_ = false;
    // The marker follows its entry when the entry moved.
    if (selected_ >= 0 && static_cast<size_t>(selected_) < positions_.size()) {
        marker_->SetPosition(ToPoint(Math::ToPicture(positions_[static_cast<size_t>(selected_)])));
    }
    MyLog::Info("UpdatePic Helper-Texture end");
}

// The GL state is saved for the whole pass, and the frame buffer is made inactive again on both
// paths.
void GuiStyleColorHelp::RenderPicture(GameEngine2D::GameEngine& engine) {
    const SavedGlState saved;
    fbo_->SetActive(true);
    fbo_->SetClearFlag(true);
    try {
        fbo_->Render(engine);
    } catch (const std::exception&) {
        fbo_->SetActive(false);
        throw;
    }
    fbo_->SetActive(false);
}

void GuiStyleColorHelp::DrawDots(GameEngine2D::GameEngine& engine) {
    GameEngine2D::Engine& video = *engine.Video();
    // Lines are drawn only for dots present in all three arrays: with 10 positions but 8 colours,
    // 8 lines.
    const size_t dots = std::min({dotPositions_.size(), dotDestinations_.size(), dotColours_.size()});
    for (size_t d = 0; d < dots; ++d) {
        video.DrawLine(DotColour(static_cast<int32_t>(d), 255),
                       {F3(Math::ToPicture(dotPositions_[d])), F3(Math::ToPicture(dotDestinations_[d]))});
    }
    // One sprite node is moved, coloured and drawn again for each entry, at an alpha of 223.
    for (size_t e = 0; e < positions_.size(); ++e) {
        SetDiffuse(*dotMesh_, DotColour(static_cast<int32_t>(e), 255 - 32));
        dotMesh_->SetPosition(ToPoint(Math::ToPicture(positions_[e])));
        dotMesh_->Update(engine);
    }
}

void GuiStyleColorHelp::OnMouseInput(bool inArea, GameEngine2D::EventType kind, const Point2D& mouse) {
    // Only in position mode: the picker and its editor must both be shown.
    if (editor_ == nullptr || !editor_->IsVisible() || !IsVisible() || !inArea) return;
    // The mouse is made relative to the area's top-left corner, the same frame as the picture.
    const Point3D p(mouse.x - areaPosition_.X(), mouse.y - areaPosition_.Y(), 0.0f);
    const bool hasSelection = selected_ >= 0 && static_cast<size_t>(selected_) < positions_.size();
    switch (kind) {
        case GameEngine2D::EventType::MouseDown:
            SelectAt(Point2D(p.X(), p.Y()));
            break;
        case GameEngine2D::EventType::MouseClick:
            if (hasSelection) {
                const Point3D m = marker_->Position();
                const Vector3 at = Math::ToPicture(positions_[static_cast<size_t>(selected_)]);
                // On release, the position is sent only if the marker was dragged away from its
                // entry. FromPicture converts it back, and true makes the editor's field show the
                // new value.
                if (m.X() != at.x || m.Y() != at.y) editor_->SetCurrentVector(Math::FromPicture(m.X(), m.Y()), true);
            }
            break;
        case GameEngine2D::EventType::MouseMove: {
            GUI* gui = AppScene().GetGui().get();
            // The marker follows the mouse only while the left button is held and an entry is
            // selected.
            if (hasSelection && gui != nullptr && gui->EventManager()->IsLeftButtonDown()) marker_->SetPosition(p);
            break;
        }
        default:
            break;
    }
}

void GuiStyleColorHelp::SelectAt(const Point2D& p) {
    MyLog::Info("searching dot at " + Common::Helper::FloatToString(p.x, 7) + ";" +
                Common::Helper::FloatToString(p.y, 7) + ";" + Common::Helper::FloatToString(0.0f, 7));
    // The selection is cleared first, so a click that misses every dot leaves nothing selected.
    SelectDot(-1);
    const int32_t found = Math::FindDotAt(positions_, p.x, p.y);
    if (found >= 0) SelectDot(found);
}

void GuiStyleColorHelp::SelectDot(int32_t index) {
    MyLog::Info("SelectedVec_" + std::to_string(index));
    // An unchanged index returns at once. This stops the loop with the editor's SelectIndex, which
    // shows the entry and selects the same dot again.
    if (index == selected_) return;
    selected_ = index;
    marker_->SetVisible(false);
    if (index > -1) {
        marker_->SetVisible(true);
        SetDiffuse(*marker_, DotColour(index, 255));
        // An index without a position makes the marker visible where it last was.
        if (static_cast<size_t>(index) < positions_.size()) {
            marker_->SetPosition(ToPoint(Math::ToPicture(positions_[static_cast<size_t>(index)])));
        }
        // The editor counts from 1, so it gets index + 1.
        if (editor_ != nullptr) editor_->SelectIndex(index + 1);
    }
    MyLog::Info("SelectedVec end");
}

}  // namespace Vistrel
