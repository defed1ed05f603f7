#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Input/_common.h"
#include "GameEngine2D/Scene/EmptyNode.h"

namespace GameEngine2D {
class FrameBufferNode;
class GameEngine;
class InputHandler;
class PictureNode;
class SimpleFormNode;
class StaticMeshNode;
class Texture;
}  // namespace GameEngine2D

namespace Vistrel {

class GuiStyleColor;

// The picture under the colour-array editor in position mode: the visual's
// dots as lines from position to destination and the edited entries as dot
// sprites, drawn off-screen on demand. A press picks an entry, a drag and
// release moves it.
class GuiStyleColorHelp : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* NodeName = "guiStyleColorHelper";
    static constexpr float Size = 512.0f;
    static constexpr const char* FboName = "colorHelpFbo";
    static constexpr const char* TextureId = "colorHelpPicTex";
    static constexpr const char* DotTextureFile = "daten//grafiken//dot.png";
    static constexpr const char* DotMeshFile = "daten//modelle//planeC.obj";

    // Needs the application scene (its frame buffers and node factory).
    explicit GuiStyleColorHelp(const Common::Point3D& position);

    // Gives the dot picture back to the texture cache: the dot meshes that
    // show it give back nothing of their own.
    void Dispose(GameEngine2D::GameEngine& engine) override;
    // The first call registers the mouse area with the GUI scene.
    virtual void SetEditor(GuiStyleColor* editor);
    // -1: none.
    virtual void SelectDot(int32_t index);
    virtual std::shared_ptr<GameEngine2D::Texture> GetDotTexture() const { return dotTexture_; }
    virtual std::shared_ptr<GameEngine2D::FrameBufferNode> GetFbo() const { return fbo_; }
    // Rebuilds the picture; only for the dot-plane visual.
    virtual void UpdatePic(const std::vector<Common::Vector3>& positions, const std::string& itemName);

    // The mouse handler (public for the scene's event manager and tests).
    void OnMouseInput(bool inArea, GameEngine2D::EventType kind, const Common::Point2D& mouse);

    int32_t GetSelected() const { return selected_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> GetMarker() const { return marker_; }
    std::shared_ptr<GameEngine2D::PictureNode> GetPicture() const { return picture_; }
    const std::vector<Common::Vector3>& GetPositions() const { return positions_; }
    Common::Point3D GetAreaPosition() const { return areaPosition_; }
    std::shared_ptr<GameEngine2D::InputHandler> GetInputHandler() const { return inputHandler_; }

private:
    void DrawDots(GameEngine2D::GameEngine& engine);
    void SelectAt(const Common::Point2D& p);
    void RenderPicture(GameEngine2D::GameEngine& engine);
    Common::Color DotColour(int32_t index, int32_t alpha) const;

    std::shared_ptr<GameEngine2D::FrameBufferNode> fbo_;
    std::shared_ptr<GameEngine2D::PictureNode> picture_;
    std::shared_ptr<GameEngine2D::SimpleFormNode> helpBack_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> dotMesh_;
    bool rendering_ = false;
    std::shared_ptr<GameEngine2D::Texture> dotTexture_;
    bool dotTextureReleased_ = false;
    std::string itemName_;
    std::vector<Common::Vector3> positions_;
    std::vector<Common::Vector3> dotPositions_;
    std::vector<Common::Vector3> dotDestinations_;
    std::vector<Common::Vector3> dotColours_;
    std::shared_ptr<GameEngine2D::InputHandler> inputHandler_;
    Common::Point3D areaPosition_{0.0f, 0.0f, 0.0f};
    int32_t selected_ = -1;
    std::shared_ptr<GameEngine2D::StaticMeshNode> marker_;
    GuiStyleColor* editor_ = nullptr;
};

}  // namespace Vistrel
