#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Widgets/_common.h"
#include "visualiser/_common.h"

namespace Vistrel {

template <class T>
class StyleConnectData;
template <class T>
class StyleConnectDataArray;

// Whether a point is reached through its single or its array operations.
// Fixed by how it was registered; an array point of count 1 stays an array.
enum class StyleConnectKind {
    Single,
    Array,
};

// One named value of a styleable, read and written only through the
// delegates its owner registered.
class StyleConnectDataBase {
public:
    StyleConnectDataBase(std::string id, int32_t count, Style_DataType dataType, GameEngine2D::NumberRange range);
    virtual ~StyleConnectDataBase() = default;

    StyleConnectDataBase(const StyleConnectDataBase&) = delete;
    StyleConnectDataBase& operator=(const StyleConnectDataBase&) = delete;

    const std::string& GetComponentNames() const { return componentNames_; }
    void SetComponentNames(std::string names) { componentNames_ = std::move(names); }
    bool IsArray() const { return count_ > 1; }
    int32_t GetCount() const { return count_; }
    const std::string& GetConnectId() const { return id_; }
    Style_DataType GetDataType() const { return dataType_; }
    // A Vector3 point whose lower-cased id contains "color".
    bool IsColor() const;
    // A Vector3 point whose lower-cased id contains "position".
    bool IsPosition() const;
    GameEngine2D::NumberRange GetRange() const { return range_; }

    virtual StyleConnectKind GetKind() const = 0;

    // The typed single or array view; throws Common::Error when the point is
    // of the other kind or holds another data type.
    template <class T>
    StyleConnectData<T>& AsSingle();
    template <class T>
    StyleConnectDataArray<T>& AsArray();

protected:
    [[noreturn]] void ThrowWrongAccess(StyleConnectKind wanted, Style_DataType wantedType) const;
    [[noreturn]] void ThrowMissingDelegate(const char* which) const;

private:
    std::string id_;
    int32_t count_;
    std::string componentNames_;
    Style_DataType dataType_;
    GameEngine2D::NumberRange range_;
};

template <class T>
class StyleConnectData final : public StyleConnectDataBase {
public:
    using Setter = std::function<void(const T&)>;
    using Getter = std::function<T()>;

    StyleConnectData(std::string id, Setter setter, Getter getter, GameEngine2D::NumberRange range)
        : StyleConnectDataBase(std::move(id), 1, StyleTypeOf<T>::value, range),
          setter_(std::move(setter)),
          getter_(std::move(getter)) {}

    StyleConnectKind GetKind() const override { return StyleConnectKind::Single; }

    void SetValue(const T& value) {
        if (!setter_) ThrowMissingDelegate("setter");
        setter_(value);
    }
    T GetValue() const {
        if (!getter_) ThrowMissingDelegate("getter");
        return getter_();
    }

private:
    Setter setter_;
    Getter getter_;
};

template <class T>
class StyleConnectDataArray final : public StyleConnectDataBase {
public:
    using Array = StyleArray<T>;
    // Set-all receives the caller's array object itself, never a copy.
    using SetAll = std::function<void(const Array&)>;
    using GetAll = std::function<Array()>;
    using SetOne = std::function<void(int32_t, const T&)>;
    using GetOne = std::function<T(int32_t)>;

    StyleConnectDataArray(std::string id, SetAll setAll, GetAll getAll, SetOne setOne, GetOne getOne,
                          GameEngine2D::NumberRange range, int32_t count)
        : StyleConnectDataBase(std::move(id), count, StyleTypeOf<T>::value, range),
          setAll_(std::move(setAll)),
          getAll_(std::move(getAll)),
          setOne_(std::move(setOne)),
          getOne_(std::move(getOne)) {}

    StyleConnectKind GetKind() const override { return StyleConnectKind::Array; }

    // index must lie in 0 .. count - 1.
    void SetValue(int32_t index, const T& value) {
        CheckIndex(index);
        if (!setOne_) ThrowMissingDelegate("set one");
        setOne_(index, value);
    }
    T GetValue(int32_t index) const {
        CheckIndex(index);
        if (!getOne_) ThrowMissingDelegate("get one");
        return getOne_(index);
    }
    void SetValues(const Array& values) {
        if (!values) throw Common::IllegalArgument("values is null");
        if (!setAll_) ThrowMissingDelegate("set all");
        setAll_(values);
    }
    Array GetValues() const {
        if (!getAll_) ThrowMissingDelegate("get all");
        return getAll_();
    }

private:
    void CheckIndex(int32_t index) const {
        if (index < 0 || index >= GetCount()) {
            throw Common::Error("Index " + std::to_string(index) + " out of range for ConnectID '" +
                                GetConnectId() + "' of " + std::to_string(GetCount()) + " elements");
        }
    }

