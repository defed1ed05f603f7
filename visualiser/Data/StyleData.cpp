/*
 * Implements deep copying and lookup for the style tree: a style holds one visual per object id, a
 * visual holds named groups, and a group holds typed items with optional spreading and modifiers.
 * Each Clone builds a fresh parent and fills it with clones of its children, so the copy shares no
 * array, item or modifier with the source. Lookups return the first exact match but differ on
 * failure: a missing item throws, a missing group gives null, and a missing visual logs a warning
 * and gives null.
 */
#include "visualiser/Data/StyleData.h"

#include "Common/MyLog.h"

namespace Vistrel {

std::shared_ptr<StyleDataModifierBase> StyleDataModifier::Clone() const {
    // Built through the constructor rather than by copying the object, so the runtime last value
    // is not carried over.
    return std::make_shared<StyleDataModifier>(GetDataType(), GetMode(), GetBandFrom(), GetBandTo(), GetThreshold(),
                                               GetStep(), factor_, randomFrom_, randomTo_);
}

int32_t StyleDataItemBase::GetModifierCount() const {
    return modifiers_ ? static_cast<int32_t>(modifiers_->size()) : 0;
}

// The clone's spreading and modifiers start null, so a null spreading stays null. An empty
// modifier list also leaves the clone's list null. A null entry in the list is kept as a null
// slot, so the remaining modifiers keep their indices.
void StyleDataItemBase::CloneExtrasInto(StyleDataItemBase& clone) const {
    if (spreading_) {
        clone.spreading_ = std::make_shared<std::vector<float>>(*spreading_);
    }
    if (modifiers_ && !modifiers_->empty()) {
        auto copies = std::make_shared<std::vector<StyleDataModifierPtr>>();
        copies->reserve(modifiers_->size());
        for (const auto& modifier : *modifiers_) {
            copies->push_back(modifier ? modifier->Clone() : nullptr);
        }
        clone.modifiers_ = std::move(copies);
    }
}

std::shared_ptr<StyleDataVisualGroup> StyleDataVisualGroup::Clone() const {
    auto clone = std::make_shared<StyleDataVisualGroup>(name_);
    clone->items_.reserve(items_.size());
    for (const auto& item : items_) {
        // The virtual Clone keeps each item's concrete type, so float, Vector3 and text items stay
        // distinct in the copy.
        clone->items_.push_back(item->Clone());
    }
    return clone;
}

StyleDataItemPtr StyleDataVisualGroup::GetItem(const std::string& dataId) const {
    for (const auto& item : items_) {
        if (item->GetDataId() == dataId) return item;
    }
    // Throws, unlike StyleDataVisual::GetGroup, which returns null on a miss.
    throw Common::Error("dataId '" + dataId + "' not found in StyleGroup: " + name_);
}

std::shared_ptr<StyleDataItem<float>> StyleDataVisualGroup::AddFloat(std::string dataId, StyleArray<float> values) {
    // The item constructor throws IllegalArgument on null values, so an "Adding Float" line with
    // no matching "Added Float" marks a rejected array. A rejected item is never appended.
    Common::MyLog::Info("Adding Float");
    auto item = std::make_shared<StyleDataItem<float>>(std::move(dataId), std::move(values));
    items_.push_back(item);
    Common::MyLog::Info("Added Float");
    return item;
}

std::shared_ptr<StyleDataItem<Common::Vector3>> StyleDataVisualGroup::AddVec3(std::string dataId,
                                                                              StyleArray<Common::Vector3> values) {
    Common::MyLog::Info("Adding Vec3");
    auto item = std::make_shared<StyleDataItem<Common::Vector3>>(std::move(dataId), std::move(values));
    items_.push_back(item);
    Common::MyLog::Info("Added Vec3");
    return item;
}

std::shared_ptr<StyleDataItem<std::string>> StyleDataVisualGroup::AddCharArray(std::string dataId,
                                                                               StyleArray<std::string> values) {
    auto item = std::make_shared<StyleDataItem<std::string>>(std::move(dataId), std::move(values));
    items_.push_back(item);
    return item;
}

std::shared_ptr<StyleDataVisual> StyleDataVisual::Clone() const {
    // The flag is not carried over; a new StyleData starts with false, and StyleData::Clone does
    // not set it.
    auto clone = std::make_shared<StyleDataVisual>(objectId_);
    clone->groups_.reserve(groups_.size());
    for (const auto& group : groups_) {
        clone->groups_.push_back(group->Clone());
    }
    return clone;
}

StyleDataVisualGroupPtr StyleDataVisual::GetGroup(const std::string& name) const {
    for (const auto& group : groups_) {
        if (group->GetName() == name) return group;
    }
    return nullptr;
}

StyleDataVisualGroupPtr StyleDataVisual::AddGroup(std::string name) {
    groups_.push_back(std::make_shared<StyleDataVisualGroup>(std::move(name)));
    return groups_.back();
}

std::shared_ptr<StyleData> StyleData::Clone() const {
    auto clone = std::make_shared<StyleData>(name_);
    clone->visuals_.reserve(visuals_.size());
    for (const auto& visual : visuals_) {
        clone->visuals_.push_back(visual->Clone());
    }
    return clone;
}

StyleDataVisualPtr StyleData::GetVisual(VT_ObjectID objectId) const {
    for (const auto& visual : visuals_) {
        if (visual->GetObjectId() == objectId) return visual;
    }
    // Every failed lookup writes a log line, so callers probing many ids produce one warning per
    // miss.
    Common::MyLog::Warning("StyleId " + ToString(objectId) + " not found in Style: " + name_);
    return nullptr;
}

StyleDataVisualPtr StyleData::AddVisual(VT_ObjectID objectId) {
    // Object ids are not checked for uniqueness; GetVisual only ever returns the first visual with
    // a given id.
    visuals_.push_back(std::make_shared<StyleDataVisual>(objectId));
    return visuals_.back();
}

}  // namespace Vistrel
