#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/_common.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleData.h"

namespace GameEngine2D {
class Button;
class Font;
class Scene;
class TextEdit;
}  // namespace GameEngine2D

namespace Vistrel {

class GUI;
class GuiModifier;
class GuiStyleColor;
class IStyleable;

// The style editor panel (350 x 600) beside the main panel: one row per
// connect point of the chosen object, editing the current style (a copy of
// the stored one) live; Delete, Save New and Save Over reach the files.
class GuiStyle : public GameEngine2D::Frame {
public:
    static constexpr float Width = 350.0f;
    static constexpr float Height = 600.0f;

    // A message and whether it shows red (else green).
    struct Message {
        std::string text;
        bool red;
    };

    GuiStyle(const std::string& name, const Common::Point3D& position, GameEngine2D::Scene* scene,
             std::shared_ptr<GameEngine2D::Font> font, float lineHeight, GameEngine2D::WidgetNodeFactory createNode,
             std::shared_ptr<GameEngine2D::Font> infoFont = nullptr);

    virtual void SetEditors(std::shared_ptr<GuiStyleColor> colourEditor, std::shared_ptr<GuiModifier> modifierEditor);
    // The copy of the style the control panel has just applied.
    virtual void SetStyle(StyleDataPtr style);
    // Null: no object chosen.
    virtual void SelectObject(IStyleable* styleable);

    // Control names: kind ("ne_", "te_", "mod", "coA") + group + "." + id.
    static std::string ControlName(const std::string& kind, const std::string& group, const std::string& id);
    // (group, id) of a generated control's node name; throws Common::Error
    // for any other name.
    static std::pair<std::string, std::string> GetIDs(const std::string& nodeName);
    // What the refused delete click number c (from 0) shows.
    static Message DeleteRefusal(int32_t c);
    // Exactly count numbers separated by ";", each a whole decimal number
    // text, clamped to the range; none otherwise.
    static std::optional<std::vector<float>> ReadNumbers(std::string_view text, size_t count,
                                                         GameEngine2D::NumberRange range);

    StyleDataPtr GetStyle() const { return style_; }
    IStyleable* GetSelectedObject() const { return selected_; }
    VT_ObjectID GetSelectedObjectId() const { return selectedId_; }
    std::shared_ptr<GuiStyleColor> GetColourEditor() const { return colourEditor_; }
    std::shared_ptr<GuiModifier> GetModifierEditor() const { return modifierEditor_; }
    float GetLineHeight() const { return lineHeight_; }
    int32_t GetDeleteClicks() const { return deleteClicks_; }

private:
    void CreateControls();
    float CreateGroupControls(const StyleConnectGroup& group, float y, bool first);
    void SetStyleValues(const StyleDataPtr& style);
    void SetStyleItemValues(const StyleDataVisualGroup& group);
    // Null, with a log line, when the style, object, group or item is missing.
    StyleDataItemPtr FindItem(const std::string& group, const std::string& id) const;
    StyleConnectDataPtr FindPoint(const std::string& group, const std::string& id) const;
    void OnFloatChanged(GameEngine2D::TextEdit* field);
    void OnVector3Changed(GameEngine2D::TextEdit* field);
    void OnTextChanged(GameEngine2D::TextEdit* field);
    // nodeName: the button's node name.
    void OnModifierButton(const std::string& nodeName);
    void OnArrayButton(const std::string& nodeName);
    void OnGUIHelpValuesChanged(const std::vector<std::string>& path, const StyleArray<Common::Vector3>& values,
                                const StyleArray<float>& spreading);
    // The modifier editor changed the item's list: its button shows the new count.
    void OnModifiersChanged(const std::vector<std::string>& path, const StyleDataItemPtr& item);
    void ShowModifierCount(const std::string& group, const std::string& id, int32_t count);
    void OnDelete();
    void OnSaveNew();
    void OnSaveOver();
    void HideEditors();
    GUI* Gui() const;
    void ShowRed(const std::string& text) const;

    std::shared_ptr<GameEngine2D::TextEdit> nameEdit_;
    VT_ObjectID selectedId_ = VT_ObjectID::NoObject;
    IStyleable* selected_ = nullptr;
    StyleDataPtr style_;
    std::shared_ptr<GuiStyleColor> colourEditor_;
    std::shared_ptr<GuiModifier> modifierEditor_;
    float lineHeight_;
    int32_t deleteClicks_ = 0;
};

}  // namespace Vistrel
