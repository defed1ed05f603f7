/*
 * Builds a two-stage offscreen pipeline that ends in one textured plane. The shape and
 * texture-coordinate sprites are drawn into a two-target sprite frame buffer. The dots draw with
 * those sprite pictures into a two-target T x T dot frame buffer. The plane then samples both dot
 * targets and a pattern through its program. The before-render callbacks get target index 0 then 1
 * and carry state between calls (pendingSprites_, drawnSprites_, texCoordTargetPlain_) so they can
 * skip passes whose pixels would come out the same. PredictSampledBoxes projects the plane with
 * the viewer camera so the dots fill only the texels the plane will read.
 */
#include "visualiser/Visuals/FBdPlane.h"

#include <GL/glew.h>

#include <cmath>
#include <optional>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "visualiser/Data.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/System/DrawnArea.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/System/ScreenMath.h"
#include "visualiser/Visuals/FBdDots.h"

namespace Vistrel {

using Common::Color;
using Common::Point2D;
using Common::Point3D;
using Common::Vector3;
using GameEngine2D::Texture;

namespace {

// The scene's video engine, dereferenced with no check, so the scene must already have a game
// engine with video.
GameEngine2D::Engine& Renderer(GameEngine2D::Scene& scene) { return *scene.GameEngine()->Video(); }

// Loads every mesh of the file at the origin but keeps only the first; an empty result throws with
// the file name in the message.
std::shared_ptr<GameEngine2D::StaticMeshNode> FirstMesh(GameEngine2D::Scene& scene, const std::string& file) {
    const auto nodes = scene.NodeFactory()->CreateStaticMeshsNode(file, Point3D(0.0f, 0.0f, 0.0f));
    if (nodes.empty()) throw Common::Error("no mesh in " + file);
    return nodes.front();
}

std::shared_ptr<GameEngine2D::Material> MaterialOf(const GameEngine2D::StaticMeshNode& node) {
    return node.Mesh()->GetMaterial();
}

// Slot index of the material, appended when it is the next one.
void PutTexture(GameEngine2D::Material& material, std::shared_ptr<Texture> texture, int index) {
    // An index inside the current slots replaces that slot, and any other index appends. With one
    // slot filled, index 2 lands in slot 1, so callers fill slots in order 0, 1, 2, as the
    // constructor does.
    if (static_cast<std::size_t>(index) < material.GetTextures().size()) {
        material.SetTexture(std::move(texture), index);
    } else {
        material.AddTexture(std::move(texture));
    }
}

std::shared_ptr<GameEngine2D::Surface> Target(const GameEngine2D::FrameBufferNode& fbo, std::size_t index) {
    // at() throws std::out_of_range when the frame buffer has no colour surface at index.
    return fbo.Fbo()->colorTextures->GetSurfaces().at(index);
}

}  // namespace

FBdPlane::FBdPlane(GameEngine2D::Scene& scene, const Point3D& position)
    : StyleableVisual("FBdPlane", position, Point3D(0.0f, 0.0f, 0.0f)), scene_(scene) {
    SetObjectIdValue(VT_ObjectID::Visual);
    SetSpeedValue(Vector3(0.5f, 0.05f, 0.0f));
    SetScale(Point3D(1.0f, 1.0f, 1.0f));
    Data& data = Data::Get();
    GameEngine2D::Engine& renderer = Renderer(scene);
    GameEngine2D::Factory& factory = *renderer.GetFactory();
    GameEngine2D::NodeFactory& nodes = *scene.NodeFactory();
    // T is the dot targets' side in pixels; it also places and scales the back plane.
    const float T = static_cast<float>(data.GetVisualTextureSize());

    // Both sprite pictures are required: LoadTexture has already logged the path before these
    // throws.
    shapeTexture_ = LoadTexture("textures//shape//dot.png");
    if (!shapeTexture_) throw Common::Error("texture is null");
    texCoordTexture_ = LoadTexture("textures//texCoord//dot.png");
    if (!texCoordTexture_) throw Common::Error("texture is null");

    // Target 0 holds the shape sprite and target 1 the coordinate sprite; the two textures wrap
    // those surfaces so the dots can draw with them.
    spriteFbo_ = scene.CreateFBO("FBdPlane_FboTexCoord", Point2D(SpriteSize, SpriteSize), 2);
    spriteFbo_->SetClearFlag(true);
    shapeSpriteTexture_ = factory.CreateTextureFromSurface(Target(*spriteFbo_, 0), "fboShapeTex");
    texCoordSpriteTexture_ = factory.CreateTextureFromSurface(Target(*spriteFbo_, 1), "fboTexCoordTex");
    spriteFbo_->SetOnBeforeRender([this](int i) { OnBeforeFboTexCoordUpdate(i); });

    shapeSprite_ = nodes.CreatePictureNode(shapeTexture_, Point3D(0.0f, 0.0f, 0.0f), "");
    FitSprite(*shapeSprite_);
    // The shape sprite sits in both roots: in target 1 it is drawn grey under the coordinate
    // sprite, which stands at z 1.
    spriteFbo_->Root(0)->AddChild(shapeSprite_, true);
    texCoordSprite_ = nodes.CreatePictureNode(texCoordTexture_, Point3D(0.0f, 0.0f, 1.0f), "");
    spriteFbo_->Root(1)->AddChild(shapeSprite_, true);
    spriteFbo_->Root(1)->AddChild(texCoordSprite_, true);
    texCoordSprite_->SetBlendFunction(4, 0);

    // Target 0 of this buffer gets the coloured shapes, target 1 the grey texture coordinates.
    dotFbo_ = scene.CreateFBO("FBdPlane_Fbo", Point2D(T, T), 2);
    dotFbo_->SetClearFlag(true);
    dotArea_ = std::make_shared<DrawnArea>();
    // Whole until the first shape pass clears it, so nothing is clipped before the dots are
    // measured.
    dotArea_->AddWhole();
    dots_ = std::make_shared<FBdDots>(Point3D(0.0f, 0.0f, 0.0f), T, shapeTexture_,
                                      [] { return Data::Get().GetRandom(); });

    backPlane_ = FirstMesh(scene, "daten//modelle//planeC.obj");
    // Centred on the T square and pushed to z 10, e.g. T = 512 gives (256, 256, 10) with scale
    // (256, 256, 1).
    backPlane_->SetPosition(Point3D(T / 2.0f, T / 2.0f, 0.0f).Add(Point3D(0.0f, 0.0f, 10.0f)));
    backPlane_->SetRotation(Point3D(0.0f, 180.0f, 90.0f));
    backPlane_->SetScale(Point3D(T / 2.0f, T / 2.0f, 1.0f));
    // The background is optional: a failed load leaves slot 0 of the back plane untouched.
    if (auto back = LoadTexture("textures//background//" + GetTextureName(3))) {
        PutTexture(*MaterialOf(*backPlane_), back, 0);
    }

    // The dots draw into both targets, and the back plane only into the shape target.
    dotFbo_->Root(0)->AddChild(dots_, true);
    dotFbo_->Root(0)->AddChild(backPlane_, true);
    dotFbo_->Root(1)->AddChild(dots_, true);
    dotFbo_->SetOnBeforeRender([this](int i) { OnBeforeFboUpdate(i); });

    {
        // Only the mesh of the loaded node is kept, inside a measured node built around it.
        const auto made = FirstMesh(scene, "daten//modelle//plane2d.obj");
        visualPlane_ = std::make_shared<MeasuredMeshNode>(made->Name(), made->Mesh(), nullptr);
    }
    visualPlane_->SetPosition(Point3D(-50.0f, -50.0f, 0.0f));
    visualPlane_->SetScale(Point3D(100.0f, 100.0f, 1.0f));
    visualPlane_->SetRotation(Point3D(0.0f, 180.0f, 90.0f));

    // Uniform callbacks are set on the clones, and the destructor clears them.
    shader_ = renderer.GetShaders()->GetProgramObject(ApplicationShaders::FBdPlaneShader)->Clone();
    shader_->SetUniformCallback([this] { OnShaderUniforms(); });
    visualPlane_->SetShader(shader_);
    clearCoordShader_ = renderer.GetShaders()->GetProgramObject(ApplicationShaders::FBdPlaneClearCoordShader)->Clone();
    clearCoordShader_->SetUniformCallback([this] { OnClearCoordShaderUniforms(); });

    auto& material = *MaterialOf(*visualPlane_);
    // Slot 0 takes every colour surface of the dot buffer as one texture, slot 1 the coordinate
    // target alone, slot 2 the pattern, which is null if its load failed.
    PutTexture(material, factory.CreateTextureFromSurfaces(dotFbo_->Fbo()->colorTextures), 0);
    PutTexture(material, factory.CreateTextureFromSurface(Target(*dotFbo_, 1), "FBdPlaned-fboTex1"), 1);
    PutTexture(material, LoadTexture("textures//pattern//" + GetTextureName(2)), 2);

    // Looked up once here and bound to texture units 0, 1 and 2 in the uniform callbacks, matching
    // the material slots.
    shapeLocation_ = shader_->GetUniformLocation("TextureShape");
    texCoordLocation_ = shader_->GetUniformLocation("TextureTexCoord");
    patternLocation_ = shader_->GetUniformLocation("TexturePattern");
    clearShapeLocation_ = clearCoordShader_->GetUniformLocation("TextureShape");
    clearPatternLocation_ = clearCoordShader_->GetUniformLocation("TexturePattern");

    AddChild(visualPlane_, true);

    // The dots take their masses from a world of their own added to the scene.
    auto phyWorld = std::make_shared<PhyWorld>(scene.AddWorld());
    dots_->SetMasses(phyWorld->GetMasses());
    AttachParts(dots_, phyWorld);

    // Called last: the style points it registers reach into the parts built above.
    CreateStyleConnector();
}

FBdPlane::~FBdPlane() {
    // The frame buffers and the program live in the scene and the renderer:
    // they must not call back into a visual that is gone.
    if (spriteFbo_) spriteFbo_->SetOnBeforeRender(nullptr);
    if (dotFbo_) dotFbo_->SetOnBeforeRender(nullptr);
    if (shader_) shader_->SetUniformCallback(nullptr);
    if (clearCoordShader_) clearCoordShader_->SetUniformCallback(nullptr);
}

std::shared_ptr<Texture> FBdPlane::LoadTexture(const std::string& path) {
    auto texture = Renderer(scene_).GetFactory()->CreateCachedTexture(path, true);
    if (!texture) Common::MyLog::Warning("Error loading " + path);
    return texture;
}

void FBdPlane::Dispose(GameEngine2D::GameEngine&) {
    // The guard keeps a second call from deleting the same cached textures twice.
    if (texturesReleased_) return;
    texturesReleased_ = true;
    // A missing slot yields null, which Release skips.
    const auto textureIn = [](const GameEngine2D::StaticMeshNode& plane, std::size_t slot) {
        const auto& textures = MaterialOf(plane)->GetTextures();
        return slot < textures.size() ? textures[slot] : nullptr;
    };
    Release(textureIn(*visualPlane_, 2));
    Release(textureIn(*backPlane_, 0));
}

void FBdPlane::FitSprite(GameEngine2D::PictureNode& sprite) const {
    // One factor on all axes keeps the picture's aspect, e.g. a 64-pixel-wide picture gets scale 4
    // and a 512-pixel one 0.5.
    const float k = SpriteSize / sprite.Texture()->GetSize().x;
    sprite.SetScale(Point3D(k, k, k));
}

void FBdPlane::Release(const std::shared_ptr<Texture>& texture) const {
    if (texture) Renderer(scene_).GetFactory()->DeleteTexture(texture);
}

FBdPlane::SpriteLook FBdPlane::CurrentSpriteLook() const {
    const auto scaleOf = [](const GameEngine2D::PictureNode& sprite, float (&out)[3]) {
        // An unscaled sprite counts as (1, 1, 1), and an absent alpha as -1, so both compare
        // stably.
        const Point3D scale = sprite.Scale().value_or(Point3D(1.0f, 1.0f, 1.0f));
        out[0] = scale.X();
        out[1] = scale.Y();
        out[2] = scale.Z();
    };
    SpriteLook look;
    // Surface addresses identify which pictures are shown; swapping a picture changes the look.
    look.shape = shapeSprite_->Texture()->GetSurfaces().get();
    look.texCoord = texCoordSprite_->Texture()->GetSurfaces().get();
    look.shapeAlpha = shapeSprite_->Texture()->GetAlpha().value_or(-1);
    look.texCoordAlpha = texCoordSprite_->Texture()->GetAlpha().value_or(-1);
    scaleOf(*shapeSprite_, look.shapeScale);
    scaleOf(*texCoordSprite_, look.texCoordScale);
    // The grey of target 1 depends on the dots' blend types, so a change there redraws the sprites
    // too.
    look.grey = Common::Helper::ToIntSaturated(dots_->GetTexCoordBlendTypes().z);
    return look;
}

void FBdPlane::OnBeforeFboTexCoordUpdate(int index) {
    Renderer(scene_).SetBlendFunction(GameEngine2D::BlendFunction(6, 7));
    spriteFbo_->SetClearColor(Color(0, 0, 0, 0));
    // Target 0 gets the shape in white, target 1 the same shape at grey level g.
    if (index == 0) {
        shapeSprite_->SetColor(Color(255, 255, 255, 255));
    } else {
        const int32_t g = Common::Helper::ToIntSaturated(dots_->GetTexCoordBlendTypes().z);
        shapeSprite_->SetColor(Color(g, g, g, 255));
    }
    // The sprite targets change only with their pictures, their scales and
    // the grey level: drawn from the same look they would get the same
    // pixels, so they keep the ones they have (neither cleared nor drawn).
    if (index == 0) {
        // Decided once, at target 0, and reused for target 1, so both targets are either redrawn
        // together or kept together.
        const SpriteLook look = CurrentSpriteLook();
        redrawSprites_ = drawnSprites_ != look;
        // Forgotten until the dot pass confirms both targets were drawn through, so an interrupted
        // redraw is never taken as current.
        if (redrawSprites_) drawnSprites_.reset();
        pendingSprites_ = redrawSprites_ ? std::optional<SpriteLook>(look) : std::nullopt;
    }
    // Without a clear, and with both sprites hidden, the target keeps last frame's pixels.
    spriteFbo_->SetClearFlag(redrawSprites_);
    shapeSprite_->SetVisible(redrawSprites_);
    texCoordSprite_->SetVisible(redrawSprites_);
}

void FBdPlane::OnBeforeFboUpdate(int index) {
    const auto& memory = Data::Get().GetDataMemory().GetMemory();
    // The sprite frame buffer rendered both targets through: what they hold
    // is known from now on.
    if (index == 0 && pendingSprites_) {
        drawnSprites_ = pendingSprites_;
        pendingSprites_.reset();
    }
    if (index == 0) {
        // The shape target is cleared to transparent black every frame.
        dotFbo_->SetClearFlag(true);
        dotFbo_->SetClearColor(Color(0, 0, 0, 0));
        dots_->SetVisible(true);
        // Advances the dots with the shape sprite texture and the x component of the physics
        // switch.
        dots_->Run(memory, shapeSpriteTexture_, GetUsePhysic().x);
        // With no fragment able to fail, the depth test is turned off for this pass.
        dotFbo_->SetDepthTested(!DotsHideNothing());
        // Cleared to transparent black, the shape target holds the dots'
        // pictures and nothing else, unless the back plane covers it.
        dotArea_->Clear();
        // A visible back plane covers the whole target, so the drawn area becomes whole.
        if (backPlane_->IsVisible()) dotArea_->AddWhole();
        dots_->SetMeasuredArea(dotArea_);
        // Only the part of the dot targets the plane samples is drawn.
        PredictSampledBoxes();
        dots_->SetDrawBoxes(sampledBoxes_);
    } else {
        // The coordinate pass must not change the area measured in the shape pass.
        dots_->SetMeasuredArea(nullptr);
        // Opaque black is the coordinate target's clear.
        dotFbo_->SetClearColor(Color(0, 0, 0, 255));
        dots_->PrepareRunTexCoord(memory, texCoordSpriteTexture_);
        // With a black coordinate sprite every dot adds black to black: the
        // colours the plane reads stay those of the clear, so the dots are
        // not drawn again.
        const bool drawn = Common::Helper::ToIntSaturated(dots_->GetTexCoordBlendTypes().z) > 0;
        dots_->SetVisible(drawn);
        // A target that holds nothing but that clear already keeps it.
        dotFbo_->SetClearFlag(drawn || !texCoordTargetPlain_);
        texCoordTargetPlain_ = !drawn;
        // Coordinates of (0, 0) everywhere: the plane need not read them.
        visualPlane_->SetShader(texCoordTargetPlain_ ? clearCoordShader_ : shader_);
    }
}

void FBdPlane::PredictSampledBoxes() {
    // Left empty on every early return below, which means no prediction this frame.
    sampledBoxes_.clear();
    // PromiseBroken reports on the box promised in an earlier frame; the failure latches, so
    // prediction stops for good.
    if (visualPlane_->PromiseBroken() && !cullingFailed_) {
        // The plane sampled outside the part drawn: never predict again.
        cullingFailed_ = true;
        Common::MyLog::Warning("FBdPlane: the plane sampled beyond the dots drawn");
    }
    if (!viewer_ || dotTargetsShown_ || cullingFailed_ || !IsVisible() || !visualPlane_->IsVisible()) {
        return;
    }
    // The plane's matrices as its pass will make them: the viewer's view,
    // then this node's and the plane's transforms, by the same calls.
    GameEngine2D::Engine& renderer = Renderer(scene_);
    // The viewer's view is loaded into the GL matrices and viewport here, outside the plane's own
    // pass, so all three are saved and put back whatever the result.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    std::array<double, 4> box{};
    bool known = viewer_->LoadView(renderer);
    if (known) {
        PushOwnTransform(renderer);
        visualPlane_->PushOwnTransform(renderer);
        // The box holds fractions of the target, min x, min y, max x, max y, which can fall
        // outside 0 to 1.
        known = visualPlane_->SampledBox(box);
        renderer.PopTransform();
        renderer.PopTransform();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!known) return;
    // Recorded so a later frame can check the plane kept inside it.
    visualPlane_->Promise(box);

    // The texels the linear filter reaches from there; the repeat wrap
    // carries what crosses a border to the opposite one.
    constexpr double Margin = 2.0;
    // Returns one or two ranges as begin/end pairs. E.g. size 512, from -0.01 to 0.1: lo = -8, hi
    // = 54, giving [0, 54) and [504, 512). lo below 0 and hi above size together span more than
    // size, so that case takes the whole-range branch and the array never needs more than four
    // values.
    const auto pieces = [&](double from, double to, int size, std::array<int, 4>& out) {
        const int lo = static_cast<int>(std::floor(from * size - Margin));
        const int hi = static_cast<int>(std::ceil(to * size + Margin));
        int count = 0;
        if (hi - lo >= size) {
            out[count++] = 0;
            out[count++] = size;
            return count;
        }
        out[count++] = std::max(lo, 0);
        out[count++] = std::min(hi, size);
        if (lo < 0) {
            out[count++] = size + lo;
            out[count++] = size;
        }
        if (hi > size) {
            out[count++] = 0;
            out[count++] = hi - size;
        }
        return count;
    };
    const Point2D size = dotFbo_->Size();
    std::array<int, 4> xs{};
    std::array<int, 4> ys{};
    const int nx = pieces(box[0], box[2], static_cast<int>(size.x), xs);
    const int ny = pieces(box[1], box[3], static_cast<int>(size.y), ys);
    auto& boxes = boxScratch_.input;
    boxes.clear();
    // Every x range is crossed with every y range, giving at most four boxes; empty ones are
    // skipped before DisjointBoxes turns them into sampledBoxes_ using the reusable scratch.
    for (int i = 0; i < nx; i += 2) {
        for (int j = 0; j < ny; j += 2) {
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j]) boxes.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
        }
    }
    DisjointBoxes(boxes, sampledBoxes_, boxScratch_);
}

