/*
 * Implements the registry through which a styleable publishes its style values. A connector holds
 * named groups, and each group holds an ordered list of typed connect points that are read and
 * written only through the getter and setter delegates given at registration. Lookups by point id
 * or group name scan in order and return the first exact, case-sensitive match, throwing
 * Common::Error when nothing matches. Colour and position tests look at the lower-cased id and the
 * data type. Array points are checked for a count of at least 1 before they are appended.
 */
#include "visualiser/Data/StyleConnector.h"

#include <algorithm>

namespace Vistrel {

namespace {

// Lower-cases only the ASCII letters A to Z; every other byte, including the bytes of multi-byte
// UTF-8 characters, passes through unchanged. The lambda takes unsigned char so that bytes above
// 127 are not handled as negative values.
std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// Used only to build error messages; any kind other than Array reads as a single value.
const char* KindName(StyleConnectKind kind) { return kind == StyleConnectKind::Array ? "an array" : "a single value"; }

}  // namespace

StyleConnectDataBase::StyleConnectDataBase(std::string id, int32_t count, Style_DataType dataType,
                                           GameEngine2D::NumberRange range)
    : id_(std::move(id)), count_(count), dataType_(dataType), range_(range) {}

bool StyleConnectDataBase::IsColor() const {
    // The match is a case-insensitive substring test, so "BackColor" and "colorRamp" both count. A
    // float point whose id contains "Color" does not count, because the type must be vector3.
    return dataType_ == Style_DataType::type_vector3 && ToLower(id_).find("color") != std::string::npos;
}

bool StyleConnectDataBase::IsPosition() const {
    return dataType_ == Style_DataType::type_vector3 && ToLower(id_).find("position") != std::string::npos;
}

void StyleConnectDataBase::ThrowWrongAccess(StyleConnectKind wanted, Style_DataType wantedType) const {
    // Names both sides of the mismatch, for example a Vector3 array point requested through
    // AsSingle<float>.
    throw Common::Error("ConnectID '" + id_ + "' is " + KindName(GetKind()) + " of Style_DataType " +
                        ToString(dataType_) + " and can't be reached as " + KindName(wanted) +
                        " of Style_DataType " + ToString(wantedType));
}

void StyleConnectDataBase::ThrowMissingDelegate(const char* which) const {
    throw Common::Error("ConnectID '" + id_ + "' has no " + which);
}

// Registration does not check ids for uniqueness, so a later point with the same id is never
// returned here. Unlike IsColor, this comparison is case-sensitive.
StyleConnectDataPtr StyleConnectGroup::GetConnectData(const std::string& id) const {
    for (const auto& point : points_) {
        if (point->GetConnectId() == id) return point;
    }
    throw Common::Error("ConnectID '" + id + "' in Connectgroup '" + name_ + "' nicht vorhanden.");
}

std::shared_ptr<StyleConnectData<float>> StyleConnectGroup::AddConnectFloat(std::string id,
                                                                            StyleConnectData<float>::Setter setter,
                                                                            StyleConnectData<float>::Getter getter,
                                                                            GameEngine2D::NumberRange range) {
    // Append hands back the same typed shared_ptr it stores as a base pointer. The caller and the
    // group then share ownership, and the caller keeps typed access without a cast.
    return Append(std::make_shared<StyleConnectData<float>>(std::move(id), std::move(setter), std::move(getter), range));
}

std::shared_ptr<StyleConnectData<Common::Vector3>> StyleConnectGroup::AddConnectVec3(
    std::string id, StyleConnectData<Common::Vector3>::Setter setter, StyleConnectData<Common::Vector3>::Getter getter,
    GameEngine2D::NumberRange range) {
    return Append(
        std::make_shared<StyleConnectData<Common::Vector3>>(std::move(id), std::move(setter), std::move(getter), range));
}

std::shared_ptr<StyleConnectData<std::string>> StyleConnectGroup::AddConnectChar(
    std::string id, StyleConnectData<std::string>::Setter setter, StyleConnectData<std::string>::Getter getter) {
    return Append(std::make_shared<StyleConnectData<std::string>>(std::move(id), std::move(setter), std::move(getter),
                                                                  GameEngine2D::NumberRange{0.0f, 0.0f, 20}));
}

namespace {

// A count of exactly 1 passes, which gives an array point whose IsArray() is false while its
// GetKind() stays Array.
void CheckCount(const std::string& id, int32_t count) {
    if (count < 1) {
        throw Common::IllegalArgument("count of ConnectID '" + id + "' must be at least 1, not " +
                                      std::to_string(count));
    }
}

}  // namespace

std::shared_ptr<StyleConnectDataArray<float>> StyleConnectGroup::AddConnectFloatArray(
    std::string id, StyleConnectDataArray<float>::SetAll setAll, StyleConnectDataArray<float>::GetAll getAll,
    StyleConnectDataArray<float>::SetOne setOne, StyleConnectDataArray<float>::GetOne getOne,
    GameEngine2D::NumberRange range, int32_t count) {
    // The check runs before id is moved into the new point, so the error message still contains
    // the id.
    CheckCount(id, count);
    return Append(std::make_shared<StyleConnectDataArray<float>>(std::move(id), std::move(setAll), std::move(getAll),
                                                                 std::move(setOne), std::move(getOne), range, count));
}

std::shared_ptr<StyleConnectDataArray<Common::Vector3>> StyleConnectGroup::AddConnectVec3Array(
    std::string id, StyleConnectDataArray<Common::Vector3>::SetAll setAll,
    StyleConnectDataArray<Common::Vector3>::GetAll getAll, StyleConnectDataArray<Common::Vector3>::SetOne setOne,
    StyleConnectDataArray<Common::Vector3>::GetOne getOne, GameEngine2D::NumberRange range, int32_t count) {
    CheckCount(id, count);
    return Append(std::make_shared<StyleConnectDataArray<Common::Vector3>>(
        std::move(id), std::move(setAll), std::move(getAll), std::move(setOne), std::move(getOne), range, count));
}

void StyleConnectGroup::AddConnectCharArray(std::string, StyleConnectDataArray<std::string>::SetAll,
                                            StyleConnectDataArray<std::string>::GetAll,
                                            StyleConnectDataArray<std::string>::SetOne,
                                            StyleConnectDataArray<std::string>::GetOne, GameEngine2D::NumberRange,
                                            int32_t) {
    throw Common::Error("StyleConnectGroup.AddConnectCharArray not implemented");
}

StyleConnector::StyleConnector(VT_ObjectID objectId) : objectId_(objectId) {
    // The "Standard" group is added here and no group is ever removed, so groups_ is never empty
    // and GetDefaultGroup's front() always has an element.
    groups_.push_back(std::make_shared<StyleConnectGroup>("Standard"));
}

StyleConnectGroupPtr StyleConnector::AddConnectGroup(std::string name) {
    // Names are not checked for uniqueness, so a later group with a repeated name cannot be
    // reached through GetConnectGroup. It is reachable only through the returned pointer or
    // GetGroups.
    groups_.push_back(std::make_shared<StyleConnectGroup>(std::move(name)));
    return groups_.back();
}

StyleConnectGroupPtr StyleConnector::GetConnectGroup(const std::string& name) const {
    for (const auto& group : groups_) {
        if (group->GetName() == name) return group;
    }
    throw Common::Error("ConnectGroup '" + name + "' in Connector für VT_ObjectID '" + ToString(objectId_) +
                        "' nicht vorhanden.");
}

}  // namespace Vistrel
