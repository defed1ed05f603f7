/*
 * Draws a horizontal value bar as one quad of four coloured vertices. Value and pixels are related
 * by valuePerPixel_: a click turns its x offset into a value, and SetValue turns a value back into
 * a fill width. It does that by moving only the quad's right edge.
 */
#include "GameEngine2D/Widgets/ValueBar.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Video/Data/Vertex.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace GameEngine2D {

using Common::Point3D;

namespace {

// This runs inside the base-class argument list, so the width is checked before Control is built.
// !(x > 0) also rejects NaN.
const Common::Rect& Checked(const std::string& name, const Common::Rect& rect) {
    // A bar without width would have an infinite value per pixel.
    if (!(rect.Size().X() > 0.0f)) throw Common::IllegalArgument("ValueBar " + name + ": width <= 0");
    return rect;
}

}  // namespace

// valuePerPixel_ is maxValue over the width: 100 over 200 pixels gives 0.5, and a maxValue of 0
// makes it 0.
ValueBar::ValueBar(Frame* frame, const std::string& name, const Common::Rect& rect, float maxValue,
                   ValueChanged onValueChanged)
    : Control(frame, WidgetType::ValueBar, true, -1, name, Checked(name, rect).Position(), rect.Size()),
      valuePerPixel_(maxValue / rect.Size().X()),
      height_(rect.Size().Y()) {
    const float width = rect.Size().X();
    // Adds -50 to red, green and blue and leaves alpha: the default white 255 becomes 205 in each
    // colour channel.
    const Common::Color shade = Common::Color::ClampAdd(barColour_, Common::Color(-50, -50, -50, 0));
    vertices_ = std::make_shared<SingleVertices>(4);
    // Vertices 0 and 3 lie at y 0 in the bar colour, 1 and 2 at the bar's height in the shade. 2
    // and 3 form the right edge that SetFillWidth moves.
    vertices_->SetColoredVertex(0, Point3D(0.0f, 0.0f, 0.0f), barColour_);
    vertices_->SetColoredVertex(1, Point3D(0.0f, height_, 0.0f), shade);
    vertices_->SetColoredVertex(2, Point3D(width, height_, 0.0f), shade);
    vertices_->SetColoredVertex(3, Point3D(width, 0.0f, 0.0f), barColour_);
    valueNode_ = frame->GetScene()->NodeFactory()->CreateSimpleFormNode("valueNode", Point3D(0.0f, 0.0f, 0.0f),
                                                                         BasicShapeType::Quads, vertices_);
    AddChild(valueNode_, true);
    if (onValueChanged) valueChanged_.AddHandler(this, "onValueChanged", std::move(onValueChanged));
}

void ValueBar::Dispose(GameEngine& engine) {
    Common::MyLog::Info("Dispose vb");
    valueChanged_.RemoveAllHandlers();
    Control::Dispose(engine);
    Common::MyLog::Info("Dispose vb end");
}

void ValueBar::OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) {
    if (IsDisposed()) return;
    Control::OnEvent(inArea, kind, keys, mouse);
    if (IsDisposed() || !IsVisible()) return;
    if (IsEnabled() && inArea && kind == EventType::MouseClick) {
        // Measured from where the bar is now, wherever it hangs.
        SetValue(valuePerPixel_ * (mouse.x - AbsolutePosition().X()), true);
    }
}

void ValueBar::SetValue(float value, bool notify) {
    value_ = value;
    // The inverse of the click: value 25 at 0.5 per pixel fills 50 pixels. A zero valuePerPixel_
    // empties the fill instead of dividing by zero.
    SetFillWidth(valuePerPixel_ != 0.0f ? value / valuePerPixel_ : 0.0f);
    if (notify) valueChanged_.Fire(this, value);
}

void ValueBar::SetFillWidth(float width) {
    // Only the right edge moves; the vertices stay, colours and all.
    vertices_->GetVertex(2)->SetPosition(Point3D(width, height_, 0.0f));
    vertices_->GetVertex(3)->SetPosition(Point3D(width, 0.0f, 0.0f));
}

}  // namespace GameEngine2D
