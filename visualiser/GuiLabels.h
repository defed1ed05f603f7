#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Widgets/_common.h"
#include "visualiser/GuiLabelsMath.h"

namespace GameEngine2D {
class Button;
class ColorEdit;
class Font;
class Frame;
class Label;
class NumberEdit;
class NumbersEdit;
class TextEdit;
}  // namespace GameEngine2D

namespace Vistrel {

class DataLabels;
class GUI;
class LabelBase;

// The control-panel window in which the timed labels of the record session
// are laid out: stepping through them, four presets, delete, position,
// fades, text, font, colour, picture and style name, snapping to the
// picture's edges and a preview on the label overlay. Edits change the
// labels directly; only "OK" saves the session.
class GuiLabels : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* NodeName = "guiLabels";
    static constexpr const char* FrameName = "frameLabels";

    // Builds the frame "frameLabels" (310 x 200 at the node's origin) with
    // the panel's font and widget-node factory. The editor starts without
    // labels; the owner hides it.
    GuiLabels(GUI* gui, std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
              GameEngine2D::WidgetNodeFactory createNode,
              const Common::Point3D& position = Common::Point3D(141.0f, 0.0f, 0.0f));
    ~GuiLabels() override;

    // Shows or hides the frame with the node.
    void SetVisible(bool value) override;

    // Takes the session's labels (not owned; they must outlive the editor or
    // the next call), selects the first and previews them all. Null counts
    // as an empty list.
    virtual void SetValues(DataLabels* labels);
    // Selects a label, clamped to the list (-1 when it is empty), and fills
    // the fields without firing their change events.
    virtual void SetCurrentLabel(int32_t index);
    // Rebuilds the overlay's nodes from all labels; errors become a red
    // message.
    virtual void Refresh();

    int32_t GetCurrentLabel() const { return current_; }
    DataLabels* GetLabels() const { return labels_; }
    std::shared_ptr<GameEngine2D::Frame> GetFrame() const { return frame_; }
    float GetSnapMargin() const { return snapMargin_; }

private:
    void BuildControls(float lineHeight);
    // The selected label, or null.
    std::shared_ptr<LabelBase> Current() const;
    int32_t Count() const;
    void ShowRows(int kind);
    void FillFields();

    void Step(int32_t delta);
    void AddPreset(GuiLabelsMath::Preset preset);
    void DeleteLabel();
    void Snap(GuiLabelsMath::SnapEdge edge);
    void ApplyTiming(const GuiLabelsMath::Timing& timing);
    void BeforeSongStart();
    void AfterSongEnd();
    void OnOk();

    void OnPositionChanged();
    void OnFadeInChanged();
    void OnFadeOutChanged();
    void OnTextChanged();
    void OnFontChanged();
    void OnFontSizeChanged();
    void OnColorChanged(const Common::Vector3& colour);
    void OnPicFileChanged();
    void OnStyleNameChanged();

    void ShowError(const std::string& text);

    GUI* gui_;
    DataLabels* labels_ = nullptr;
    int32_t current_ = -1;
    float snapMargin_ = GuiLabelsMath::SnapMargin;
    std::shared_ptr<GameEngine2D::Frame> frame_;
    std::shared_ptr<GameEngine2D::Label> labelInfo_;
    std::shared_ptr<GameEngine2D::NumbersEdit> positionEdit_;
    std::shared_ptr<GameEngine2D::NumbersEdit> fadeInEdit_;
    std::shared_ptr<GameEngine2D::NumbersEdit> fadeOutEdit_;
    std::shared_ptr<GameEngine2D::ColorEdit> colorEdit_;
    std::shared_ptr<GameEngine2D::TextEdit> textEdit_;
    std::shared_ptr<GameEngine2D::TextEdit> fontEdit_;
    std::shared_ptr<GameEngine2D::NumberEdit> fontSizeEdit_;
    std::shared_ptr<GameEngine2D::TextEdit> picFileEdit_;
    std::shared_ptr<GameEngine2D::TextEdit> styleNameEdit_;
};

}  // namespace Vistrel