void FBdPlane::MeasureDrawnArea(std::shared_ptr<DrawnArea> area, bool clip) {
    // Only the plane draws in the pass the visual is shown by. Both its
    // programs give transparent black wherever the shape target does.
    visualPlane_->SetArea(std::move(area));
    // The plane's source is the area the dots drew in the shape target.
    visualPlane_->SetSource(dotArea_, clip);
}

bool FBdPlane::DotsHideNothing() const {
    // Unturned pictures at one depth tie with each other, which the depth
    // test lets through; the back plane comes after them, nearer.
    if (dots_->Rotation().X() != 0.0f || dots_->Rotation().Y() != 0.0f) return false;
    // Depth of the first visible dot; every other visible dot must match it.
    std::optional<float> z;
    for (int i = 0; i < FBdDots::DotCount; ++i) {
        const auto& dot = *dots_->GetDotNode(i);
        if (!dot.IsVisible()) continue;
        if (dot.Rotation().X() != 0.0f || dot.Rotation().Y() != 0.0f || dot.HasIntegerPosition()) return false;
        if (z && dot.Position().Z() != *z) return false;
        z = dot.Position().Z();
    }
    // With no visible dot or no visible back plane, nothing can be hidden.
    if (!backPlane_->IsVisible() || !z) return true;
    // The back plane must also come out behind the dots at their absolute depth (the dots node's z
    // plus the dot's z) and be a flat quad.
    return ScreenMath::DrawnBackToFront(Common::Point3D(0.0f, 0.0f, 0.0f), dots_->Position().Z() + *z,
                                        backPlane_->Rotation(), backPlane_->Position().Z()) &&
           IsFlatQuad(*backPlane_->Mesh());
}

