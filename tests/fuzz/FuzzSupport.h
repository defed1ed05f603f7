#pragma once

// Shared by the fuzz targets: a quiet log, a private scratch folder for the
// files the readers open, and a way to stop loudly when a target's own
// check fails (libFuzzer keeps the input then).

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Common/Error.h"
#include "Common/MyLog.h"

namespace Fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Console output would cost more than the readers themselves; set
// VISTREL_FUZZ_LOG to see the log while reproducing an input.
inline void QuietLog() {
    static const bool show = std::getenv("VISTREL_FUZZ_LOG") != nullptr;
    Common::MyLog::ShowLog = show;
    if (!show) Common::MyLog::SetOutput([](const std::string&) {});
}

// A folder of this process, removed at a normal exit. Under
// VISTREL_FUZZ_TMP when set (run.sh removes that whole folder even after a
// crash), else in memory where possible: readers and writers here sync files.
inline const std::string& Scratch() {
    // Never freed: the handler that removes the folder runs after the
    // destructors of statics made later than it.
    static const std::string& path = *new std::string([] {
        std::string parent;
        if (const char* tmp = std::getenv("VISTREL_FUZZ_TMP"); tmp != nullptr && *tmp != '\0') {
            parent = tmp;
        } else if (std::filesystem::is_directory("/dev/shm")) {
            parent = "/dev/shm";
        } else {
            parent = std::filesystem::temp_directory_path().string();
        }
        std::string pattern = parent + "/vistrel-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
        return pattern;
    }());
    return path;
}

inline std::string ScratchFile(const std::string& name) { return Scratch() + "/" + name; }

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "can't write %s\n", path.c_str());
        std::abort();
    }
}

// The application context wants the program's font in the working folder.
inline void ProvideFont() {
    const std::string target = ScratchFile("Vera.ttf");
    std::error_code error;
    if (!std::filesystem::exists(target) &&
        !std::filesystem::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", target, error)) {
        std::fprintf(stderr, "can't copy Vera.ttf: %s\n", error.message().c_str());
        std::abort();
    }
}

// Some readers open fixed names in the working folder. The folder is
// changed only while one input runs, so that paths given on the command
// line keep their meaning.
class InScratch {
public:
    InScratch() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (previous_ < 0 || ::chdir(Scratch().c_str()) != 0) {
            std::perror("chdir");
            std::abort();
        }
    }
    ~InScratch() {
        if (::fchdir(previous_) != 0) std::abort();
        ::close(previous_);
    }
    InScratch(const InScratch&) = delete;
    InScratch& operator=(const InScratch&) = delete;

private:
    int previous_;
};

// An error the code under test raised on purpose; shown with the log.
inline void Refused(const std::exception& error) {
    if (std::getenv("VISTREL_FUZZ_LOG") != nullptr) std::fprintf(stderr, "refused: %s\n", error.what());
}

// A broken promise of the code under test: reported like a crash.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "==fuzz check failed== %s\n", what.c_str());
    std::abort();
}

}  // namespace Fuzz
