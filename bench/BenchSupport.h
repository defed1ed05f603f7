#pragma once

// What the window benchmarks share.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Common/Point2D.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/VideoSettings.h"

namespace BenchSupport {

// CPU time of all the process's threads (Mesa's rasteriser threads
// included): the work a frame costs, which other load disturbs far less
// than the wall-clock figures.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time of the calling thread alone: the frame loop's own share.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr) return true;
    state.SkipWithError("DISPLAY is not set");
    return false;
}

// A run folder of its own with the data files and the font, as run.sh
// prepares one; the working folder while it lives, removed afterwards.
class RunFolder {
public:
    explicit RunFolder(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        namespace fs = std::filesystem;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path data = fs::path(__FILE__).lexically_normal().parent_path().parent_path() / "data";
        fs::copy(data, folder_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", folder_ / "Vera.ttf",
                      fs::copy_options::overwrite_existing);
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    ~RunFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

// A 900 x 600 window. Xvfb now and then refuses a connection made right
// after another one closed: try again a few times.
inline std::unique_ptr<GameEngine2D::GameEngine> OpenEngine(bool useOpenAL,
                                                            Common::Point2D window = Common::Point2D(900, 600)) {
    for (int attempt = 1;; ++attempt) {
        try {
            return std::make_unique<GameEngine2D::GameEngine>(
                GameEngine2D::VideoSettings(window, 32, false, false, 2048), "Vistrel", useOpenAL);
        } catch (const std::exception& e) {
            if (attempt >= 10 || std::string(e.what()).find("Couldn't open X11 display") == std::string::npos) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

}  // namespace BenchSupport
