#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Common/Event.h"
#include "Common/Rect.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Scene/EmptyNode.h"

namespace GameEngine2D {

class Frame;
class SimpleFormNode;
class ValueBar;

// Edits an RGB colour with three value bars (0 to 1) and a 32-pixel swatch
// right of them. A node, not a control: it hangs under the frame itself and
// puts its bars into the frame's main group, at its own position in the
// frame's coordinates (they do not follow later moves).
class ColorEdit : public EmptyNode {
public:
    using ColorChanged = std::function<void(const Common::Vector3& values)>;

    // Builds the editor and appends it to the frame (a node can only hang
    // itself under a parent once it is owned, hence no public constructor).
    // Throws Common::IllegalArgument "frame is null", and when the rect
    // leaves the bars no width (narrower than 36).
    static std::shared_ptr<ColorEdit> Create(Frame* frame, const std::string& name, const Common::Rect& rect,
                                             ColorChanged onColorChanged);
    ~ColorEdit() override;

    // Drops its handlers, also those on the bars (which the main group disposes).
    void Dispose(GameEngine& engine) override;
    // Also shows or hides the bars.
    void SetVisible(bool value) override;

    // Each component a whole multiple of 1/255.
    virtual Common::Vector3 GetColor() const;
    // Sets the bars silently and repaints the swatch; notify fires the
    // colour exactly as passed.
    virtual void SetColor(const Common::Vector3& colour, bool notify);
    virtual Common::EventAddHandler<Common::Vector3>& OnColorChanged() { return colorChanged_.GetAddHandler(); }

    const std::shared_ptr<ValueBar>& GetRedBar() const { return redBar_; }
    const std::shared_ptr<ValueBar>& GetGreenBar() const { return greenBar_; }
    const std::shared_ptr<ValueBar>& GetBlueBar() const { return blueBar_; }
    const std::shared_ptr<SimpleFormNode>& GetColorRect() const { return colorRect_; }

private:
    ColorEdit(Frame* frame, const std::string& name, const Common::Rect& rect, ColorChanged onColorChanged);

    void OnBarChanged(ValueBar* bar, float value);
    void RepaintSwatch();
    void RemoveBarHandlers();

    std::shared_ptr<ValueBar> redBar_;
    std::shared_ptr<ValueBar> greenBar_;
    std::shared_ptr<ValueBar> blueBar_;
    std::shared_ptr<SimpleFormNode> colorRect_;
    Frame* frame_;
    Common::Event<Common::Vector3> colorChanged_;
};

}  // namespace GameEngine2D
