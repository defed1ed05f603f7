#pragma once

#include <memory>
#include <string>

#include "Common/Point2D.h"
#include "GameEngine2D/Scene/EmptyNode.h"

namespace GameEngine2D {
class GameEngine;
class PictureNode;
class Scene;
class Texture;
}  // namespace GameEngine2D

namespace Vistrel {

// The background picture of the screen compositor: one picture scaled to
// cover (fill) or fit the window, aligned left, centre or right and top,
// middle or bottom, changed by a cross-fade of 1020 ms of frame time. A
// picture set during a cross-fade waits and fades in when that one ends.
class ScreenPic : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* DefaultPicture = "textures//background//cBlack.png";

    // Shows the default picture (loaded outside the texture cache) fitted to
    // the renderer's resolution; without it the node shows nothing.
    explicit ScreenPic(GameEngine2D::Scene& scene);

    // A different size refits.
    virtual void SetScreenSize(const Common::Point2D& size);
    virtual void SetFlag(bool flag) { flag_ = flag; }
    virtual void SetFill(bool fill);
    virtual void CycleVAlign();
    virtual void CycleHAlign();
    // Cross-fades to picture; null is ignored.
    virtual void SetPicture(const std::shared_ptr<GameEngine2D::Texture>& picture);
    // A cross-fade still running ends now on the latest picture asked for.
    void FinishFade();
    void Fit();

    // Advances the cross-fade by the scene's frame time.
    void Draw(GameEngine2D::GameEngine& engine) override;

    std::shared_ptr<GameEngine2D::PictureNode> GetCurrent() const { return current_; }
    std::shared_ptr<GameEngine2D::PictureNode> GetPrevious() const { return previous_; }
    std::shared_ptr<GameEngine2D::Texture> GetPending() const { return pending_; }
    bool IsFading() const { return fading_; }
    float GetFade() const { return fade_; }
    bool IsFill() const { return fill_; }
    bool GetFlag() const { return flag_; }
    int GetHAlign() const { return hAlign_; }
    int GetVAlign() const { return vAlign_; }
    Common::Point2D GetScreenSize() const { return screenSize_; }

protected:
    // For twins with another node name and default picture.
    ScreenPic(GameEngine2D::Scene& scene, const std::string& name, const std::string& defaultPicture);
    GameEngine2D::Scene& OwnerScene() const { return scene_; }

private:
    void StartFade(const std::shared_ptr<GameEngine2D::Texture>& picture);
    // The cross-fade at fade; at its end a waiting picture starts its own.
    void ShowFade(float fade);
    void Release(const std::shared_ptr<GameEngine2D::Texture>& texture) const;

    GameEngine2D::Scene& scene_;
    std::shared_ptr<GameEngine2D::PictureNode> current_;
    std::shared_ptr<GameEngine2D::PictureNode> previous_;
    std::shared_ptr<GameEngine2D::Texture> pending_;
    float fade_ = 0.0f;
    bool fading_ = false;
    bool fill_ = true;
    Common::Point2D screenSize_;
    bool flag_ = false;
    int hAlign_ = 1;
    int vAlign_ = 0;
};

}  // namespace Vistrel
