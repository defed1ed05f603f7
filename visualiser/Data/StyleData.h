#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "Common/Vector3.h"
#include "visualiser/_common.h"

namespace Vistrel {

// Which bands a modifier samples.
enum class Modifier_Mode : int32_t {
    avgRaw = 0,  // average of the current bands
    maxRaw = 1,  // maximum of the current bands
    avgMem = 2,  // average of the peak-held bands
    maxMem = 3,  // maximum of the peak-held bands
};

// Makes a value follow the music: which bands it samples and how the
// sample is rastered and gated.
class StyleDataModifierBase {
public:
    StyleDataModifierBase(Style_DataType dataType, Modifier_Mode mode, int32_t bandFrom, int32_t bandTo,
                          float threshold, float step)
        : dataType_(dataType), bandFrom_(bandFrom), bandTo_(bandTo), mode_(mode), step_(step), threshold_(threshold) {}
    virtual ~StyleDataModifierBase() = default;

    Style_DataType GetDataType() const { return dataType_; }
    void SetMode(Modifier_Mode mode) { mode_ = mode; }
    Modifier_Mode GetMode() const { return mode_; }
    int32_t GetBandFrom() const { return bandFrom_; }
    void SetBandFrom(int32_t band) { bandFrom_ = band; }
    // One past the last band sampled.
    int32_t GetBandTo() const { return bandTo_; }
    void SetBandTo(int32_t band) { bandTo_ = band; }
    float GetThreshold() const { return threshold_; }
    void SetThreshold(float threshold) { threshold_ = threshold; }
    float GetStep() const { return step_; }
    void SetStep(float step) { step_ = step; }
    // The previous update's sample: runtime state, never saved or cloned.
    float GetLastValue() const { return lastValue_; }
    void SetLastValue(float value) { lastValue_ = value; }

    // A deep copy whose last value starts at 0.
    virtual std::shared_ptr<StyleDataModifierBase> Clone() const = 0;

private:
    Style_DataType dataType_;
    int32_t bandFrom_;
    int32_t bandTo_;
    Modifier_Mode mode_;
    float step_;
    float threshold_;
    float lastValue_ = 0.0f;
};

// The Vector3 modifier, the only kind there is.
class StyleDataModifier final : public StyleDataModifierBase {
public:
    StyleDataModifier(Style_DataType dataType, Modifier_Mode mode, int32_t bandFrom, int32_t bandTo, float threshold,
                      float step, Common::Vector3 factor, Common::Vector3 randomFrom, Common::Vector3 randomTo)
        : StyleDataModifierBase(dataType, mode, bandFrom, bandTo, threshold, step),
          factor_(factor),
          randomFrom_(randomFrom),
          randomTo_(randomTo) {}

    const Common::Vector3& GetFactor() const { return factor_; }
    void SetFactor(const Common::Vector3& v) { factor_ = v; }
    const Common::Vector3& GetRandomFrom() const { return randomFrom_; }
    void SetRandomFrom(const Common::Vector3& v) { randomFrom_ = v; }
    const Common::Vector3& GetRandomTo() const { return randomTo_; }
    void SetRandomTo(const Common::Vector3& v) { randomTo_ = v; }

    std::shared_ptr<StyleDataModifierBase> Clone() const override;

private:
    Common::Vector3 factor_;
    Common::Vector3 randomFrom_;
    Common::Vector3 randomTo_;
};

using StyleDataModifierPtr = std::shared_ptr<StyleDataModifierBase>;
using ModifierArray = std::shared_ptr<std::vector<StyleDataModifierPtr>>;

// The values a style holds for one connect point.
class StyleDataItemBase {
public:
    StyleDataItemBase(std::string dataId, Style_DataType dataType, StyleArray<float> spreading)
        : dataId_(std::move(dataId)), dataType_(dataType), spreading_(std::move(spreading)) {}
    virtual ~StyleDataItemBase() = default;

    StyleDataItemBase(const StyleDataItemBase&) = delete;
    StyleDataItemBase& operator=(const StyleDataItemBase&) = delete;

    const std::string& GetDataId() const { return dataId_; }
    Style_DataType GetDataType() const { return dataType_; }
    // One position (0 to 1) per value, or null.
    const StyleArray<float>& GetDataSpreading() const { return spreading_; }
    void SetDataSpreading(StyleArray<float> spreading) { spreading_ = std::move(spreading); }
    // 0 when there are none.
    int32_t GetModifierCount() const;
    // The array itself, null or empty when there are none.
    const ModifierArray& GetModifiers() const { return modifiers_; }
    void SetModifiers(ModifierArray modifiers) { modifiers_ = std::move(modifiers); }

