/*
 * Keeps the record session's labels in one ordered list of shared pointers and reads and writes
 * each label as one settings group. LoadLabel reads "LabelType" and builds the matching kind
 * through the Add methods, which append it to the list. It then sets the position and fade data
 * from the keys every kind shares. SaveLabel writes those shared keys and then the keys of the
 * label's own kind, which it finds by dynamic_cast. Every method that takes an index checks it
 * with CheckIndex before touching the list.
 */
#include "visualiser/Data/DataLabels.h"

#include <algorithm>

#include "Common/Error.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Vistrel {

namespace {

// A missing key raises Common::Error naming the key and the group; LoadLabel catches it and turns
// it into warnings.
const Common::ConfigData& Entry(const Common::ConfigGroup& group, const std::string& key) {
    const auto data = group.GetData(key);
    if (!data) {
        throw Common::Error("key '" + key + "' not found in ConfigGroup: " + group.Name());
    }
    return *data;
}

// Writes x;y;z with seven decimals each, so (320, 200, 0) becomes
// "320.0000000;200.0000000;0.0000000".
std::string VectorText(const Common::Vector3& v) {
    return Common::Helper::FloatToString(v.x, 7) + ";" + Common::Helper::FloatToString(v.y, 7) + ";" +
           Common::Helper::FloatToString(v.z, 7);
}

// A line break inside a value would end the entry and start a stray line.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

void DataLabels::LoadLabel(const Common::ConfigGroup* group) {
    if (group == nullptr) {
        throw Common::IllegalArgument("LoadLabel, cfgGroup is null");
    }
    // Everything after the null check, including an unsupported type, is caught below and only
    // logged, so one bad group never stops the groups that follow it.
    try {
        const int32_t type = Entry(*group, "LabelType").AsInt();
        LabelPtr label;
        switch (type) {
            case static_cast<int32_t>(Label_Type::Text): {
                const std::string font = Entry(*group, "Font").Value();
                const int32_t fontSize = Entry(*group, "Fontsize").AsInt();
                const std::string text = Entry(*group, "Text").Value();
                const Common::Vector3 color = Entry(*group, "Color").AsVector3();
                // The Add methods append at once, so from this point on the label stays in the
                // list even if a later key is missing.
                label = AddTextLabel(font, fontSize, text, color);
                break;
            }
            case static_cast<int32_t>(Label_Type::Picture):
                label = AddPicLabel(Entry(*group, "PicFile").Value());
                break;
            case static_cast<int32_t>(Label_Type::Style):
                label = AddStyleLabel(Entry(*group, "Stylename").Value());
                break;
            default:
                throw Common::Error("Labeltype " + std::to_string(type) + " not supported");
        }
        // A missing "Position" or fade key leaves the label already appended but with whatever the
        // label's constructor set for these values.
        label->SetPosition(Entry(*group, "Position").AsVector3());
        label->SetFadeInData(Entry(*group, "FadeInData").AsVector3());
        label->SetFadeOutData(Entry(*group, "FadeOutData").AsVector3());
    } catch (const std::exception& e) {
        Common::MyLog::Warning("LoadLabel, error in ConfigGroup: " + group->Name());
        Common::MyLog::Warning(e.what());
    }
}

void DataLabels::SaveLabel(int32_t index, Common::ConfigGroup* group) const {
    if (group == nullptr) {
        throw Common::IllegalArgument("SaveLabel, cfgGroup is null");
    }
    CheckIndex("SaveLabel", index);
    const LabelBase& label = *labels_[static_cast<size_t>(index)];
    // The shared entries come first for every kind; the kind-specific ones follow from the first
    // dynamic_cast that matches.
    group->AddData("LabelType", ToString(label.GetLabelType()));
    group->AddData("Position", VectorText(label.GetPosition()));
    group->AddData("FadeInData", VectorText(label.GetFadeInData()));
    group->AddData("FadeOutData", VectorText(label.GetFadeOutData()));
    // A label that is none of the three kinds gets only the four shared entries.
    if (const auto* text = dynamic_cast<const LabelText*>(&label)) {
        group->AddData("Font", OneLine(text->GetFont()));
        group->AddData("Fontsize", std::to_string(text->GetFontSize()));
        group->AddData("Text", OneLine(text->GetText()));
        group->AddData("Color", VectorText(text->GetColor()));
    } else if (const auto* pic = dynamic_cast<const LabelPic*>(&label)) {
        group->AddData("PicFile", OneLine(pic->GetPicFile()));
    } else if (const auto* style = dynamic_cast<const LabelStyle*>(&label)) {
        group->AddData("Stylename", OneLine(style->GetStyleName()));
    }
}

std::shared_ptr<LabelText> DataLabels::AddTextLabel(const std::string& font, int32_t fontSize, const std::string& text,
                                                    const Common::Vector3& color) {
    auto label = std::make_shared<LabelText>(font, fontSize, text, color);
    labels_.push_back(label);
    return label;
}

std::shared_ptr<LabelPic> DataLabels::AddPicLabel(const std::string& picFile) {
    auto label = std::make_shared<LabelPic>(picFile);
    labels_.push_back(label);
    return label;
}

std::shared_ptr<LabelStyle> DataLabels::AddStyleLabel(const std::string& styleName) {
    auto label = std::make_shared<LabelStyle>(styleName);
    labels_.push_back(label);
    return label;
}

void DataLabels::CheckIndex(const char* operation, int32_t index) const {
    // Both negative indices and index == count are rejected: with 3 labels only 0, 1 and 2 pass.
    if (index < 0 || static_cast<size_t>(index) >= labels_.size()) {
        throw Common::IllegalArgument(std::string(operation) + ", index " + std::to_string(index) +
                                      " out of range, count " + std::to_string(labels_.size()));
    }
}

void DataLabels::RemoveLabel(int32_t index) {
    CheckIndex("RemoveLabel", index);
    // Each later label's index drops by one, so its "Label_" number changes on the next save.
    labels_.erase(labels_.begin() + index);
}

LabelPtr DataLabels::GetLabel(int32_t index) const {
    CheckIndex("GetLabel", index);
    return labels_[static_cast<size_t>(index)];
}

// Callers get their own vector; adding or removing labels afterwards doesn't change a list already
// returned.
std::vector<LabelPtr> DataLabels::GetLabels() const { return labels_; }

int32_t DataLabels::GetLabelCount() const { return static_cast<int32_t>(labels_.size()); }

}  // namespace Vistrel
