#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

class PackageFile;

// Whole-file operations. Text is 8-bit: no conversion on read or write.
class File {
public:
    // Logs "Reading File " + path; throws Common::Error
    // "Datei " + path + " ist nicht vorhanden" when there is no such file.
    static std::vector<uint8_t> ReadAllBytes(const std::string& path);

    // The lines of the file on disk, else of the package entry of that path.
    // A line ends at LF; a CR right before the LF is dropped; what follows the
    // last LF is one more line (so "a\nb\n" gives a, b and ""); an empty file
    // has no lines. A leading UTF-8 byte-order mark is skipped. Throws
    // "Datei " + path + " ist nicht vorhanden" when neither has it.
    static std::vector<std::string> ReadLines(const std::string& path, const PackageFile* package = nullptr);

    // Every line followed by CR LF. Written to a temporary file in the same
    // folder, synced, then renamed over path, so the target is never half
    // written; throws Common::Error "Can't write file " + path on failure.
    // A replaced file keeps its permissions; when path is a symbolic link,
    // the file it leads to is replaced and the link stays.
    static void WriteLines(const std::string& path, const std::vector<std::string>& lines);

    // The same safe replacement for raw bytes. Without sync the bytes may
    // reach the disk after the rename: for output that is cheaply made again.
    static void WriteAllBytes(const std::string& path, std::string_view bytes, bool sync = true);

    // Writes bytes as a new file, never replacing one: written beside path,
    // then moved in only while the name is free, so that neither an existing
    // file nor half of the new one is ever seen there. Throws Common::Error
    // failure + ": " + the system's reason (e.g. "Permission denied", "File
    // too large", "File exists"); failure defaults to "Can't write file " +
    // path.
    static void WriteNewFile(const std::string& path, std::string_view bytes, bool sync = true,
                             const std::string& failure = "");

    // Splits text into lines by the ReadLines rules.
    static std::vector<std::string> SplitLines(std::string_view text);

    // True for an existing regular file (symbolic links followed).
    static bool Exists(const std::string& path);
    // True for an existing folder (symbolic links followed).
    static bool FolderExists(const std::string& path);
    // Names (with extension) of the regular files directly in folder, sorted
    // by byte value; empty when the folder does not exist.
    static std::vector<std::string> ListFiles(const std::string& folder);
};

}  // namespace Common
