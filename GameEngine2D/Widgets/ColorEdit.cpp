/*
 * Edits an RGB colour with three value bars and a swatch quad whose vertex colours follow the
 * bars. Create builds the editor, and only then hangs it under the frame. The constructor first
 * checks its arguments and paints a grey swatch, then adds the bars to the frame's main group and
 * subscribes to them. A bar move repaints the swatch and fires the quantised colour; SetColor
 * moves all bars silently and fires the given colour once. The bars live in the group, not under
 * the editor, so visibility and handler removal are passed on to them by hand.
 */
#include "GameEngine2D/Widgets/ColorEdit.h"

#include <algorithm>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Video/Data/ColoredVertex.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/ValueBar.h"

namespace GameEngine2D {

using Common::Point3D;

namespace {

constexpr float kSwatchWidth = 32.0f;
constexpr float kGap = 3.0f;

const std::string& Checked(Frame* frame, const std::string& name, const Common::Rect& rect) {
    if (frame == nullptr) throw Common::IllegalArgument("frame is null");
    // The bars get what is left of the width after swatch and gap: a width of 36 leaves them 1
    // pixel, and 35 or less throws. A NaN width throws too, since the comparison is false.
    if (!(rect.Size().X() - kSwatchWidth - kGap > 0.0f)) {
        throw Common::IllegalArgument("ColorEdit " + name + ": too narrow for its bars");
    }
    return name;
}

// A component as the bars hold it: whole 255ths, truncated.
float Quantised(float value) { return static_cast<float>(Common::Helper::ToIntSaturated(value * 255.0f)) / 255.0f; }

// Out-of-range bar values are clamped: 1.2 gives 306 and then 255, and a negative value ends at 0.
int Channel(float value) { return std::clamp(Common::Helper::ToIntSaturated(value * 255.0f), 0, 255); }

}  // namespace

std::shared_ptr<ColorEdit> ColorEdit::Create(Frame* frame, const std::string& name, const Common::Rect& rect,
                                             ColorChanged onColorChanged) {
    // The constructor runs before the frame is used, so a null frame throws there and never
    // reaches AddChild.
    std::shared_ptr<ColorEdit> editor(new ColorEdit(frame, name, rect, std::move(onColorChanged)));
    frame->AddChild(editor, true);
    return editor;
}

ColorEdit::ColorEdit(Frame* frame, const std::string& name, const Common::Rect& rect, ColorChanged onColorChanged)
    : EmptyNode(Checked(frame, name, rect), rect.Position(), rect.Size()), frame_(frame) {
    const float width = rect.Size().X();
    const float height = rect.Size().Y();
    const float barW = width - kSwatchWidth - kGap;
    // Three bars share the height less two 3-pixel gaps: a height of 66 gives bars 20 high at y 0,
    // 23 and 46, the last ending at 66.
    const float barH = (height - 6.0f) / 3.0f;
    const Point3D position = Position();
    // Everything that may fail comes before the bars hold handlers on this editor.
    const Common::Color grey(128, 128, 128, 128);
    auto vertices = std::make_shared<SingleVertices>(4);
    vertices->SetColoredVertex(0, Point3D(0.0f, 0.0f, 0.0f), grey);
    vertices->SetColoredVertex(1, Point3D(0.0f, height, 0.0f), grey);
    vertices->SetColoredVertex(2, Point3D(kSwatchWidth, height, 0.0f), grey);
    vertices->SetColoredVertex(3, Point3D(kSwatchWidth, 0.0f, 0.0f), grey);
    // The swatch sits right of the bars at x barW + 3 and is 32 wide, so it ends at the editor's
    // right edge.
    colorRect_ = frame->GetScene()->NodeFactory()->CreateSimpleFormNode("colorRect", Point3D(barW + kGap, 0.0f, 0.0f),
                                                                         BasicShapeType::Quads, vertices);
    AddChild(colorRect_, true);
    Group& group = *frame->GetMainGroup();
    // The bars are kept as made, not looked up by name: a control of the same
    // name already in the group must not take their place.
    auto addBar = [&](const char* barName, float y) {
        group.AddValueBar(barName, Common::Rect(position.Add(Point3D(0.0f, y, 0.0f)), Point3D(barW, barH, 0.0f)),
                          1.0f, nullptr);
        // Takes the group's last control as the bar just added; if that control is not a ValueBar
        // the result is null.
        return std::dynamic_pointer_cast<ValueBar>(group.GetControls().back());
    };
    redBar_ = addBar("vb_Red", 0.0f);
    greenBar_ = addBar("vb_Green", barH + kGap);
    blueBar_ = addBar("vb_Blue", 2.0f * (barH + kGap));
    for (const auto& bar : {redBar_, greenBar_, blueBar_}) bar->OnValueChanged().Add(this, &ColorEdit::OnBarChanged);

    if (onColorChanged) colorChanged_.AddHandler(this, "onColorChanged", std::move(onColorChanged));
}

// The bars belong to the main group and can outlive the editor, so their handlers on it are
// removed here as well as in Dispose.
ColorEdit::~ColorEdit() { RemoveBarHandlers(); }

void ColorEdit::RemoveBarHandlers() {
    for (const auto& bar : {redBar_, greenBar_, blueBar_}) {
        if (bar) bar->OnValueChanged().Remove(this, &ColorEdit::OnBarChanged);
    }
}

void ColorEdit::Dispose(GameEngine&) {
    Common::MyLog::Info("Dispose ColorEdit");
    colorChanged_.RemoveAllHandlers();
    RemoveBarHandlers();
}

void ColorEdit::SetVisible(bool value) {
    EmptyNode::SetVisible(value);
    // The bars are not children of the editor, so the node's own visibility does not reach them.
    for (const auto& bar : {redBar_, greenBar_, blueBar_}) {
        if (bar) bar->SetVisible(value);
    }
}

Common::Vector3 ColorEdit::GetColor() const {
    // Each bar value is cut to whole 255ths: 0.5 becomes 127/255, about 0.498.
    return Common::Vector3(Quantised(redBar_->GetValue()), Quantised(greenBar_->GetValue()),
                           Quantised(blueBar_->GetValue()));
}

void ColorEdit::SetColor(const Common::Vector3& colour, bool notify) {
    // Silent sets keep OnBarChanged from repainting and firing three times; the single repaint and
    // fire follow below.
    redBar_->SetValue(colour.x, false);
    greenBar_->SetValue(colour.y, false);
    blueBar_->SetValue(colour.z, false);
    RepaintSwatch();
    // The fired colour is the one passed, not the quantised one GetColor would give.
    if (notify) colorChanged_.Fire(colour);
}

void ColorEdit::OnBarChanged(ValueBar*, float) {
    RepaintSwatch();
    // Bar moves report GetColor, so listeners see quantised components.
    colorChanged_.Fire(GetColor());
}

void ColorEdit::RepaintSwatch() {
    // The whole 255ths straight from the bars (a round trip through the
    // float fraction could lose one); bars set beyond 0..1 from code must not
    // give channels outside 0..255.
    const Common::Color colour(Channel(redBar_->GetValue()), Channel(greenBar_->GetValue()),
                               Channel(blueBar_->GetValue()), 255);
    // The static cast holds because the constructor built the swatch from SingleVertices. Vertices
    // that are not ColoredVertex keep their colour, and alpha 255 makes the swatch opaque where
    // the starting grey had 128.
    const auto vertices = std::static_pointer_cast<SingleVertices>(colorRect_->Vertices());
    for (int i = 0; i < vertices->GetCount(); ++i) {
        if (auto vertex = std::dynamic_pointer_cast<ColoredVertex>(vertices->GetVertex(i))) vertex->SetColor(colour);
    }
}

}  // namespace GameEngine2D
