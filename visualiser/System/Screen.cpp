#include <cstdlib>
#include "visualiser/System/Screen.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/System/DrawnArea.h"
#include "visualiser/System/ScreenMath.h"
#include "visualiser/System/ScreenPic.h"
#include "visualiser/Visuals/FBdPlane.h"
#include "visualiser/Visuals/VisualMath.h"

namespace Vistrel {

using Common::Color;
using Common::MyLog;
using Common::Point2D;
using Common::Point3D;
using GameEngine2D::StaticMeshNode;
using GameEngine2D::Texture;

namespace {

const char* const PlaneC = "daten//modelle//planeC.obj";
const char* const PlaneCE = "daten//modelle//planeCE.obj";
const char* const Backgrounds = "textures//background//";

std::shared_ptr<GameEngine2D::Surface> Target(const GameEngine2D::FrameBufferNode& fbo, std::size_t index) {
    return fbo.Fbo()->colorTextures->GetSurfaces().at(index);
}

void ShowTexture(StaticMeshNode& node, std::shared_ptr<Texture> texture) {
    node.Mesh()->GetMaterial()->SetTexture(std::move(texture), 0);
}

}  // namespace

Screen::Screen(GameEngine2D::Scene& scene, const std::shared_ptr<GameEngine2D::Node>& visual,
               std::function<bool()> isRecording)
    : EmptyNode("screeny", Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f)),
      scene_(scene),
      isRecording_(std::move(isRecording)) {
    if (!visual) throw Common::IllegalArgument("visual is null");
    GameEngine2D::Engine& renderer = *scene.GameEngine()->Video();
    GameEngine2D::Factory& factory = *renderer.GetFactory();
    GameEngine2D::NodeFactory& nodes = *scene.NodeFactory();

    // Never shown, but start-up needs it.
    const auto logo = LoadTexture(LogoFile);
    if (!logo) throw Common::Error("texture is null");
    factory.DeleteTexture(logo);

    MyLog::Info("Screen, Init ScreenPic");
    screenPic_ = std::make_shared<ScreenPic>(scene);

    screenSize_ = renderer.GetResolution();
    const float W = screenSize_.x;
    const float H = screenSize_.y;
    basePosition_ = Point3D(W / 2.0f, H / 2.0f, 0.0f);
    baseRotation_ = Point3D(0.0f, 180.0f, 180.0f);
    baseScale_ = Point3D(W / 2.0f, H / 2.0f, 1.0f);
    screenPic_->SetScreenSize(screenSize_);

    picturePlane_ = Plane(PlaneCE, Point3D(0.0f, 0.0f, 0.0f));
    if (auto picture = LoadTexture(Backgrounds + GetTextureName(1))) ShowTexture(*picturePlane_, picture);

    visualFbo_ = scene.CreateFBO("fboScreenNode", screenSize_, 1);
    visualFbo_->SetClearFlag(true);
    visualFbo_->SetClearColor(Color(0, 0, 0, 0));
    visualFbo_->SetOnBeforeRender([this](int i) { OnBeforeFboVisualUpdate(i); });

    camera3D_ = nodes.CreateCamera("scene3DCam", Point3D(0.0f, 0.0f, 100.0f), Point3D(0.0f, 0.0f, 0.0f), false);
    camera3D_->SetViewport(screenSize_);
    visualFbo_->SetSize(screenSize_);
    visualFbo_->Root(0)->AddChild(camera3D_, true);
    visualFbo_->Root(0)->AddChild(visual, true);

    visualTexture_ = factory.CreateTextureFromSurface(Target(*visualFbo_, 0), "screenTexVisual");
    // Outside where the visual drew, its target is transparent: the planes
    // showing it draw only over that part.
    visualArea_ = std::make_shared<DrawnArea>();
    if (auto plane = std::dynamic_pointer_cast<FBdPlane>(visual)) {
        // One flat plane hides nothing: the pass needs no depth test. Alone
        // on the cleared target, it is drawn only where the dots reach.
        const bool alone = plane->DrawsOneFlatPlane();
        plane->MeasureDrawnArea(visualArea_, alone);
        visualFbo_->SetDepthTested(!alone);
        // Drawn right after the 3D camera, in this pass alone.
        plane->SetViewer(camera3D_);
    }
    visualPlane_ = TargetPlane(Point3D(0.0f, 0.0f, 10.0f), visualArea_);
    ShowTexture(*visualPlane_, visualTexture_);

    wischFbo_ = scene.CreateFBO("fboWisch1Node", screenSize_, 2);
    wischFbo_->SetSize(screenSize_);
    wischFbo_->SetClearFlag(true);
    wischFbo_->SetClearColor(Color(0, 0, 0, 0));
    wischFbo_->SetOnBeforeRender([this](int i) { OnBeforeFboWischUpdate(i); });

    // Each smear plane is the first drawn after its target's clear, in the
    // smear pass and in the composition alike.
    wischTexture1_ = factory.CreateTextureFromSurface(Target(*wischFbo_, 0), "screenTexWisch1");
    auto wisch1 = TargetPlane(Point3D(0.0f, 0.0f, 5.0f), nullptr);
    wisch1->SetDrawsOnClearedTarget(true);
    wischPlane1_ = wisch1;
    smearPlanes_[0] = wisch1;
    ShowTexture(*wischPlane1_, wischTexture1_);
    wischTexture2_ = factory.CreateTextureFromSurface(Target(*wischFbo_, 1), "screenTexWisch2");
    auto wisch2 = TargetPlane(Point3D(0.0f, 0.0f, 0.0f), nullptr);
    wisch2->SetDrawsOnClearedTarget(true);
    wischPlane2_ = wisch2;
    smearPlanes_[1] = wisch2;
    ShowTexture(*wischPlane2_, wischTexture2_);

    wischFbo_->Root(0)->AddChild(wischPlane2_, true);
    wischFbo_->Root(0)->AddChild(visualPlane_, true);
    wischFbo_->Root(1)->AddChild(wischPlane1_, true);
    wischFbo_->Root(1)->AddChild(visualPlane_, true);
    const bool smearsFlat = IsFlatQuad(*wischPlane1_->Mesh()) && IsFlatQuad(*wischPlane2_->Mesh());
    smearPlanesFlat_ = smearsFlat && IsFlatQuad(*visualPlane_->Mesh());

    wischModFbo_ = scene.CreateFBO("fboWischModNode", screenSize_, 1);
    wischModFbo_->SetSize(screenSize_);
    wischModFbo_->SetClearFlag(true);
    wischModFbo_->SetClearColor(Color(0, 0, 0, 0));
    wischModFbo_->SetOnBeforeRender([this](int i) { OnBeforeFboWischModUpdate(i); });
    wischModFbo_->Root(0)->AddChild(wischPlane1_, true);
    wischModFbo_->Root(0)->AddChild(wischPlane2_, true);
    wischModFbo_->Root(0)->AddChild(picturePlane_, true);
    // The smear, then the picture five units nearer, both placed and turned
    // alike: nothing in this pass can fail the depth test.
    wischModFbo_->SetDepthTested(!(smearsFlat && IsFlatQuad(*picturePlane_->Mesh())));

    wischModTexture_ = factory.CreateTextureFromSurface(Target(*wischModFbo_, 0), "screenTexWischModded");
    wischModPlane_ = TargetPlane(Point3D(0.0f, 0.0f, 5.0f), nullptr);
    ShowTexture(*wischModPlane_, wischModTexture_);

    camera2D_ = nodes.CreateCamera("screen2DCam", Point3D(0.0f, 0.0f, 50.0f), Point3D(0.0f, 0.0f, 0.0f), true);
    camera2D_->SetViewport(screenSize_);

    MyLog::Info("Screen, Adding Childs");
    scaleNode_ = nodes.CreateEmptyNode("scaleScreen", Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f));
    AddChild(camera2D_, true);
    AddChild(scaleNode_, true);
    scaleNode_->AddChild(screenPic_, true);
    scaleNode_->AddChild(wischModPlane_, true);
    scaleNode_->AddChild(visualPlane_, true);

    MyLog::Info("Screen, Create StyleConnector");
    styleConnector_ = MakeStyleConnector();
    MyLog::Info("Screen, End Constructor");
}

