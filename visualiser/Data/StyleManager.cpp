/*
 * Keeps the list of styles and applies them to the styleables. The constructor first builds a
 * template style from the screen's and the visual's connectors, copying each connect point's
 * current values. Every loaded style starts as a clone of that template. Applying a style walks
 * its visuals and groups, finds the matching connector group and point by name, and writes each
 * item either directly or into a VisualChanger that fades toward it. Vector3 items with modifiers
 * are also handed to the StyleModifier, which is cleared at the start of each apply. Saving,
 * renaming and deleting keep the list and the style files in step, checking names before any file
 * is written.
 */
#include "visualiser/Data/StyleManager.h"

#include <memory>
#include <type_traits>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/Helper.h"
#include "Common/HelperMath.h"
#include "Common/MyLog.h"

namespace Vistrel {

using Common::MyLog;
using Common::Vector3;

namespace {

// The point's current values: a copy of an array point's array, a
// one-element array of a single point's value.
template <class T>
StyleArray<T> CurrentValues(StyleConnectDataBase& point) {
    // A single point yields a fresh one-element vector and an array point's vector is copied, so
    // the template never shares storage with the live point.
    if (point.GetKind() == StyleConnectKind::Single) {
        return std::make_shared<std::vector<T>>(1, point.AsSingle<T>().GetValue());
    }
    const auto values = point.AsArray<T>().GetValues();
    // An array point without a vector has nothing to copy; throwing here ends template
    // construction and with it the manager's constructor.
    if (!values) throw Common::Error("ConnectID '" + point.GetConnectId() + "' has no values");
    return std::make_shared<std::vector<T>>(*values);
}

template <class T>
void AddTemplateItem(StyleDataVisualGroup& group, StyleConnectDataBase& point);

template <>
void AddTemplateItem<float>(StyleDataVisualGroup& group, StyleConnectDataBase& point) {
    group.AddFloat(point.GetConnectId(), CurrentValues<float>(point));
}
template <>
void AddTemplateItem<Vector3>(StyleDataVisualGroup& group, StyleConnectDataBase& point) {
    group.AddVec3(point.GetConnectId(), CurrentValues<Vector3>(point));
}
template <>
void AddTemplateItem<std::string>(StyleDataVisualGroup& group, StyleConnectDataBase& point) {
    group.AddCharArray(point.GetConnectId(), CurrentValues<std::string>(point));
}

// Float and Vector3 items: resampled to the point's count, at once or
// through the changer.
template <class T>
void ApplyNumbers(const StyleDataItemBase& itemBase, const StyleConnectDataPtr& point,
                  const VisualChangerPtr& changer) {
    // ApplyGroup chose T from the item's data type; an item whose class does not match makes this
    // reference dynamic_cast throw std::bad_cast.
    const auto& item = dynamic_cast<const StyleDataItem<T>&>(itemBase);
    if (!changer) {
        // Without a changer the values are written now: an array point gets the item's values
        // resampled by CalcValuesLinear to the point's count, following the item's data spreading,
        // while a single point takes the item's first value as it is.
        if (point->GetKind() == StyleConnectKind::Array) {
            point->AsArray<T>().SetValues(
                Common::HelperMath::CalcValuesLinear(point->GetCount(), item.GetValues(), item.GetDataSpreading()));
        } else {
            point->AsSingle<T>().SetValue(item.GetValue(0));
        }
        return;
    }
    // With a changer the resampled target is handed over for every point kind, and the changer
    // moves the point toward it over the fade.
    auto target = Common::HelperMath::CalcValuesLinear(point->GetCount(), item.GetValues(), item.GetDataSpreading());
    // Only float and Vector3 are instantiated; any T that is not float goes to AddVector3Change.
    if constexpr (std::is_same_v<T, float>) {
        changer->AddFloatChange(point, std::move(target));
    } else {
        changer->AddVector3Change(point, std::move(target));
    }
}

}  // namespace

// styleables_ is declared before the other members, so it is already set when CreateStyleData
// calls Styleable. The template must exist before the loop because each loaded style starts as its
// clone.
StyleManager::StyleManager(StyleableLookup styleables, StyleChanger& changer, StyleModifier& modifier)
    : styleables_(std::move(styleables)), changer_(changer), modifier_(modifier) {
    MyLog::Info("StyleManager Constructor");
    template_ = CreateStyleData();
    // Styles are appended in the order GetStyleNames returns them; a failing load propagates and
    // the manager is never constructed.
    for (const auto& name : DataPackage::GetStyleNames()) {
        MyLog::Info("Loading Style " + name);
        styles_.push_back(DataPackage::LoadStyle(template_->Clone(), name, styleables_));
        MyLog::Info("Loaded Style " + name);
    }
}

IStyleable& StyleManager::Styleable(VT_ObjectID id) const {
    // An empty lookup function and a lookup that answers null end in the same error.
    IStyleable* styleable = styleables_ ? styleables_(id) : nullptr;
    if (!styleable) throw Common::Error("visualNode is null");
    return *styleable;
}

StyleDataPtr StyleManager::CreateStyleData() {
    auto style = std::make_shared<StyleData>("empty");
    // The template gets exactly two visuals, Screen then Visual, each mirroring its connector
    // group by group and point by point, so every connect point gets one item holding its values
    // at this moment.
    for (const VT_ObjectID id : {VT_ObjectID::Screen, VT_ObjectID::Visual}) {
        MyLog::Info("CreateStyleData, styleID " + ToString(id));
        const auto visual = style->AddVisual(id);
        if (!visual) throw Common::Error("visualData is null");
        IStyleable& styleable = Styleable(id);
        MyLog::Info("Creating Empty-Style");
        const auto connector = styleable.GetStyleConnector();
        if (!connector) throw Common::Error("StyleConnector of VT_ObjectID " + ToString(id) + " is null");

        for (const auto& connectGroup : connector->GetGroups()) {
            MyLog::Info("ConnectGroup " + connectGroup->GetName());
            const auto group = visual->AddGroup(connectGroup->GetName());
            for (const auto& point : connectGroup->GetConnectDatas()) {
                MyLog::Info("ConnectData " + point->GetConnectId());
                // Texts are stored through AddCharArray; a data type outside the three ends
                // construction.
                switch (point->GetDataType()) {
                    case Style_DataType::type_float:
                        AddTemplateItem<float>(*group, *point);
                        break;
                    case Style_DataType::type_vector3:
                        AddTemplateItem<Vector3>(*group, *point);
                        break;
                    case Style_DataType::type_char:
                        AddTemplateItem<std::string>(*group, *point);
                        break;
                    default:
                        throw Common::Error("Style_DataType " + ToString(point->GetDataType()) + " is unknown");
                }
            }
        }
    }
    return style;
}

std::ptrdiff_t StyleManager::IndexOf(const std::string& name) const {
    // A linear scan by exact string equality in which the first match wins, so of two loaded
    // styles with the same name the later one is never found.
    for (size_t i = 0; i < styles_.size(); ++i) {
        if (styles_[i]->GetName() == name) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

StyleDataPtr StyleManager::GetStyle(const std::string& name) const {
    const auto index = IndexOf(name);
    // An unknown name gives null here rather than an error.
    return index < 0 ? nullptr : styles_[static_cast<size_t>(index)];
}

void StyleManager::AddStyle(StyleDataPtr style) {
    if (!style) throw Common::IllegalArgument("styleData is null");
    if (IndexOf(style->GetName()) >= 0) {
        throw Common::Error("Can't Add Style " + style->GetName() + ", Style already exists");
    }
    styles_.push_back(std::move(style));
}

StyleDataPtr StyleManager::SetStyle(const std::string& name, float duration) {
    MyLog::Info("SetStyle: " + name);
    // The stored object itself is applied and becomes current_, so later edits to the returned
    // style change the stored one.
    const auto style = GetStyle(name);
    if (!style) throw Common::Error("Style '" + name + "' not found");
    SetStyleData(style, duration);
    return current_;
}

void StyleManager::SetStyleData(StyleDataPtr style, float duration) {
    if (!style) throw Common::Error("styleData is null");
    // current_ is set before anything is applied, so it names the new style even if applying
    // throws part way.
    current_ = style;
    MyLog::Info("Setting Style " + style->GetName() + " duration: " + Common::Helper::FloatToString(duration, 2));
    // The modifiers belong to the style applied before; ApplyGroup registers the new style's
    // modifiers again below.
    modifier_.Clear();

    // A negative or not-a-number fade has nowhere to go: applied at once.
    const bool atOnce = !(duration > 0.0f);
    for (const auto& visual : style->GetVisuals()) {
        IStyleable& styleable = Styleable(visual->GetObjectId());
        const auto connector = styleable.GetStyleConnector();
        if (!connector) {
            throw Common::Error("StyleConnector of VT_ObjectID " + ToString(visual->GetObjectId()) + " is null");
        }

        // This stays null on the immediate path, and ApplyNumbers takes a null changer as "write
        // now". For example, 1.5 fades over 1.5 s with easing, while 0, -1 and NaN all write at
        // once.
        VisualChangerPtr changer;
        if (atOnce) {
            // An older fade would go on writing its values over these.
            changer_.CancelVisualChange(&styleable);
        } else {
            MyLog::Info("Getting VisualChanger...");
            // One changer per styleable covers all of its groups.
            changer = changer_.CreateVisualChange(&styleable, duration);
            if (!changer) throw Common::Error("changer is null");
            MyLog::Info("got VisualChanger, let's fill it");
            changer->SetEasing(true);
        }

        for (const auto& group : visual->GetGroups()) {
            MyLog::Info("Setting Stylegroup: " + group->GetName());
            ApplyGroup(*group, *connector, changer);
            MyLog::Info("Set Stylegroup: " + group->GetName() + " done.");
        }
    }
    MyLog::Info("SetStyleData end");
}

void StyleManager::ApplyGroup(const StyleDataVisualGroup& group, const StyleConnector& connector,
                              const VisualChangerPtr& changer) {
    // Groups and points are matched by name: the style's group name picks the connector group, and
    // each item's data id picks the point.
    const auto connectGroup = connector.GetConnectGroup(group.GetName());
    MyLog::Info("1 . connectGroup");
    for (const auto& item : group.GetItems()) {
        MyLog::Info("2. item: " + item->GetDataId());
        const auto point = connectGroup->GetConnectData(item->GetDataId());
        MyLog::Info("3 . connectData");
        switch (item->GetDataType()) {
            case Style_DataType::type_float:
                ApplyNumbers<float>(*item, point, changer);
                break;
            case Style_DataType::type_vector3:
                ApplyNumbers<Vector3>(*item, point, changer);
                // Only Vector3 items register modifiers. Registration follows the immediate or
                // fading write, and on each tick the modifier starts again from the item's stored
                // value.
                if (item->GetModifierCount() > 0) {
                    MyLog::Info("Adding Modifier");
                    modifier_.AddModifier(point, item);
                }
                break;
            case Style_DataType::type_char: {
                MyLog::Info("Setting Style_DataType.type_char");
                // Texts never go through the changer: an array point takes the item's whole list
                // and a single point its first entry, at once even during a fade.
                const auto& text = dynamic_cast<const StyleDataItem<std::string>&>(*item);
                if (point->GetKind() == StyleConnectKind::Array) {
                    point->AsArray<std::string>().SetValues(text.GetValues());
                } else {
                    point->AsSingle<std::string>().SetValue(text.GetValue(0));
                }
                break;
            }
            default:
                throw Common::Error("Style_DataType " + ToString(item->GetDataType()) + " is unknown");
        }
        MyLog::Info("4 . done");
    }
}

StyleDataPtr StyleManager::SaveNewStyle(StyleDataPtr style) {
    MyLog::Info("SaveNewStyle");
    if (!style) throw Common::Error("can't SaveNewStyle, styleData is null");
    // Checked before writing: the file of a stored style must not be lost.
    if (IndexOf(style->GetName()) >= 0) {
        throw Common::Error("Can't Add Style " + style->GetName() + ", Style already exists");
    }
    // SaveStyle runs before AddStyle, so a failing write leaves the list unchanged, and AddStyle's
    // own name check cannot fail after the check above.
    DataPackage::SaveStyle(style, styleables_);
    AddStyle(style);
    return style;
}

StyleDataPtr StyleManager::SaveOverStyle(StyleDataPtr style, const std::string& name) {
    MyLog::Info("SaveOverStyle");
    if (!style) throw Common::Error("can't SaveOverStyle, styleData is null");
    // The entry to replace is found by the name style carries before any rename. Example: renaming
    // 'Calm' to 'Night' checks that 'Night' is free, sets the name, writes the 'Night' file, puts
    // style at Calm's index and then deletes the 'Calm' file.
    const auto index = IndexOf(style->GetName());
    if (index < 0) throw Common::Error("can't SaveOverStyle, no style '" + style->GetName() + "' found");

    // oldName stays empty when the name is unchanged; it drives both the rollback below and the
    // deletion of the old file.
    std::string oldName;
    if (name != style->GetName()) {
        DataPackage::CheckStyleName(name);
        // Renaming onto another style would overwrite its file.
        if (IndexOf(name) >= 0) {
            throw Common::Error("can't SaveOverStyle, style '" + name + "' already exists");
        }
        oldName = style->GetName();
        style->SetName(name);
    }

    MyLog::Info("SaveOverStyle - Saving Style '" + style->GetName() + "'");
    try {
        DataPackage::SaveStyle(style, styleables_);
    } catch (...) {
        if (!oldName.empty()) style->SetName(oldName);
        throw;
    }
    // The list and current_ change only after the write succeeded; saving over makes the saved
    // style current even if another style was applied.
    styles_[static_cast<size_t>(index)] = style;
    current_ = style;

    if (!oldName.empty()) {
        MyLog::Info("SaveOverStyle - DeleteOldStyle '" + oldName + "'");
        // A file already gone is what this step wants.
        if (Common::File::Exists(DataPackage::StylePath(oldName))) {
            DataPackage::DeleteStyleFile(oldName);
        } else {
            MyLog::Warning("file " + DataPackage::StylePath(oldName) + " not found");
        }
    }
    return style;
}

void StyleManager::DeleteStyle(const std::string& name) {
    MyLog::Info("DeleteStyle: " + name);
    const auto index = IndexOf(name);
    if (index < 0) throw Common::Error("Style '" + name + "' not found");
    // Something must be left to apply.
    if (styles_.size() < 2) {
        throw Common::Error("Can't delete Style " + name + ", it is the last one");
    }
    // The file is deleted first: if that throws, the list still holds the style.
    DataPackage::DeleteStyleFile(name);
    styles_.erase(styles_.begin() + index);
    // The first remaining style is applied at once whether or not the deleted one was current,
    // which also cancels running fades and clears the modifiers.
    SetStyle(styles_.front()->GetName(), 0.0f);
}

}  // namespace Vistrel
