/*
 * Shows one background picture fitted to the window and cross-fades to a new one over several
 * frames. Two picture nodes take part: current_ holds the incoming picture and previous_ the
 * outgoing one. StartFade hands the shown texture to previous_, Draw advances the fade by the
 * engine's frame time, and ShowFade sets both alphas; when the fade ends it starts any picture
 * that arrived meanwhile. Textures left on neither node are deleted through the video factory. If
 * the default picture fails to load no nodes exist, SetPicture ignores new pictures and nothing is
 * drawn.
 */
#include "visualiser/System/ScreenPic.h"

#include "Common/MyLog.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Texture.h"
#include "visualiser/System/ScreenMath.h"

namespace Vistrel {

using Common::Point2D;
using Common::Point3D;

ScreenPic::ScreenPic(GameEngine2D::Scene& scene) : ScreenPic(scene, "screenPic", DefaultPicture) {}

ScreenPic::ScreenPic(GameEngine2D::Scene& scene, const std::string& name, const std::string& defaultPicture)
    : EmptyNode(name, Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f)), scene_(scene) {
    GameEngine2D::Engine& renderer = *scene.GameEngine()->Video();
    screenSize_ = renderer.GetResolution();
    const auto picture = renderer.GetFactory()->CreateCachedTexture(defaultPicture, false);
    if (!picture) {
        Common::MyLog::Warning("Error loading " + defaultPicture);
        return;
    }
    current_ = scene.NodeFactory()->CreatePictureNode(picture, Point3D(0.0f, 0.0f, 0.0f), "");
    Fit();
    // previous_ starts with the same texture as current_, so the first StartFade finds dropped
    // equal to shown and deletes nothing.
    previous_ = scene.NodeFactory()->CreatePictureNode(current_->Texture(), Point3D(0.0f, 0.0f, 0.0f), "");
    previous_->SetVisible(false);
    AddChild(current_, true);
    AddChild(previous_, true);
}

void ScreenPic::SetScreenSize(const Point2D& size) {
    // Exact comparison skips refitting when the size has not changed.
    if (size.x == screenSize_.x && size.y == screenSize_.y) return;
    screenSize_ = size;
    Fit();
}

void ScreenPic::SetFill(bool fill) {
    fill_ = fill;
    Fit();
}

void ScreenPic::CycleVAlign() {
    vAlign_ = ScreenMath::NextAlign(vAlign_);
    Fit();
}

void ScreenPic::CycleHAlign() {
    hAlign_ = ScreenMath::NextAlign(hAlign_);
    Fit();
}

void ScreenPic::Fit() {
    if (!current_) return;
    const Point2D picture = current_->Texture()->GetSize();
    const PictureFit fit = ScreenMath::Fit(screenSize_, picture, fill_, hAlign_, vAlign_);
    // One scale on all axes keeps the picture's proportions.
    current_->SetScale(Point3D(fit.scale, fit.scale, fit.scale));
    current_->SetPosition(Point3D(fit.x, fit.y, 0.0f));
}

void ScreenPic::Release(const std::shared_ptr<GameEngine2D::Texture>& texture) const {
    if (texture) scene_.GameEngine()->Video()->GetFactory()->DeleteTexture(texture);
}

void ScreenPic::SetPicture(const std::shared_ptr<GameEngine2D::Texture>& picture) {
    if (!picture || !current_) return;
    if (fading_) {
        // Shown when the running cross-fade ends; a later one replaces it.
        if (pending_ && pending_ != picture) Release(pending_);
        pending_ = picture;
        return;
    }
    StartFade(picture);
}

void ScreenPic::StartFade(const std::shared_ptr<GameEngine2D::Texture>& picture) {
    const auto shown = current_->Texture();
    const auto dropped = previous_->Texture();
    // The outgoing picture keeps the placement it had, while current_ is refitted to the new
    // picture's size below.
    previous_->SetTexture(shown);
    previous_->SetScale(current_->Scale());
    previous_->SetPosition(current_->Position());
    previous_->SetRotation(current_->Rotation());
    // A texture is deleted only when no node still shows it and it is not the incoming picture.
    if (dropped != shown && dropped != picture) Release(dropped);
    current_->SetTexture(picture);
    Fit();
    current_->SetVisible(false);
    previous_->SetVisible(true);
    fade_ = 0.0f;
    fading_ = true;
}

void ScreenPic::FinishFade() {
    // A picture waiting for the fade gets its own fade, ended as well.
    while (fading_ && current_) ShowFade(ScreenMath::FadeEnd);
}

void ScreenPic::Draw(GameEngine2D::GameEngine&) {
    if (!fading_ || !current_) return;
    // At 16 ms per frame the fade takes 64 frames.
    ShowFade(ScreenMath::AdvanceFade(fade_, scene_.AnimationManager()->FrameTime()));
}

void ScreenPic::ShowFade(float fade) {
    fade_ = fade;
    current_->SetAlpha(ScreenMath::IncomingAlpha(fade_));
    previous_->SetAlpha(ScreenMath::OutgoingAlpha(fade_));
    // Exact comparison holds because AdvanceFade clamps to FadeEnd and FinishFade passes FadeEnd
    // itself.
    if (fade_ != ScreenMath::FadeEnd) return;
    fading_ = false;
    if (pending_) {
        // pending_ is empty before StartFade runs, so a picture set during the new fade becomes
        // the next pending one.
        const auto next = std::move(pending_);
        pending_.reset();
        StartFade(next);
    }
}

}  // namespace Vistrel