Screen::~Screen() {
    // The frame buffers live in the scene: no callbacks into a screen that is gone.
    for (const auto& fbo : {visualFbo_, wischFbo_, wischModFbo_}) {
        if (fbo) fbo->SetOnBeforeRender(nullptr);
    }
}

std::shared_ptr<StaticMeshNode> Screen::Plane(const std::string& file, const Point3D& offset) {
    const auto made = scene_.NodeFactory()->CreateStaticMeshsNode(file, Point3D(0.0f, 0.0f, 0.0f));
    if (made.empty()) throw Common::Error("no mesh in " + file);
    PlaceBase(*made.front(), offset);
    return made.front();
}

std::shared_ptr<ClippedMeshNode> Screen::TargetPlane(const Point3D& offset, std::shared_ptr<const DrawnArea> area) {
    // Drawn whole where no area is known; texel for pixel whenever it lands so.
    const auto made = Plane(PlaneC, Point3D(0.0f, 0.0f, 0.0f));
    auto plane = std::make_shared<ClippedMeshNode>(made->Name(), made->Mesh(), std::move(area));
    PlaceBase(*plane, offset);
    return plane;
}

void Screen::PlaceBase(GameEngine2D::Node& node, const Point3D& offset) const {
    node.SetPosition(basePosition_.Add(offset));
    node.SetRotation(baseRotation_);
    node.SetScale(baseScale_);
}

