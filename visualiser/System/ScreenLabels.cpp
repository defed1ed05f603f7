/*
 * Turns a list of timed labels into child nodes of this node and plays them on the song clock.
 * SetLabels, ShowLabel and SetDataLabels all clear the old children and rebuild. Text and picture
 * labels each get a node named after their index in the list; style labels get none. UpdateLabels
 * finds each node again by that name on every call, so an index and its node belong together only
 * until the next rebuild. Style labels ask the style manager to switch styles instead. Missing
 * fonts, pictures and styles are logged and their labels left out, so playback goes on.
 */
#include "visualiser/System/ScreenLabels.h"

#include <exception>

#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/LabelPic.h"
#include "visualiser/Data/LabelStyle.h"
#include "visualiser/Data/LabelText.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/System/ScreenLabelsMath.h"

namespace Vistrel {

using Common::MyLog;
using Common::Point3D;

ScreenLabels::ScreenLabels(GameEngine2D::Scene& scene)
    : EmptyNode(NodeName, Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f)), scene_(&scene) {}

// Emptying the vectors first means GetTextNodes and GetPictureNodes stop handing out nodes that
// DisposeChildren is about to dispose.
void ScreenLabels::Clear() {
    textNodes_.clear();
    pictureNodes_.clear();
    DisposeChildren(*scene_->GameEngine());
}

void ScreenLabels::UpdatePositions() {
    for (size_t i = 0; i < labels_.size(); ++i) {
        const LabelPtr& label = labels_[i];
        // Style labels never get a node, so they are passed over before the name lookup.
        if (!label || label->GetLabelType() == Label_Type::Style) continue;
        // A label whose picture or font failed has no node.
        if (const auto node = FindLabelNode(static_cast<int>(i))) node->SetPosition(Point3D(label->GetPosition()));
    }
}

// The single label becomes label 0 and replaces every label shown before; n is passed on and
// ignored there.
void ScreenLabels::ShowLabel(const LabelPtr& label, int n) { SetLabels({label}, n); }

// Clear runs before the rebuild so that no old child still carries a name that BuildNodes gives to
// a new one.
void ScreenLabels::SetLabels(const std::vector<LabelPtr>& labels, int) {
    Clear();
    labels_ = labels;
    BuildNodes();
}

std::shared_ptr<GameEngine2D::Node> ScreenLabels::FindLabelNode(int i) const { return FindChild(LabelNodeName(i)); }

void ScreenLabels::SetDataLabels(const DataLabels& labels) {
    Clear();
    // The labels are copied out of labels, so later changes to that object reach the screen only
    // through another call.
    labels_ = labels.GetLabels();
    BuildNodes();
}

void ScreenLabels::BuildNodes() {
    // Emptied on every build, so a style that is still missing gets one fresh warning after each
    // rebuild.
    warnedStyles_.clear();
    // The list index names the node, not a running count, so a skipped or failed label leaves a
    // gap: with label 1 a style label, the nodes are "label_0" and "label_2".
    for (size_t i = 0; i < labels_.size(); ++i) {
        const LabelPtr& label = labels_[i];
        if (!label) continue;
        switch (label->GetLabelType()) {
            case Label_Type::Text:
                BuildTextNode(static_cast<int>(i), *label);
                break;
            case Label_Type::Picture:
                BuildPictureNode(static_cast<int>(i), *label);
                break;
            case Label_Type::Style:
                break;
        }
    }
}

void ScreenLabels::BuildTextNode(int i, const LabelBase& base) {
    // A label whose type says text but which is not a LabelText is left out without a message.
    const auto* label = dynamic_cast<const LabelText*>(&base);
    if (label == nullptr) return;
    std::shared_ptr<GameEngine2D::Font> font;
    try {
        // The font is made in white; the label's own colour is set on the node below.
        font = Data::Get().GetFontManager().GetOrCreateFont(label->GetFont(), label->GetFontSize(),
                                                            Common::Color(255, 255, 255, 255));
    } catch (const std::exception& e) {
        // A label without its font is left out; the recording goes on.
        MyLog::Warning(e.what());
        return;
    }
    auto node = scene_->NodeFactory()->CreateTextNode(LabelNodeName(i), Point3D(label->GetPosition()), font,
                                                      label->GetText());
    node->SetColor(ScreenLabelsMath::TextColor(label->GetColor()));
    textNodes_.push_back(node);
    AddChild(node, true);
}

void ScreenLabels::BuildPictureNode(int i, const LabelBase& base) {
    const auto* label = dynamic_cast<const LabelPic*>(&base);
    if (label == nullptr) return;
    // A failure is logged there.
    auto texture = Data::Get().LoadPicture(label->GetPicFile());
    if (!texture) return;
    auto node = scene_->NodeFactory()->CreatePictureNode(texture, Point3D(label->GetPosition()), LabelNodeName(i));
    pictureNodes_.push_back(node);
    AddChild(node, true);
}

void ScreenLabels::UpdateLabels(float t) {
    MyLog::Info("UpdateLabels count: " + std::to_string(labels_.size()) +
                " - time: " + Common::Helper::FloatToString(t, 2));
    for (size_t i = 0; i < labels_.size(); ++i) {
        const LabelPtr& label = labels_[i];
        if (!label) continue;
        if (label->GetLabelType() == Label_Type::Style) {
            UpdateStyle(static_cast<int>(i), *label, t);
            continue;
        }
        const auto node = FindLabelNode(static_cast<int>(i));
        if (!node) continue;
        const LabelShow show = ScreenLabelsMath::Show(label->GetFadeInData(), label->GetFadeOutData(), t);
        node->SetVisible(show.visible);
        // A hidden node keeps its last alpha; only its visibility changes.
        if (!show.visible) continue;
        node->SetAlpha(show.alpha);
        if (show.fadingIn) MyLog::Info("fadeIn: " + std::to_string(node->Alpha()));
        if (show.fadingOut) MyLog::Info("fadeOut: " + std::to_string(node->Alpha()));
    }
}

void ScreenLabels::UpdateStyle(int i, const LabelBase& base, float t) {
    const auto* label = dynamic_cast<const LabelStyle*>(&base);
    if (label == nullptr) return;
    // Style labels act only strictly inside their window, as ScreenLabelsMath::IsActive decides.
    if (!ScreenLabelsMath::IsActive(label->GetFadeInData(), label->GetFadeOutData(), t)) return;
    StyleManager* manager = Data::Get().GetStyleManager();
    const std::string name = label->GetStyleName();
    const StyleDataPtr current = manager != nullptr ? manager->GetCurrentStyle() : nullptr;
    // While the wanted style is already current nothing is done, so repeated calls within the
    // window do not start the switch again.
    if (current && current->GetName() == name) return;
    if (manager == nullptr || !manager->GetStyle(name)) {
        // A missing style must not end the recording: said once, then left out.
        if (warnedStyles_.insert(i).second) MyLog::Warning("Style '" + name + "' not found");
        return;
    }
    // The fade-in length (y) is passed to SetStyle as its second argument.
    manager->SetStyle(name, label->GetFadeInData().y);
}

}  // namespace Vistrel