    SetAll setAll_;
    GetAll getAll_;
    SetOne setOne_;
    GetOne getOne_;
};

template <class T>
StyleConnectData<T>& StyleConnectDataBase::AsSingle() {
    if (GetKind() != StyleConnectKind::Single || dataType_ != StyleTypeOf<T>::value) {
        ThrowWrongAccess(StyleConnectKind::Single, StyleTypeOf<T>::value);
    }
    return static_cast<StyleConnectData<T>&>(*this);
}

template <class T>
StyleConnectDataArray<T>& StyleConnectDataBase::AsArray() {
    if (GetKind() != StyleConnectKind::Array || dataType_ != StyleTypeOf<T>::value) {
        ThrowWrongAccess(StyleConnectKind::Array, StyleTypeOf<T>::value);
    }
    return static_cast<StyleConnectDataArray<T>&>(*this);
}

using StyleConnectDataPtr = std::shared_ptr<StyleConnectDataBase>;

// A named, ordered list of connect points; registration order is the order
// of items in styles, of keys in style files and of editor rows.
class StyleConnectGroup {
public:
    explicit StyleConnectGroup(std::string name) : name_(std::move(name)) {}

    const std::string& GetName() const { return name_; }
    // A copy of the list, in registration order.
    std::vector<StyleConnectDataPtr> GetConnectDatas() const { return points_; }
    // The first point with exactly that id; throws Common::Error when none.
    StyleConnectDataPtr GetConnectData(const std::string& id) const;

    std::shared_ptr<StyleConnectData<float>> AddConnectFloat(std::string id, StyleConnectData<float>::Setter setter,
                                                             StyleConnectData<float>::Getter getter,
                                                             GameEngine2D::NumberRange range);
    std::shared_ptr<StyleConnectData<Common::Vector3>> AddConnectVec3(std::string id,
                                                                      StyleConnectData<Common::Vector3>::Setter setter,
                                                                      StyleConnectData<Common::Vector3>::Getter getter,
                                                                      GameEngine2D::NumberRange range);
    // Texts carry the range (0, 0, 20).
    std::shared_ptr<StyleConnectData<std::string>> AddConnectChar(std::string id,
                                                                  StyleConnectData<std::string>::Setter setter,
                                                                  StyleConnectData<std::string>::Getter getter);
    // count must be at least 1.
    std::shared_ptr<StyleConnectDataArray<float>> AddConnectFloatArray(
        std::string id, StyleConnectDataArray<float>::SetAll setAll, StyleConnectDataArray<float>::GetAll getAll,
        StyleConnectDataArray<float>::SetOne setOne, StyleConnectDataArray<float>::GetOne getOne,
        GameEngine2D::NumberRange range, int32_t count);
    std::shared_ptr<StyleConnectDataArray<Common::Vector3>> AddConnectVec3Array(
        std::string id, StyleConnectDataArray<Common::Vector3>::SetAll setAll,
        StyleConnectDataArray<Common::Vector3>::GetAll getAll, StyleConnectDataArray<Common::Vector3>::SetOne setOne,
        StyleConnectDataArray<Common::Vector3>::GetOne getOne, GameEngine2D::NumberRange range, int32_t count);
    // Text arrays are not supported: always throws.
    [[noreturn]] void AddConnectCharArray(std::string id, StyleConnectDataArray<std::string>::SetAll setAll,
                                          StyleConnectDataArray<std::string>::GetAll getAll,
                                          StyleConnectDataArray<std::string>::SetOne setOne,
                                          StyleConnectDataArray<std::string>::GetOne getOne,
                                          GameEngine2D::NumberRange range, int32_t count);

private:
    template <class P>
    std::shared_ptr<P> Append(std::shared_ptr<P> point) {
        points_.push_back(point);
        return point;
    }

    std::string name_;
    std::vector<StyleConnectDataPtr> points_;
};

using StyleConnectGroupPtr = std::shared_ptr<StyleConnectGroup>;

// What a styleable publishes: ordered groups of connect points. Group 0 is
// always "Standard".
class StyleConnector {
public:
    explicit StyleConnector(VT_ObjectID objectId);

    StyleConnectGroupPtr GetDefaultGroup() const { return groups_.front(); }
    // Appends a new empty group; names may repeat.
    StyleConnectGroupPtr AddConnectGroup(std::string name);
    VT_ObjectID GetObjectId() const { return objectId_; }
    const std::vector<StyleConnectGroupPtr>& GetGroups() const { return groups_; }
    // The first group of exactly that name; throws Common::Error when none.
    StyleConnectGroupPtr GetConnectGroup(const std::string& name) const;

private:
    VT_ObjectID objectId_;
    std::vector<StyleConnectGroupPtr> groups_;
};

}  // namespace Vistrel
