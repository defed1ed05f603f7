#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Widgets/_common.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/GuiStyleColorMath.h"

namespace GameEngine2D {
class Font;
class Frame;
class NumberEdit;
class NumbersEdit;
class Label;
class Node;
class Scene;
class SimpleFormNode;
class TextEdit;
class TextNode;
class ValueBar;
}  // namespace GameEngine2D

namespace Vistrel {

class GuiStyleColorHelp;

// Edits one Vector3 array of a style entry by entry: colours with three bars
// and a factor, positions with a number field, two generators and the dot
// picker. Every change goes back at once through the registered callback.
class GuiStyleColor : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* NodeName = "guiStyleColor";
    static constexpr float Width = 300.0f;
    static constexpr float Height = 150.0f;

    // path (group name, item name) as handed in; values already multiplied
    // by their factors; positions the spreading positions, in entry order.
    using ValuesChanged = std::function<void(const std::vector<std::string>& path,
                                             const std::vector<Common::Vector3>& values,
                                             const std::vector<float>& positions)>;

    // The name is not used: the node is always "guiStyleColor". The scene is
    // expected to be the GUI (its message line shows input errors).
    GuiStyleColor(const std::string& name, const Common::Point3D& position, GameEngine2D::Scene* scene,
                  std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
                  GameEngine2D::WidgetNodeFactory createNode, std::shared_ptr<GameEngine2D::Font> infoFont = nullptr);

    // number counts from 1 and is clamped to 1..count.
    virtual void SelectIndex(int number);
    virtual void SetOnValuesChanged(ValuesChanged callback);
    // Sets the current entry and sends.
    virtual void SetCurrentVector(const Common::Vector3& value, bool updateField);
    // Loads a Vector3 item (log "GuiStyleColor.SetValues"); the caller then
    // shows the editor. Throws Common::IllegalArgument for a missing
    // connect point or item, or an item that holds no Vector3 values.
    virtual void SetValues(const std::vector<std::string>& path, StyleConnectDataPtr connectData,
                           StyleDataItemPtr item, const Common::Point3D& extent);
    virtual std::shared_ptr<GuiStyleColorHelp> GetColorHelp() const { return colourHelp_; }

    // Shows the frame of the current mode with the node.
    void SetVisible(bool value) override;

    // State, for the callers and the tests.
    bool IsColour() const { return isColour_; }
    const std::vector<VecData>& GetEntries() const { return entries_; }
    // The number in "neArrayID" minus 1; -1 when it cannot be read.
    int32_t GetCurrentIndex() const;
    const std::vector<std::string>& GetPath() const { return path_; }
    StyleConnectDataPtr GetConnectData() const { return connectData_; }
    StyleDataItemPtr GetItem() const { return item_; }
    float GetLineHeight() const { return lineHeight_; }

    std::shared_ptr<GameEngine2D::Frame> GetFrameArray() const { return frameArray_; }
    std::shared_ptr<GameEngine2D::Frame> GetFrameCol() const { return frameCol_; }
    std::shared_ptr<GameEngine2D::Frame> GetFramePos() const { return framePos_; }

private:
    void BuildFrameArray(float lh);
    void BuildFrameCol(float lh);
    void BuildFramePos(float lh);
    void ShowEntry(int32_t index);
    void SetValuesToStyle();
    void UpdateHelperPicture();
    void ShowCount();
    void ShowError(const std::string& text);
    VecData* CurrentEntry();

    void OnPrevious();
    void OnNext();
    void OnArrayIdChanged(GameEngine2D::TextEdit* field);
    void OnBarChanged();
    void OnFactorChanged();
    void OnSpreadingChanged();
    void OnPositionChanged();
    void OnAddEntry();
    void OnDeleteEntry();
    void OnResize();
    void OnRandomAll();
    void OnCircle();
    void OnOk();
    void RefreshPositionField();

    GameEngine2D::Scene* scene_;
    float lineHeight_;
    std::shared_ptr<GameEngine2D::Frame> frameArray_;
    std::shared_ptr<GameEngine2D::Frame> frameCol_;
    std::shared_ptr<GameEngine2D::Frame> framePos_;
    std::shared_ptr<GameEngine2D::NumberEdit> arrayIdEdit_;
    std::shared_ptr<GameEngine2D::Label> arrayMaxLabel_;
    std::shared_ptr<GameEngine2D::NumberEdit> resizeEdit_;
    std::shared_ptr<GameEngine2D::NumberEdit> spreadingEdit_;
    std::shared_ptr<GameEngine2D::ValueBar> redBar_;
    std::shared_ptr<GameEngine2D::ValueBar> greenBar_;
    std::shared_ptr<GameEngine2D::ValueBar> blueBar_;
    std::shared_ptr<GameEngine2D::NumberEdit> factorEdit_;
    std::vector<std::string> path_;
    std::shared_ptr<GameEngine2D::SimpleFormNode> colourRect_;
    ValuesChanged onValuesChanged_;
    bool isColour_ = true;
    std::shared_ptr<GameEngine2D::TextNode> positionInfo_;
    std::shared_ptr<GameEngine2D::NumbersEdit> positionEdit_;
    std::shared_ptr<GameEngine2D::NumbersEdit> randomEdit_;
    std::shared_ptr<GameEngine2D::NumbersEdit> circleEdit_;
    StyleConnectDataPtr connectData_;
    StyleDataItemPtr item_;
    std::vector<VecData> entries_{VecData()};
    Common::Point3D extent_{100.0f, 100.0f, 0.0f};
    std::shared_ptr<GuiStyleColorHelp> colourHelp_;
};

}  // namespace Vistrel
