#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace TestSupport {

// A fresh folder under the system's temporary folder, removed again at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Path of a file inside the folder, as text.
    std::string File(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Changes the working folder for the lifetime of the object.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::filesystem::path& dir);
    ~ScopedWorkingDir();

private:
    std::filesystem::path previous_;
};

// Captures what the log prints and fixes its clock; restores the log after.
class LogCapture {
public:
    explicit LogCapture(uint32_t msOfDay = 0);
    ~LogCapture();

    const std::vector<std::string>& Printed() const { return printed_; }
    // The printed lines' texts, without console prefix, time and level.
    std::vector<std::string> PrintedTexts() const;
    // True when some printed line ends with the given text.
    bool PrintedEndsWith(const std::string& text) const;
    // True when some ring line (printed or not) ends with the given text.
    static bool RingEndsWith(const std::string& text);

private:
    std::vector<std::string> printed_;
};

// The texts from the first one equal to from up to and including to (or to the end).
std::vector<std::string> Between(const std::vector<std::string>& texts, const std::string& from,
                                 const std::string& to);

std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

bool UnderCi();
// Empty when the environment variable is set, else a text naming what is missing.
std::string Missing(const char* variable);

#ifdef VISTREL_KEEP_LOADED
// For a child about to exec the vistrel program: its libraries stay loaded
// until exit, so the leak checker can match its suppressions against them.
inline void SetProgramEnvironment() {
    setenv("LD_PRELOAD", VISTREL_KEEP_LOADED, 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
}
#endif

}  // namespace TestSupport

// Under CI a missing display or sound server fails the test; elsewhere it skips.
#define VISTREL_REQUIRE_ENV(variable)                                              \
    do {                                                                           \
        const std::string vistrelMissing = TestSupport::Missing(variable);         \
        if (!vistrelMissing.empty()) {                                             \
            if (TestSupport::UnderCi()) FAIL() << vistrelMissing;                  \
            GTEST_SKIP() << vistrelMissing;                                        \
        }                                                                          \
    } while (0)
#define REQUIRE_DISPLAY() VISTREL_REQUIRE_ENV("DISPLAY")
#define REQUIRE_SOUND_SERVER() VISTREL_REQUIRE_ENV("PULSE_SERVER")
