#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Common/Color.h"
#include "Common/Event.h"
#include "Common/Rect.h"
#include "GameEngine2D/Widgets/Control.h"

namespace GameEngine2D {

class SimpleFormNode;
class SingleVertices;

// A horizontal bar showing a value from 0 to a maximum as a filled quad
// (barColour at the top, 50 darker at the bottom); a click sets the value
// by its position.
class ValueBar : public Control {
public:
    using ValueChanged = std::function<void(ValueBar* valueBar, float value)>;

    // The fill covers the whole width until the first SetValue. Throws
    // Common::IllegalArgument when the rect's width is not above 0.
    ValueBar(Frame* frame, const std::string& name, const Common::Rect& rect, float maxValue,
             ValueChanged onValueChanged);

    void Dispose(GameEngine& engine) override;
    // A click on a visible, enabled bar sets the value; dragging does nothing.
    void OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) override;

    // Not clamped: a value above the maximum draws the fill beyond the bar.
    virtual void SetValue(float value, bool notify);
    virtual float GetValue() const { return value_; }
    virtual Common::EventAddHandler<ValueBar*, float>& OnValueChanged() { return valueChanged_.GetAddHandler(); }

    const std::shared_ptr<SimpleFormNode>& GetValueNode() const { return valueNode_; }

private:
    void SetFillWidth(float width);

    Common::Event<ValueBar*, float> valueChanged_;
    std::shared_ptr<SimpleFormNode> valueNode_;
    std::shared_ptr<SingleVertices> vertices_;
    float valuePerPixel_;
    float value_ = 0.0f;
    float height_;
    Common::Color barColour_{255, 255, 255, 255};
};

}  // namespace GameEngine2D
