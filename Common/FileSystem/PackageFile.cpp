/*
 * Reads and builds packages: an index ConfigFile name + ".hvInfo" whose groups are folder paths
 * and whose entries map file names to "P<position>L<size>", plus one data file of all file bytes
 * back to back. The constructor loads both when the index exists; GetFileInfo splits a path into
 * folder and name, looks up group and entry, parses the value and checks that it lies inside the
 * loaded data, so File::ReadLines can slice it directly. CreatePackage walks folders depth first,
 * appends each file's bytes while recording its offset, then saves the index and afterwards the
 * data.
 */
#include "Common/FileSystem/PackageFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/MyLog.h"

namespace Common {

namespace fs = std::filesystem;

namespace {

// Replaces each "//" by "/" in one pass from the left.
std::string CollapseDoubleSeparators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Skips only the next character, so "a///b" becomes "a//b".
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            ++i;
        }
    }
    return out;
}

// Reads a non-empty run of decimal digits as a non-negative int64; false on
// any other character or overflow.
bool ParseDecimal(std::string_view digits, int64_t& value) {
    if (digits.empty()) {
        return false;
    }
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        const int d = c - '0';
        // Rejects before multiplying: value * 10 + d exceeds the maximum exactly when value > (max
        // - d) / 10.
        if (value > (std::numeric_limits<int64_t>::max() - d) / 10) {
            return false;
        }
        value = value * 10 + d;
    }
    return true;
}

// A path as text with "/" separators: runs of separators become one and a
// trailing separator is dropped.
std::string NormalizeFolder(const std::string& path) {
    std::string out;
    for (const char c : fs::path(path).generic_string()) {
        if (c == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out += c;
    }
    // A lone "/" is kept so the file system root stays a path.
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

// Folder path relative to root: root and a following separator are cut.
std::string RelativeTo(const std::string& folder, const std::string& root) {
    // With root "/data", "/data/img" gives "img", while "/database" is returned whole because no
    // separator follows the root; with root "/", "/x" gives "x".
    if (root.empty()) {
        return folder;
    }
    if (folder == root) {
        return std::string();
    }
    if (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0) {
        if (root.back() == '/') {
            return folder.substr(root.size());
        }
        if (folder[root.size()] == '/') {
            return folder.substr(root.size() + 1);
        }
    }
    return folder;
}

bool ReadWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The folder and then every folder below it, depth first, sorted by name.
// Linked folders are not followed, so a link loop cannot recurse forever.
void CollectFolders(const std::string& folder, std::vector<std::string>& out) {
    // Each folder is added before its children, so parents precede their subfolders in out.
    MyLog::Info("GetFolders " + folder);
    out.push_back(folder);
    std::vector<std::string> children;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
            children.push_back(it->path().filename().string());
        }
    }
    std::sort(children.begin(), children.end());
    for (const auto& child : children) {
        // Avoids "//child" below the file system root.
        CollectFolders(folder == "/" ? "/" + child : folder + "/" + child, out);
    }
}

}  // namespace

// ---------------------------------------------------------------- PackageFileInfo

PackageFileInfo::PackageFileInfo(std::string name, std::string_view value) : name_(std::move(name)) {
    // For "P12L34", l is 3, position is read from "12" and size from "34"; the first character
    // itself is not checked, and an "L" at the start is rejected.
    const size_t l = value.find('L');
    // The position's digits lie between the first character and the "L".
    if (l == std::string_view::npos || l == 0 || !ParseDecimal(value.substr(1, l - 1), position_) ||
        !ParseDecimal(value.substr(l + 1), size_)) {
        throw Error("Invalid package entry " + name_ + " = " + std::string(value));
    }
}

// The position is filled in later by SetPosition once the file's offset in the data is known.
PackageFileInfo::PackageFileInfo(std::string name, int64_t size) : name_(std::move(name)), size_(size) {}

std::string PackageFileInfo::ToValue() const {
    return "P" + std::to_string(position_) + "L" + std::to_string(size_);
}

// ---------------------------------------------------------------- FolderInfo

std::shared_ptr<PackageFileInfo> FolderInfo::AddFile(const std::string& filePath) {
    std::error_code ec;
    // Any failure to size the file is reported with the missing-file message.
    const auto size = fs::file_size(filePath, ec);
    if (ec) {
        throw Error("Datei " + filePath + " ist nicht vorhanden");
    }
    auto info = std::make_shared<PackageFileInfo>(fs::path(filePath).filename().string(), static_cast<int64_t>(size));
    files_.push_back(info);
    return info;
}

// ---------------------------------------------------------------- PackageFile

PackageFile::PackageFile(std::string name) : name_(std::move(name)) {
    // Any failure while loading the index or data is logged and rethrown as one Error; without an
    // index the package stays empty and every lookup returns null.
    try {
        const std::string infoName = name_ + ".hvInfo";
        if (File::Exists(infoName)) {
            MyLog::Info("fileInfo " + infoName + " exists");
            info_ = std::make_shared<ConfigFile>(infoName);
            data_ = File::ReadAllBytes(DataFileName());
        } else {
            MyLog::Info("fileInfo " + name_ + " exists not");
        }
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Error("Fehler beim Laden " + name_ + ".hvData");
    }
}

