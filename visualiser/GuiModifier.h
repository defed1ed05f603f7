#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Widgets/_common.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleData.h"

namespace GameEngine2D {
class Font;
class Frame;
class Label;
class NumberEdit;
class NumbersEdit;
class Scene;
}  // namespace GameEngine2D

namespace Vistrel {

// Edits the audio modifiers of one Vector3 style item. Field edits go into
// the shown modifier at once; adding or removing one writes the list back
// into the item and registers or unregisters the item with the modifier
// engine.
class GuiModifier : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* NodeName = "guiModifier";
    static constexpr float Width = 300.0f;
    static constexpr float Height = 150.0f;

    // The accepted whole numbers of the mode and band fields; both band
    // fields take the indices of the 46 bands.
    static constexpr int32_t ModeMin = 0;
    static constexpr int32_t ModeMax = 3;
    static constexpr int32_t BandMin = 0;
    static constexpr int32_t BandMax = 45;
    // A new modifier's end band: it samples all 46 bands.
    static constexpr int32_t NewBandTo = 46;
    static constexpr GameEngine2D::NumberRange ValueRange{-900.0f, 900.0f, 3};
    static constexpr GameEngine2D::NumberRange RandomRange{-900.0f, 900.0f, 1};

    // The path given with the item and the item, whose modifiers were just written back.
    using ModifiersChanged = std::function<void(const std::vector<std::string>& path, const StyleDataItemPtr& item)>;

    GuiModifier(const Common::Point3D& position, GameEngine2D::Scene* scene, std::shared_ptr<GameEngine2D::Font> font,
                float lineHeight, GameEngine2D::WidgetNodeFactory createNode);
    ~GuiModifier() override;

    // Clamped to the list; -1 when it is empty.
    virtual void SetCurrentModifier(int32_t index);
    // path: the item's group and id, handed back when its modifiers change.
    virtual void SetValues(const std::vector<std::string>& path, StyleConnectDataPtr connectData,
                           StyleDataItemPtr item);
    // The one callback; it replaces any set before.
    virtual void SetOnModifiersChanged(ModifiersChanged callback);
    void SetVisible(bool value) override;

    // The whole number the text is exactly, when it lies in min..max.
    static std::optional<int32_t> ReadWhole(std::string_view text, int32_t min, int32_t max);

    std::shared_ptr<GameEngine2D::Frame> GetFrame() const { return frameModifier_; }
    int32_t GetCurrent() const { return current_; }
    const std::vector<StyleDataModifierPtr>& GetModifiers() const { return modifiers_; }
    StyleDataItemPtr GetItem() const { return item_; }
    StyleConnectDataPtr GetConnectData() const { return connectData_; }

private:
    void BuildControls();
    StyleDataModifier* Current() const;
    void OnAdd();
    void OnDelete();
    void OnMonitor();
    void OnModeChanged();
    void OnBandFromChanged();
    void OnBandToChanged();
    void OnValueChanged();
    void OnTriggerChanged();
    void OnRasterChanged();
    void OnRandomFromChanged();
    void OnRandomToChanged();
    void WriteBack();

    std::shared_ptr<GameEngine2D::Frame> frameModifier_;
    std::shared_ptr<GameEngine2D::Label> infoLabel_;
    std::shared_ptr<GameEngine2D::NumberEdit> modeEdit_;
    std::shared_ptr<GameEngine2D::NumberEdit> bandFromEdit_;
    std::shared_ptr<GameEngine2D::NumberEdit> bandToEdit_;
    std::shared_ptr<GameEngine2D::NumbersEdit> valueEdit_;
    std::shared_ptr<GameEngine2D::NumbersEdit> randomFromEdit_;
    std::shared_ptr<GameEngine2D::NumbersEdit> randomToEdit_;
    std::shared_ptr<GameEngine2D::NumberEdit> triggerEdit_;
    std::shared_ptr<GameEngine2D::NumberEdit> rasterEdit_;
    std::vector<std::string> path_;
    StyleDataItemPtr item_;
    StyleConnectDataPtr connectData_;
    int32_t current_ = -1;
    std::vector<StyleDataModifierPtr> modifiers_;
    ModifiersChanged onModifiersChanged_;
    float lineHeight_;
};

}  // namespace Vistrel
