#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/System/ScreenStyle.h"
#include "visualiser/Visuals/VisualMath.h"

namespace GameEngine2D {
class Camera;
class FrameBufferNode;
class GameEngine;
class Scene;
class StaticMeshNode;
class Texture;
}  // namespace GameEngine2D

namespace Vistrel {

class ClippedMeshNode;
class DrawnArea;

class ScreenPic;

// What the window shows: the background picture, a video-feedback smear of
// the visual and the visual itself. Three window-sized frame buffers render
// every frame after the visual's: "fboScreenNode" (the visual through a 3D
// camera), "fboWisch1Node" (one of two ping-pong targets per frame draws
// the other's picture moved, turned, scaled and faded, with the visual on
// top) and "fboWischModNode" (the newest smear with its display alpha and
// the picture plane). Its style items all live in "Standard".
class Screen : public GameEngine2D::EmptyNode, public IStyleable, public ScreenStyle {
public:
    static constexpr const char* LogoFile = "daten//grafiken//logo.png";

    // Builds on scene (frame buffers, node factory, clock) at the renderer's
    // resolution and puts visual into the visual pass. isRecording tells
    // whether the application scene records (empty: never). The scene
    // subscribes OnVideoScaleChanged to its video-scale event. A missing
    // logo picture raises "texture is null" after "Error loading " + path;
    // a missing mesh raises the loader's error.
    Screen(GameEngine2D::Scene& scene, const std::shared_ptr<GameEngine2D::Node>& visual,
           std::function<bool()> isRecording);
    ~Screen() override;

    // The content follows a picture of size s (window or video frame).
    virtual void OnVideoScaleChanged(Common::Point2D s);
    virtual std::shared_ptr<ScreenPic> GetScreenPic() const { return screenPic_; }
    virtual std::shared_ptr<GameEngine2D::StaticMeshNode> GetVisualPlane() const { return visualPlane_; }
    // 0 the visual pass, 1 and 2 the smear targets, otherwise null.
    virtual std::shared_ptr<GameEngine2D::Texture> GetTexture(int i) const;
    VT_ObjectID GetObjectId() const override { return VT_ObjectID::Screen; }
    std::shared_ptr<StyleConnector> GetStyleConnector() const override { return styleConnector_; }
    void OnStyleChanged() override {}
    std::string GetName() const override { return Name(); }
    // The base transform of the smear passes from the next frame on.
    virtual void SetBasePosition(const Common::Point3D& p) { basePosition_ = p; }
    virtual void SetBaseScale(const Common::Point3D& s) { baseScale_ = s; }
    virtual void SetBaseRotation(const Common::Point3D& r) { baseRotation_ = r; }

    // Through the texture cache / outside it; null after the warning
    // "Error loading " + path.
    std::shared_ptr<GameEngine2D::Texture> LoadTexture(const std::string& path);
    std::shared_ptr<GameEngine2D::Texture> LoadTextureUncached(const std::string& path);
    void OnBeforeFboVisualUpdate(int index);
    void OnBeforeFboWischUpdate(int index);
    void OnBeforeFboWischModUpdate(int index);
    // Both smear targets are cleared to transparent black, as at start-up,
    // before the next smear pass draws: the smear forgets every earlier
    // frame.
    void ClearSmear() { smearClearPending_ = true; }

    // The visual's alpha on screen, and the composition's picture; draws
    // nothing itself.
    void Draw(GameEngine2D::GameEngine& engine) override;
    // Gives the picture plane's picture back: the mesh node that shows it
    // gives back nothing of its own.
    void Dispose(GameEngine2D::GameEngine& engine) override;

    std::shared_ptr<GameEngine2D::FrameBufferNode> GetVisualFbo() const { return visualFbo_; }
    std::shared_ptr<GameEngine2D::FrameBufferNode> GetWischFbo() const { return wischFbo_; }
    std::shared_ptr<GameEngine2D::FrameBufferNode> GetWischModFbo() const { return wischModFbo_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> GetWischPlane(int i) const { return i == 1 ? wischPlane1_ : wischPlane2_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> GetWischModPlane() const { return wischModPlane_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> GetPicturePlane() const { return picturePlane_; }
    std::shared_ptr<GameEngine2D::EmptyNode> GetScaleNode() const { return scaleNode_; }
    std::shared_ptr<GameEngine2D::Camera> GetCamera2D() const { return camera2D_; }
    std::shared_ptr<GameEngine2D::Camera> GetCamera3D() const { return camera3D_; }
    Common::Point2D GetScreenSize() const { return screenSize_; }
    bool GetWischToggle() const { return wischToggle_; }

protected:
    bool LoadStyleTexture(std::size_t index, const std::string& name) override;

private:
    std::shared_ptr<GameEngine2D::StaticMeshNode> Plane(const std::string& file, const Common::Point3D& position);
    // A plane showing a window-sized target.
    std::shared_ptr<ClippedMeshNode> TargetPlane(const Common::Point3D& offset, std::shared_ptr<const DrawnArea> area);
    void PlaceBase(GameEngine2D::Node& node, const Common::Point3D& offset) const;
    void Blend(GameEngine2D::Node& node, const Common::Vector3& v);
    void Blend(GameEngine2D::Node& node, BlendPair pair);
    bool PictureBlendsToNothing() const;

    GameEngine2D::Scene& scene_;
    std::function<bool()> isRecording_;
    std::shared_ptr<StyleConnector> styleConnector_;
    Common::Point2D screenSize_;
    std::shared_ptr<GameEngine2D::FrameBufferNode> visualFbo_;
    std::shared_ptr<GameEngine2D::FrameBufferNode> wischFbo_;
    std::shared_ptr<GameEngine2D::Texture> visualTexture_;
    std::shared_ptr<GameEngine2D::Texture> wischTexture1_;
    std::shared_ptr<GameEngine2D::Texture> wischTexture2_;
    std::shared_ptr<GameEngine2D::Texture> wischModTexture_;
    std::shared_ptr<GameEngine2D::FrameBufferNode> wischModFbo_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> picturePlane_;
    bool wischToggle_ = false;
    bool smearClearPending_ = false;
    // Every plane of the smear pass is one flat quad.
    bool smearPlanesFlat_ = false;
    std::shared_ptr<DrawnArea> visualArea_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> visualPlane_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> wischPlane1_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> wischPlane2_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> wischModPlane_;
    // The smear planes again, as the planes they are: 1, then 2.
    std::shared_ptr<ClippedMeshNode> smearPlanes_[2];
    Common::Point3D basePosition_{0.0f, 0.0f, 0.0f};
    Common::Point3D baseRotation_{0.0f, 180.0f, 180.0f};
    Common::Point3D baseScale_{1.0f, 1.0f, 1.0f};
    std::shared_ptr<GameEngine2D::Camera> camera2D_;
    std::shared_ptr<GameEngine2D::Camera> camera3D_;
    std::shared_ptr<ScreenPic> screenPic_;
    std::shared_ptr<GameEngine2D::EmptyNode> scaleNode_;
    // The picture plane's picture when it was loaded outside the cache.
    std::shared_ptr<GameEngine2D::Texture> uncachedPicture_;
    bool pictureReleased_ = false;
    // The blend last given to each plane.
    std::unordered_map<const GameEngine2D::Node*, BlendPair> blends_;
};

}  // namespace Vistrel
