#include "Common/FileSystem/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Common/Error.h"
#include "Common/FileSystem/PackageFile.h"
#include "Common/MyLog.h"

namespace Common {

namespace fs = std::filesystem;

namespace {

std::string MissingMessage(const std::string& path) { return "Datei " + path + " ist nicht vorhanden"; }

// Reads a whole regular file; false when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::atomic<unsigned> g_tempCounter{0};

// A new temporary file beside target, open for writing, so that the final
// rename stays on one file system; -1 with errno set when none can be made.
int OpenTempBeside(const std::string& target, std::string& temp) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    return fd;
}

// The file a write to path reaches: symbolic links in the last component are
// followed, relative ones from their own folder, so that the link stays and
// its target (existing or not) is written. Empty for a loop of links.
std::string FinalTarget(const std::string& path) {
    fs::path current(path);
    // The kernel's own limit on links in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current.string();
        const fs::path link = fs::read_symlink(current, ec);
        if (ec) return current.string();
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return "";
}

// Moves from to to unless to exists; 0 or the errno of the failing call.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // File systems without that rename: a hard link refuses a taken name as well.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::vector<uint8_t> File::ReadAllBytes(const std::string& path) {
    MyLog::Info("Reading File " + path);
    std::string bytes;
    if (!Exists(path)) {
        throw Error(MissingMessage(path));
    }
    if (!ReadWhole(path, bytes)) {
        throw Error("Can't read file " + path);
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::string> File::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    if (text.empty()) {
        return lines;
    }
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        size_t lineEnd = end;
        if (lineEnd > start && text[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        lines.emplace_back(text.substr(start, lineEnd - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> File::ReadLines(const std::string& path, const PackageFile* package) {
    MyLog::Info("Reading File " + path);
    if (Exists(path)) {
        std::string bytes;
        if (!ReadWhole(path, bytes)) {
            throw Error("Can't read file " + path);
        }
        std::vector<std::string> lines = SplitLines(bytes);
        MyLog::Info("Reading File success: " + path + " Lines: " + std::to_string(lines.size()));
        return lines;
    }
    if (package != nullptr) {
        if (const auto info = package->GetFileInfo(path)) {
            // GetFileInfo only returns entries that lie inside the data.
            const auto& data = package->Data();
            const auto* begin = reinterpret_cast<const char*>(data.data()) + info->Position();
            return SplitLines(std::string_view(begin, static_cast<size_t>(info->Size())));
        }
    }
    throw Error(MissingMessage(path));
}

void File::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    size_t total = 0;
    for (const auto& line : lines) {
        total += line.size() + 2;
    }
    text.reserve(total);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    WriteAllBytes(path, text);
}

void File::WriteAllBytes(const std::string& path, std::string_view bytes, bool sync) {
    const std::string failure = "Can't write file " + path;
    const std::string target = FinalTarget(path);
    if (target.empty()) {
        throw Error(failure);
    }
    // A file replaced keeps its permissions.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // The rename replaces the target in one step.
    std::string temp;
    const int fd = OpenTempBeside(target, temp);
    if (fd < 0) {
        throw Error(failure);
    }
    bool ok = WriteFully(fd, bytes.data(), bytes.size());
    if (replacing) {
        ok = (::fchmod(fd, old.st_mode & 07777) == 0) && ok;
    }
    if (sync) {
        ok = (::fsync(fd) == 0) && ok;
    }
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        std::error_code ec;
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw Error(failure);
    }
}

void File::WriteNewFile(const std::string& path, std::string_view bytes, bool sync, const std::string& failure) {
    const auto fail = [&](int error) {
        return Error((failure.empty() ? "Can't write file " + path : failure) + ": " +
                     std::system_category().message(error));
    };
    std::string temp;
    const int fd = OpenTempBeside(path, temp);
    if (fd < 0) {
        throw fail(errno);
    }
    int error = WriteFully(fd, bytes.data(), bytes.size()) ? 0 : errno;
    if (error == 0 && sync && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0) {
        error = MoveWithoutReplacing(temp, path);
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        throw fail(error);
    }
}

bool File::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool File::FolderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<std::string> File::ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Common
