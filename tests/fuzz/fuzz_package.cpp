// A resource package: the input holds the index text, then after a NUL
// byte the data. Every entry of the index is looked up by its path (also
// with doubled separators) and read as lines out of the data.

#include <memory>
#include <string>

#include "Common/FileSystem/File.h"
#include "Common/FileSystem/PackageFile.h"
#include "FuzzSupport.h"

using Common::PackageFile;

namespace {

void ReadEntry(const PackageFile& package, const std::string& path) {
    const auto info = package.GetFileInfo(path);
    if (!info) return;
    if (info->Position() < 0 || info->Size() < 0 ||
        static_cast<uint64_t>(info->Position()) + static_cast<uint64_t>(info->Size()) > package.Data().size()) {
        Fuzz::Fail("entry " + path + " = " + info->ToValue() + " lies outside " +
                   std::to_string(package.Data().size()) + " bytes");
    }
    // No such file on disk: the lines come from the package.
    Common::File::ReadLines(path, &package);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Entry paths are relative: they must not find files of the real
    // working folder.
    Fuzz::InScratch scratch;
    const std::string_view text = Fuzz::AsText(data, size);
    const size_t split = text.find('\0');
    Fuzz::WriteFile("pack.hvInfo", text.substr(0, split));
    Fuzz::WriteFile("pack.hvData", split == std::string_view::npos ? std::string_view() : text.substr(split + 1));

    std::unique_ptr<PackageFile> package;
    try {
        package = std::make_unique<PackageFile>("pack");
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        return 0;
    }
    if (!package->Info()) Fuzz::Fail("the index was not loaded");
    for (const auto& group : package->Info()->Groups()) {
        package->GetGroup(group->Name() + "/");
        for (const auto& entry : group->DataList()) {
            const std::string path = group->Name() + "/" + entry->Key();
            if (Common::File::Exists(path)) continue;
            try {
                ReadEntry(*package, path);
                std::string doubled;
                for (const char c : path) doubled += c == '/' ? std::string("//") : std::string(1, c);
                ReadEntry(*package, doubled);
            } catch (const Common::Error& error) {
                Fuzz::Refused(error);
            }
        }
    }
    return 0;
}