bool FBdPlane::DrawsOneFlatPlane() const {
    // True only when the plane is the one child, has no children of its own and its mesh is a flat
    // quad.
    return ChildCount() == 1 && Child(0) == visualPlane_ && visualPlane_->ChildCount() == 0 &&
           IsFlatQuad(*visualPlane_->Mesh());
}

void FBdPlane::OnShaderUniforms() {
    GameEngine2D::Engine& renderer = Renderer(scene_);
    // Sampler units follow the material slots: shape 0, coordinates 1, pattern 2.
    renderer.SetUniform1i(shapeLocation_, 0);
    renderer.SetUniform1i(texCoordLocation_, 1);
    renderer.SetUniform1i(patternLocation_, 2);
}

void FBdPlane::OnClearCoordShaderUniforms() {
    GameEngine2D::Engine& renderer = Renderer(scene_);
    // The clear program has no coordinate sampler, so unit 1 is not set.
    renderer.SetUniform1i(clearShapeLocation_, 0);
    renderer.SetUniform1i(clearPatternLocation_, 2);
}

void FBdPlane::ApplyBackBlend(BlendPair pair, int32_t alpha) {
    backPlane_->SetAlpha(alpha);
    backPlane_->SetBlendFunction(pair.source, pair.destination);
}

bool FBdPlane::LoadStyleTexture(std::size_t index, const std::string& name) {
    static const char* const folders[] = {"textures//shape//", "textures//texCoord//", "textures//pattern//",
                                          "textures//background//"};
    // Index 0 to 3 picks shape, coordinates, pattern or background; anything else, or a failed
    // load, returns false and leaves the current texture in place.
    if (index > 3) return false;
    const auto t = LoadTexture(folders[index] + name);
    if (!t) return false;
    switch (index) {
        case 0:
            // The previous cached texture is given back before the replacement is stored.
            Release(shapeTexture_);
            shapeTexture_ = t;
            shapeSprite_->SetTexture(t);
            FitSprite(*shapeSprite_);
            break;
        case 1:
            Release(texCoordTexture_);
            texCoordTexture_ = t;
            texCoordSprite_->SetTexture(t);
            FitSprite(*texCoordSprite_);
            break;
        case 2: {
            const auto& tiles = t->GetSurfaces()->GetSurfaces();
            // Called with false on the GL texture of the pattern's first surface, when it has one.
            if (!tiles.empty()) Renderer(scene_).GetFactory()->SetTextureWrap(tiles.front()->GetGlTextureId(), false);
            auto& material = *MaterialOf(*visualPlane_);
            Release(material.GetTexture(2));
            PutTexture(material, t, 2);
            break;
        }
        default: {
            auto& material = *MaterialOf(*backPlane_);
            Release(material.GetTexture(0));
            PutTexture(material, t, 0);
            break;
        }
    }
    return true;
}

}  // namespace Vistrel
