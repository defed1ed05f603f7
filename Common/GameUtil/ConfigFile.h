#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Color.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Vector3.h"

namespace Common {

// One entry of a configuration file: key and value text with typed views
// that convert on every call.
class ConfigData {
public:
    ConfigData(std::string key, std::string value);
    // Splits at the first " = " without trimming; a line without one becomes
    // a key with an empty value.
    explicit ConfigData(std::string_view line);

    const std::string& Key() const { return key_; }
    const std::string& Value() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }
    std::string ToLine() const { return key_ + " = " + value_; }

    bool AsBool() const { return ReadInt(value_) != 0; }
    int32_t AsInt() const { return ReadInt(value_); }
    float AsFloat() const { return ReadFloat(value_); }
    // "x;y"; throws Common::Error "Can't convert to Point2D from " + value
    // when there is no ";".
    Point2D AsPoint2D() const;
    Color AsColor() const { return Color::FromString(value_, ";"); }
    std::optional<Point3D> AsPoint3D() const { return Point3D::FromString(value_, ";"); }
    Vector3 AsVector3() const { return Vector3::FromString(value_, ";"); }

    // Integer reading: blanks and tabs, an optional sign, an optional base
    // prefix (0x, 0b, 0o in either case), then the digits of that base up to
    // the first other character. Read as 64 bits (saturating) and returned as
    // the low 32 bits. Text without digits reads as 0; it never fails.
    static int32_t ReadInt(std::string_view text);

    // Number reading: blanks and tabs, an optional sign, digits with an
    // optional point and fraction, an optional exponent; stops at the first
    // character that does not belong. A base prefix reads the rest as a whole
    // number of that base. "nan", "inf" and hexadecimal fractions are not
    // numbers; text without a number reads as 0. Too large magnitudes give
    // infinity, too small ones zero. Never fails, never uses the locale.
    static float ReadFloat(std::string_view text);

private:
    std::string key_;
    std::string value_;
};

// A named, ordered list of entries; keys may repeat, lookups find the first.
class ConfigGroup {
public:
    using DataPtr = std::shared_ptr<ConfigData>;

    explicit ConfigGroup(std::string name) : name_(std::move(name)) {}

    std::vector<DataPtr>& DataList() { return data_; }
    const std::vector<DataPtr>& DataList() const { return data_; }
    std::vector<DataPtr>& Entries() { return data_; }
    const std::vector<DataPtr>& Entries() const { return data_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Appends without looking for an existing key.
    void AddData(std::string key, std::string value);
    // The first entry with exactly that key, or null.
    DataPtr GetData(std::string_view key) const;
    // The first entry with that key; else a new entry (key, defaultValue),
    // appended and returned.
    DataPtr GetOrAddData(std::string_view key, std::string_view defaultValue);

private:
    std::string name_;
    std::vector<DataPtr> data_;
};

// A configuration file: an ordered list of groups, read whole on
// construction and written whole by Save. Group names may repeat; lookups
// find the first.
class ConfigFile {
public:
    using GroupPtr = std::shared_ptr<ConfigGroup>;

    ConfigFile() = default;
    // Reads path from disk. Never throws: a missing or malformed file is
    // logged and gives the groups read so far (none for a missing file).
    explicit ConfigFile(const std::string& path);
    virtual ~ConfigFile() = default;

    // The first group with exactly that name, or null.
    GroupPtr GetGroup(std::string_view name) const;
    // The first group with that name, else a new one appended.
    GroupPtr GetOrCreateGroup(std::string_view name);
    // Removes the first group with that name; warns when there is none.
    void RemoveGroup(std::string_view name);
    void Clear() { groups_.clear(); }
    // Writes all groups with CR LF lines and an empty line after each group;
    // errors of the write reach the caller.
    void Save(const std::string& path) const;
    // Appends a new group without looking for an existing one.
    GroupPtr AddGroup(std::string name);

    std::vector<GroupPtr>& Groups() { return groups_; }
    const std::vector<GroupPtr>& Groups() const { return groups_; }

private:
    void Read(const std::string& path);

    std::vector<GroupPtr> groups_;
};

}  // namespace Common