std::shared_ptr<ConfigGroup> PackageFile::GetGroup(std::string_view folderPath) const {
    if (!info_) {
        return nullptr;
    }
    // The folder path is expected to end in a separator, which is dropped: "img//sub/" becomes
    // "img/sub".
    std::string folder = CollapseDoubleSeparators(folderPath);
    if (!folder.empty()) {
        folder.pop_back();
    }
    return info_->GetGroup(folder);
}

std::shared_ptr<PackageFileInfo> PackageFile::GetFileInfo(std::string_view path) const {
    if (!info_) {
        return nullptr;
    }
    const std::string normalized = CollapseDoubleSeparators(path);
    const size_t slash = normalized.rfind('/');
    // A path without a separator is looked up in the group with an empty name.
    const std::string folder = slash == std::string::npos ? std::string() : normalized.substr(0, slash);
    const std::string fileName = slash == std::string::npos ? normalized : normalized.substr(slash + 1);

    MyLog::Info("PackageFile.GetFileInfo - Searching Group " + folder);
    const auto group = info_->GetGroup(folder);
    if (!group) {
        return nullptr;
    }
    MyLog::Info("PackageFile: Searching " + fileName + " in " + group->Name());
    const auto entry = group->GetData(fileName);
    if (!entry) {
        return nullptr;
    }
    std::shared_ptr<PackageFileInfo> info;
    // A malformed index value makes the entry unreadable rather than failing the caller.
    try {
        info = std::make_shared<PackageFileInfo>(fileName, entry->Value());
    } catch (const Error& e) {
        MyLog::Warning(e.what());
        return nullptr;
    }
    const auto dataSize = static_cast<uint64_t>(data_.size());
    const auto position = static_cast<uint64_t>(info->Position());
    const auto size = static_cast<uint64_t>(info->Size());
    // Written as size > dataSize - position so that position + size cannot overflow; with 100
    // bytes of data, position 90 and size 20 are refused.
    if (position > dataSize || size > dataSize - position) {
        MyLog::Warning("Package entry " + normalized + " lies outside " + DataFileName());
        return nullptr;
    }
    return info;
}

void PackageFile::CreatePackage(const std::vector<std::string>& folders, const std::string& root) {
    MyLog::Info("root: " + root);
    // Root and folders are normalized the same way so RelativeTo can compare them as plain text.
    const std::string normalizedRoot = NormalizeFolder(root);

    std::vector<std::string> collected;
    for (const auto& folder : folders) {
        if (File::FolderExists(folder)) {
            CollectFolders(NormalizeFolder(folder), collected);
        }
    }

    MyLog::Info("Create Folder- & PackageFileInfos");
    ConfigFile index;
    // The data is gathered while the index is built, so that a file which
    // changes meanwhile is noticed instead of shifting every later entry.
    std::string data;
    std::vector<std::pair<std::string, size_t>> fileCounts;
    for (const auto& folder : collected) {
        const std::string groupName = RelativeTo(folder, normalizedRoot);
        // Only the root folder itself yields an empty group name.
        if (groupName.empty()) {
            // A group without a name cannot be read back from the index.
            MyLog::Warning("Files directly in " + folder + " are not packed: the folder has no name below the root");
            continue;
        }
        FolderInfo folderInfo(folder);
        auto group = index.AddGroup(groupName);
        for (const auto& fileName : File::ListFiles(folder)) {
            const std::string filePath = folder == "/" ? "/" + fileName : folder + "/" + fileName;
            auto info = folderInfo.AddFile(filePath);
            std::string bytes;
            // A byte count that differs from the earlier file_size means the file changed in
            // between, which would shift every later offset.
            if (!ReadWhole(filePath, bytes) || static_cast<int64_t>(bytes.size()) != info->Size()) {
                throw Error("Can't read file " + filePath);
            }
            // The offset is the data length before this file is appended.
            info->SetPosition(static_cast<int64_t>(data.size()));
            data += bytes;
            group->AddData(info->Name(), info->ToValue());
        }
        fileCounts.emplace_back(folder, folderInfo.Files().size());
    }

    MyLog::Info("Saving Folder- & PackageFileInfos");
    // The index is saved before the data; a reader needs both, and the constructor loads the data
    // only when the index exists.
    index.Save(name_ + ".hvInfo");

    MyLog::Info("Create Package");
    File::WriteAllBytes(DataFileName(), data);
    for (const auto& [folder, count] : fileCounts) {
        MyLog::Info(std::to_string(count) + " Files from " + folder);
    }
    MyLog::Info(DataFileName() + " saved, pos: " + std::to_string(data.size()));
}

}  // namespace Common