std::shared_ptr<Texture> Screen::GetTexture(int i) const {
    switch (i) {
        case 0:
            return visualTexture_;
        case 1:
            return wischTexture1_;
        case 2:
            return wischTexture2_;
        default:
            return nullptr;
    }
}

void Screen::Blend(GameEngine2D::Node& node, const Common::Vector3& v) {
    // Stored blend values were checked when set; alpha blending otherwise.
    Blend(node, VisualMath::ToBlendPair(v).value_or(BlendPair{6, 7}));
}

void Screen::Blend(GameEngine2D::Node& node, BlendPair pair) {
    // A node makes a new blend object each time it is given one: only
    // changes are handed on, so a steady frame allocates nothing.
    const auto known = blends_.find(&node);
    if (known != blends_.end() && known->second.source == pair.source &&
        known->second.destination == pair.destination) {
        return;
    }
    node.SetBlendFunction(pair.source, pair.destination);
    blends_[&node] = pair;
}

void Screen::OnVideoScaleChanged(Point2D s) {
    camera2D_->SetViewport(s);
    scaleNode_->SetScale(ScreenMath::VideoScale(s, screenSize_));
}

std::shared_ptr<Texture> Screen::LoadTexture(const std::string& path) {
    auto texture = scene_.GameEngine()->Video()->GetFactory()->CreateCachedTexture(path, true);
    if (!texture) MyLog::Warning("Error loading " + path);
    return texture;
}

std::shared_ptr<Texture> Screen::LoadTextureUncached(const std::string& path) {
    auto texture = scene_.GameEngine()->Video()->GetFactory()->CreateTextureFromFile(path);
    if (!texture) MyLog::Warning("Error loading " + path);
    return texture;
}

void Screen::OnBeforeFboVisualUpdate(int) {
    wischToggle_ = !wischToggle_;
    // The target is cleared for this pass: what it shows is drawn anew.
    visualArea_->Clear();
    if (isRecording_ && isRecording_()) MyLog::Info("Screen.OnBeforeFboVisualUpdate");
}

void Screen::OnBeforeFboWischUpdate(int index) {
    // Before the first target's pass no frame buffer is bound: the clear
    // disturbs no other pass.
    if (index == 0 && smearClearPending_) {
        smearClearPending_ = false;
        GameEngine2D::Engine& renderer = *scene_.GameEngine()->Video();
        const auto fbo = wischFbo_->Fbo();
        for (int i = 0; i < wischFbo_->TargetCount(); ++i) {
            renderer.BeginFbo(fbo, true, wischFbo_->Size(), Color(0, 0, 0, 0), i);
        }
        renderer.EndFbo(fbo);
    }
    // Only the composition may leave its copy to the window.
    for (const auto& plane : smearPlanes_) plane->SetStandsInForCopy(false);
    const bool active = ScreenMath::SmearTargetActive(index, wischToggle_);
    wischFbo_->SetActive(active);
    if (!active) return;
    // Target 0 draws the picture of target 1, and the other way round.
    StaticMeshNode& old = index == 0 ? *wischPlane2_ : *wischPlane1_;
    old.SetAlpha(ScreenMath::AlphaOf(GetWischVis().y));
    const SmearFactors factors = ScreenMath::Smear(scene_.AnimationManager()->FrameTime(), GetWischPosition());
    const SmearTransform t = ScreenMath::SmearStep(basePosition_, baseRotation_, baseScale_, GetWischPosition(),
                                                   GetWischRotate(), GetWischScale(), factors);
    old.SetRotation(t.rotation);
    old.SetScale(t.scale);
    old.SetPosition(t.position);
    Blend(old, GetWischBlend());
    Blend(*visualPlane_, GetVisualBlend());
    visualPlane_->SetAlpha(ScreenMath::AlphaOf(GetVisualVis().y));
    // The old picture, then the visual over it: while both face the viewer
    // in that order, the depth test rejects nothing and is left out.
    wischFbo_->SetDepthTested(!(smearPlanesFlat_ && ScreenMath::DrawnBackToFront(old.Rotation(), old.Position().Z(),
                                                                                 visualPlane_->Rotation(),
                                                                                 visualPlane_->Position().Z())));
}

