/*
 * Test helpers: a temporary folder and a working-folder change, each undone by its destructor, and
 * a log capture that fixes the log's clock and collects printed lines. The capture resets the log
 * on entry and exit, so one test's log state does not reach the next. The free functions read and
 * write raw bytes, cut a run out of captured texts, and check the environment for the require
 * macros.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "Common/MyLog.h"

namespace TestSupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    // Tries up to 100 random names. create_directory returns false for a name that already exists,
    // so a clash moves on to another name before the exception.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("vistrel-test-" + std::to_string(rd()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Errors go into ec, so the destructor never throws.
    fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return (path_ / name).string(); }

ScopedWorkingDir::ScopedWorkingDir(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

LogCapture::LogCapture(uint32_t msOfDay) {
    Common::MyLog::Reset();
    Common::MyLog::SetClock([msOfDay] { return msOfDay; });
    // The output holds a pointer to this object, and the destructor resets the log before the
    // object goes away.
    Common::MyLog::SetOutput([this](const std::string& line) { printed_.push_back(line); });
}

LogCapture::~LogCapture() { Common::MyLog::Reset(); }

static bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool LogCapture::PrintedEndsWith(const std::string& text) const {
    for (const auto& line : printed_) {
        if (EndsWith(line, text)) return true;
    }
    return false;
}

bool LogCapture::RingEndsWith(const std::string& text) {
    for (const auto& line : Common::MyLog::Lines()) {
        if (EndsWith(line, text)) return true;
    }
    return false;
}

std::vector<std::string> LogCapture::PrintedTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : printed_) {
        // Keeps what follows the first "| ", or the whole line if there is none: "12:00 INFO |
        // ready" gives "ready".
        const auto at = line.find("| ");
        texts.push_back(at == std::string::npos ? line : line.substr(at + 2));
    }
    return texts;
}

std::vector<std::string> Between(const std::vector<std::string>& texts, const std::string& from,
                                 const std::string& to) {
    // If from is missing, the result is empty. to is searched only from from onward: with {a, b,
    // c, d}, from b and to c give {b, c}.
    auto begin = std::find(texts.begin(), texts.end(), from);
    auto end = std::find(begin, texts.end(), to);
    return std::vector<std::string>(begin, end == texts.end() ? end : end + 1);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

std::string Missing(const char* variable) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return "";
    return std::string(variable) + " is not set: the server it names is needed";
}

}  // namespace TestSupport