    // A deep copy sharing no array and no modifier with this item.
    virtual std::shared_ptr<StyleDataItemBase> Clone() const = 0;
    virtual int32_t GetCount() const = 0;

protected:
    // Copies spreading and modifiers into a fresh clone.
    void CloneExtrasInto(StyleDataItemBase& clone) const;

private:
    std::string dataId_;
    Style_DataType dataType_;
    StyleArray<float> spreading_;
    ModifierArray modifiers_;
};

template <class T>
class StyleDataItem final : public StyleDataItemBase {
public:
    StyleDataItem(std::string dataId, StyleArray<T> values, StyleArray<float> spreading = nullptr)
        : StyleDataItemBase(std::move(dataId), StyleTypeOf<T>::value, std::move(spreading)), values_(std::move(values)) {
        if (!values_) throw Common::IllegalArgument("values is null");
    }

    // The array itself, not a copy.
    const StyleArray<T>& GetValues() const { return values_; }
    void SetValues(StyleArray<T> values) {
        if (!values) throw Common::IllegalArgument("values is null");
        values_ = std::move(values);
    }
    void SetValue(int32_t index, const T& value) { values_->at(CheckIndex(index)) = value; }
    T GetValue(int32_t index) const { return values_->at(CheckIndex(index)); }

    std::shared_ptr<StyleDataItemBase> Clone() const override {
        auto clone = std::make_shared<StyleDataItem<T>>(GetDataId(), std::make_shared<std::vector<T>>(*values_));
        CloneExtrasInto(*clone);
        return clone;
    }
    int32_t GetCount() const override { return static_cast<int32_t>(values_->size()); }

private:
    size_t CheckIndex(int32_t index) const {
        if (index < 0 || index >= GetCount()) {
            throw Common::Error("Index " + std::to_string(index) + " out of range for dataId '" + GetDataId() +
                                "' of " + std::to_string(GetCount()) + " values");
        }
        return static_cast<size_t>(index);
    }

    StyleArray<T> values_;
};

using StyleDataItemPtr = std::shared_ptr<StyleDataItemBase>;

// One connect group's worth of items.
class StyleDataVisualGroup {
public:
    explicit StyleDataVisualGroup(std::string name) : name_(std::move(name)) {}

    std::shared_ptr<StyleDataVisualGroup> Clone() const;
    const std::string& GetName() const { return name_; }
    const std::vector<StyleDataItemPtr>& GetItems() const { return items_; }
    // The first item of exactly that id; throws Common::Error when none.
    StyleDataItemPtr GetItem(const std::string& dataId) const;
    // Append a new item holding the given array, without spreading or
    // modifiers.
    std::shared_ptr<StyleDataItem<float>> AddFloat(std::string dataId, StyleArray<float> values);
    std::shared_ptr<StyleDataItem<Common::Vector3>> AddVec3(std::string dataId, StyleArray<Common::Vector3> values);
    std::shared_ptr<StyleDataItem<std::string>> AddCharArray(std::string dataId, StyleArray<std::string> values);

private:
    std::string name_;
    std::vector<StyleDataItemPtr> items_;
};

using StyleDataVisualGroupPtr = std::shared_ptr<StyleDataVisualGroup>;

// One styleable's part of a style.
class StyleDataVisual {
public:
    explicit StyleDataVisual(VT_ObjectID objectId) : objectId_(objectId) {}

    std::shared_ptr<StyleDataVisual> Clone() const;
    VT_ObjectID GetObjectId() const { return objectId_; }
    // The first group of exactly that name, or null.
    StyleDataVisualGroupPtr GetGroup(const std::string& name) const;
    const std::vector<StyleDataVisualGroupPtr>& GetGroups() const { return groups_; }
    StyleDataVisualGroupPtr AddGroup(std::string name);

private:
    VT_ObjectID objectId_;
    std::vector<StyleDataVisualGroupPtr> groups_;
};

using StyleDataVisualPtr = std::shared_ptr<StyleDataVisual>;

// A named style: for each styleable its groups of items.
class StyleData {
public:
    explicit StyleData(std::string name) : name_(std::move(name)) {}

    // A deep copy sharing nothing with this style; its flag is false.
    std::shared_ptr<StyleData> Clone() const;
    bool GetFlag() const { return flag_; }
    void SetFlag(bool flag) { flag_ = flag; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The first visual of that id; logs a warning and returns null when none.
    StyleDataVisualPtr GetVisual(VT_ObjectID objectId) const;
    // A copy of the list.
    std::vector<StyleDataVisualPtr> GetVisuals() const { return visuals_; }
    StyleDataVisualPtr AddVisual(VT_ObjectID objectId);

private:
    bool flag_ = false;
    std::string name_;
    std::vector<StyleDataVisualPtr> visuals_;
};

using StyleDataPtr = std::shared_ptr<StyleData>;

}  // namespace Vistrel