void Screen::OnBeforeFboWischModUpdate(int) {
    StaticMeshNode& current = wischToggle_ ? *wischPlane1_ : *wischPlane2_;
    StaticMeshNode& other = wischToggle_ ? *wischPlane2_ : *wischPlane1_;
    other.SetVisible(false);
    current.SetAlpha(ScreenMath::AlphaOf(GetWischVis().x));
    PlaceBase(current, Point3D(0.0f, 0.0f, 5.0f));
    Blend(current, BlendPair{1, 1});
    PlaceBase(*picturePlane_, Point3D(0.0f, 0.0f, 10.0f));
    Blend(*picturePlane_, GetWischPicBlend());
    picturePlane_->SetAlpha(Common::Helper::ToIntSaturated(GetWischPicBlend().z));
    // A picture of alpha 0 everywhere (the default one) blended so that it
    // keeps the target would change no pixel: its full-window draw is left out.
    if (PictureBlendsToNothing()) picturePlane_->SetVisible(false);
    // The composition is read only by the window and the video frame; while
    // recording, a frame that is neither shown nor saved does not need it
    // (the next one that is composes it afresh).
    GameEngine2D::GameEngine& engine = *scene_.GameEngine();
    wischModFbo_->SetActive(engine.SavesFrame() || !engine.Video()->IsWindowDiscarded());
    // With the smear alone in the pass, the composition is at most a copy of
    // its picture: then the pass draws nothing, not even its clear, and the
    // planes that show the composition show that picture itself.
    ClippedMeshNode& smear = *smearPlanes_[wischToggle_ ? 0 : 1];
    bool alone = smear.IsVisible() && !wischModFbo_->DepthTested();
    const GameEngine2D::Node& root = *wischModFbo_->Root(0);
    for (int i = 0; i < root.ChildCount(); ++i) {
        if (root.Child(i).get() != &smear && root.Child(i)->IsVisible()) alone = false;
    }
    smear.SetStandsInForCopy(alone);
    wischModFbo_->SetClearFlag(!alone);
}

bool Screen::PictureBlendsToNothing() const {
    if (picturePlane_->Shader()) return false;
    const auto& textures = picturePlane_->Mesh()->GetMaterial()->GetTextures();
    const auto picture = textures.empty() ? nullptr : textures.front();
    if (!picture || !picture->GetSurfaces() || !picture->GetSurfaces()->IsTransparent()) return false;
    return VisualMath::ZeroAlphaKeepsTarget(VisualMath::ToBlendPair(GetWischPicBlend()).value_or(BlendPair{6, 7}));
}

void Screen::Draw(GameEngine2D::GameEngine&) {
    // After the composition: what it left to the window is the smear's own picture.
    const ClippedMeshNode& smear = *smearPlanes_[wischToggle_ ? 0 : 1];
    ShowTexture(*wischModPlane_, smear.StoodIn() ? smear.Mesh()->GetMaterial()->GetTexture(0) : wischModTexture_);
    visualPlane_->SetAlpha(ScreenMath::AlphaOf(GetVisualVis().x));
    Blend(*visualPlane_, BlendPair{6, 7});
}

void Screen::Dispose(GameEngine2D::GameEngine& engine) {
    if (pictureReleased_) return;
    pictureReleased_ = true;
    const auto& textures = picturePlane_->Mesh()->GetMaterial()->GetTextures();
    const auto picture = textures.empty() ? nullptr : textures.front();
    GameEngine2D::Factory& factory = *engine.Video()->GetFactory();
    if (picture && picture == uncachedPicture_) {
        factory.DeleteSurfaces(picture->GetSurfaces());
    } else {
        factory.DeleteTexture(picture);
    }
}

bool Screen::LoadStyleTexture(std::size_t index, const std::string& name) {
    if (index == 0) {
        const auto picture = LoadTexture(Backgrounds + name);
        if (!picture) return false;
        screenPic_->SetPicture(picture);
        return true;
    }
    if (index != 1) return false;
    const auto picture = LoadTextureUncached(Backgrounds + name);
    if (!picture) return false;
    GameEngine2D::Factory& factory = *scene_.GameEngine()->Video()->GetFactory();
    const auto material = picturePlane_->Mesh()->GetMaterial();
    const auto replaced = material->GetTexture(0);
    material->SetTexture(picture, 0);
    if (replaced && replaced == uncachedPicture_) {
        factory.DeleteSurfaces(replaced->GetSurfaces());
    } else {
        factory.DeleteTexture(replaced);
    }
    uncachedPicture_ = picture;
    return true;
}

}  // namespace Vistrel
