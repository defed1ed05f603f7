#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/GameUtil/ConfigFile.h"

namespace Common {

// One packed file: name with extension, where its bytes start in the data
// file and how many there are.
class PackageFileInfo {
public:
    // Parses an index value "P<position>L<size>" (the first character is not
    // looked at). Throws Common::Error when the value is malformed.
    PackageFileInfo(std::string name, std::string_view value);
    // A file of the given size at position 0 (used while writing).
    PackageFileInfo(std::string name, int64_t size);

    const std::string& Name() const { return name_; }
    int64_t Size() const { return size_; }
    int64_t Position() const { return position_; }
    void SetPosition(int64_t position) { position_ = position; }
    // "P" + position + "L" + size.
    std::string ToValue() const;

private:
    std::string name_;
    int64_t position_ = 0;
    int64_t size_ = 0;
};

// A folder while a package is written: its path and its files in order.
class FolderInfo {
public:
    explicit FolderInfo(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    const std::vector<std::shared_ptr<PackageFileInfo>>& Files() const { return files_; }
    // A new entry named by the file's name with extension and sized by the
    // file on disk, appended and returned.
    std::shared_ptr<PackageFileInfo> AddFile(const std::string& filePath);

private:
    std::string name_;
    std::vector<std::shared_ptr<PackageFileInfo>> files_;
};

// A read-only resource package NAME.hvData (all bytes) + NAME.hvInfo (the
// index, one group per folder). A missing package is empty.
class PackageFile {
public:
    // Loads NAME.hvInfo and NAME.hvData when the index exists. Throws
    // Common::Error "Fehler beim Laden " + name + ".hvData" when they cannot
    // be read.
    explicit PackageFile(std::string name);
    virtual ~PackageFile() = default;

    // The index, or null for a package that does not exist.
    std::shared_ptr<ConfigFile> Info() const { return info_; }
    std::string DataFileName() const { return name_ + ".hvData"; }
    const std::vector<uint8_t>& Data() const { return data_; }

    // The index group of a folder path given with its trailing separator
    // ("textures/" finds group "textures"; "//" counts as "/"), or null.
    std::shared_ptr<ConfigGroup> GetGroup(std::string_view folderPath) const;

    // The entry of a file path ("daten//grafiken//dot.png" looks for dot.png
    // in group daten/grafiken), or null. An entry whose value is malformed or
    // whose bytes run past the data file counts as absent, with a warning.
    std::shared_ptr<PackageFileInfo> GetFileInfo(std::string_view path) const;

    // Writes NAME.hvInfo and NAME.hvData from the given folders and all
    // folders below them; group names are the folder paths relative to root.
    // Listings are sorted so the same folders give the same package.
    void CreatePackage(const std::vector<std::string>& folders, const std::string& root);

private:
    std::string name_;
    std::vector<uint8_t> data_;
    std::shared_ptr<ConfigFile> info_;
};

}  // namespace Common
