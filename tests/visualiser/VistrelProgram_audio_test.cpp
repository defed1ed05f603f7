// The vistrel program as a user starts it: a run folder prepared like
// ./run.sh does, a window under Xvfb, capture from the sound server's null
// sink, and a clean end when SDL turns SIGINT into its quit event.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    if (!fs::exists(path)) return "";
    const auto bytes = TestSupport::ReadBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
}

// The sizes of every window with that title: tests running beside this one
// open windows named "Vistrel" on the same display.
void FindWindows(Display* display, Window window, const std::string& title, std::vector<std::pair<int, int>>& sizes) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match) {
            XWindowAttributes attributes;
            XGetWindowAttributes(display, window, &attributes);
            sizes.emplace_back(attributes.width, attributes.height);
        }
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return;
    for (unsigned int i = 0; i < count; ++i) FindWindows(display, children[i], title, sizes);
    if (children != nullptr) XFree(children);
}

// The texts of the log lines, in order.
std::vector<std::string> Texts(const std::string& out) {
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto at = line.find("| ");
        if (at != std::string::npos) texts.push_back(line.substr(at + 2));
        start = end + 1;
    }
    return texts;
}

}  // namespace

TEST(VistrelProgramAudioTest, StartsInARunFolderOpensItsWindowAndEndsCleanlyOnQuit) {
    REQUIRE_DISPLAY();
    REQUIRE_SOUND_SERVER();
    TestSupport::TempDir dir;
    const fs::path run = dir.Path();
    // What ./run.sh copies: our data files and Debian's font.
    const fs::path data = fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
    if (fs::is_directory(data)) fs::copy(data, run, fs::copy_options::recursive);
    fs::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", run / "Vera.ttf");
    TestSupport::WriteBytes((run / "settings.txt").string(), "[Vistrel]\r\nshowLog = 1\r\nresolution = 640;480\r\n");

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(run.c_str()) != 0) _exit(127);
        TestSupport::SetProgramEnvironment();
        if (freopen("out.txt", "w", stdout) == nullptr || freopen("out.txt", "a", stderr) == nullptr) _exit(127);
        execl(VISTREL_BINARY, VISTREL_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }

    bool exitedEarly = false;
    int status = 0;
    // Whether the program logs the text within a minute, while it runs.
    const auto logged = [&](const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!exitedEarly && std::chrono::steady_clock::now() < deadline) {
            if (ReadText(run / "out.txt").find(text) != std::string::npos) return true;
            exitedEarly = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    // Started once the scene has logged its last start-up line.
    const bool started = logged("Init Vistrel done");
    std::vector<std::pair<int, int>> windows;
    if (started) {
        // The frame loop past the analysis' start-up pause: its first tick
        // starts capture. A busy machine may take a while.
        logged("Info| Start Audio Capture");
        Display* display = XOpenDisplay(nullptr);
        if (display != nullptr) {
            FindWindows(display, DefaultRootWindow(display), "Vistrel", windows);
            XCloseDisplay(display);
        }
    }
    if (!exitedEarly) {
        kill(pid, SIGINT);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool ended = false;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end on SIGINT";
        }
    }
    const std::string out = ReadText(run / "out.txt");
    ASSERT_TRUE(started) << out;
    // Ours is the one in the configured size.
    EXPECT_NE(std::find(windows.begin(), windows.end(), std::make_pair(640, 480)), windows.end())
        << "no 640 x 480 window named Vistrel among " << windows.size();
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_FALSE(fs::exists(run / "_error.txt")) << ReadText(run / "_error.txt");

    // The start-up lines in their order, the loop, the orderly close.
    const std::vector<std::string> order = {
        "Init GameEngine", "Init GameEngine done", "Init Vistrel", "Data done", "New Scene Vistrel",
        "Create Shader StdShader", "Create Shader done", "init screen", "init misc", "init clock",
        "init styles", "init Videorendering FBO", "Init Vistrel done", "Starting Gameengine",
        "Start Audio Capture", "Closing GameEngine", "GameEngine closed"};
    const auto texts = Texts(out);
    size_t from = 0;
    for (const auto& wanted : order) {
        size_t at = from;
        while (at < texts.size() && texts[at] != wanted) ++at;
        EXPECT_LT(at, texts.size()) << "missing or out of order: " << wanted << "\n" << out;
        if (at < texts.size()) from = at + 1;
    }
    EXPECT_NE(out.find("Info| Starting realtime mode, Audio Device: "), std::string::npos) << out;
    // Every picture was given back before the texture cache was emptied.
    EXPECT_EQ(out.find("wird noch verwendet"), std::string::npos) << out;
}
