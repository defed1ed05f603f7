// The real vistrel program in a run folder prepared as run.sh prepares one,
// with the settings.txt written there and nothing made by hand, driven from
// outside the process through its window.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "ProgramWindowSupport.h"

using namespace ProgramWindowSupport;

namespace {

// The window of the default settings.
constexpr int W = 900, H = 600;
// The video panel, shown without the information panel below it, sits in the
// bottom-right corner: (W - 518, H - 104).
constexpr int WavePathX = 600, WavePathY = 528;
constexpr int LoadX = 804, LoadY = 528;
constexpr int LabelsX = 815, LabelsY = 550;
constexpr int RecordX = 830, RecordY = 572;
constexpr int LabelsOkX = 438, LabelsOkY = 189;
constexpr int ExitX = 14, ExitY = H - 44;

Window FindSizedWindow(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = std::string(name) == "Vistrel";
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width == W &&
            attributes.height == H) {
            return window;
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = FindSizedWindow(display, children[i]);
    if (children != nullptr) XFree(children);
    return found;
}

std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A picture is written under a temporary name and renamed when complete.
        if (name.find(".tmp") == std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class PreparedFolder : public ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // A folder of its own, prepared by the script run.sh uses.
        run = dir.Path() / "Vistrel";
        const fs::path script =
            fs::absolute(fs::path(__FILE__)).parent_path().parent_path().parent_path() / "tools" /
            "prepare_run_folder.sh";
        const std::string command = "'" + script.string() + "' '" + run.string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Starts the program on the settings.txt the folder holds.
    void Launch() {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(run.c_str()) != 0) _exit(127);
            TestSupport::SetProgramEnvironment();
            setenv("ALSOFT_DRIVERS", "null", 1);
            if (freopen("out.txt", "w", stdout) == nullptr || freopen("out.txt", "a", stderr) == nullptr) _exit(127);
            execl(VISTREL_BINARY, VISTREL_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Its forced lines mark the end of start-up even with showLog off.
    void LaunchToWindow() {
        Launch();
        ASSERT_TRUE(WaitFor([&] { return Out().find("Init Vistrel done") != std::string::npos; }, 60s)) << Out();
        ASSERT_TRUE(WaitFor([&] { return (window = FindSizedWindow(display, DefaultRootWindow(display))) != 0; }, 20s));
    }
    void TearDown() override {
        // The evidence grabs a window of the panel tests' size; ours is
        // smaller, and reading outside it is an X error that ends the test
        // with the program still running.
        window = 0;
        ProgramWindow::TearDown();
    }

    Rgb VideoPanel() { return Mean(400, 500, 480, 80); }
};

}  // namespace

TEST_F(PreparedFolder, TheFirstRecordingNeedsNoSetUp) {
    TestSupport::WriteBytes((run / "song.wav").string(),
                            AudioTestFixtures::WavBytes(1, 16000, 8, AudioTestFixtures::Tone8(16000, 1.0, 2000.0)));
    const std::string settings = ReadText(run / "settings.txt");
    LaunchToWindow();

    MouseAt(VideoSwitchX, VideoSwitchY);
    const Rgb shown = DrawnPanelStrip();
    const Rgb videoBefore = VideoPanel();
    const auto always = [] { return true; };
    ClickAt(VideoSwitchX, VideoSwitchY, always);
    ASSERT_TRUE(WaitFor([&] { return VideoPanel().Distance(videoBefore) > 15.0; }, 20s)) << "video panel";
    ClickAt(WavePathX, WavePathY, always);
    Xdo("key --repeat 60 --delay 5 BackSpace");
    Xdo("key --repeat 30 --delay 5 Delete");
    Xdo("type --delay 20 song.wav");
    const Rgb infoBefore = Mean(385, 560, 390, 16);
    ClickAt(LoadX, LoadY, always);
    EXPECT_TRUE(WaitFor([&] { return Mean(385, 560, 390, 16).Distance(infoBefore) > 3.0; }, 20s))
        << "the length and space line was filled";
    EXPECT_EQ(Out().find("invalid Path"), std::string::npos) << Out();

    const Rgb editorBefore = Mean(150, 10, 290, 180);
    ClickAt(LabelsX, LabelsY, always);
    ASSERT_TRUE(WaitFor([&] { return Mean(150, 10, 290, 180).Distance(editorBefore) > 10.0; }, 20s))
        << "label editor shown";
    ClickAt(LabelsOkX, LabelsOkY, always);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(run / "settingsSession.txt"); }, 20s)) << Out();

    ClickAt(RecordX, RecordY, always);
    ASSERT_TRUE(WaitFor([&] { return Out().find("recording... done") != std::string::npos; }, 120s)) << Out();
    const auto frames = Files(run / "frames");
    ASSERT_GT(frames.size(), 20u);
    for (const auto& name : frames) EXPECT_EQ(name.substr(name.size() - 4), ".bmp") << name;

    MouseAt(900 - 1, 300);
    const Rgb hidden = StripWhen(shown, false);
    MouseAt(50, 300);
    ClickAt(ExitX, ExitY, [&] { return PanelStrip().Distance(hidden) > 10.0; });
    EXPECT_TRUE(WaitFor([&] { return ended; }, 30s)) << Out() << Stacks();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The program never writes its settings.
    EXPECT_EQ(ReadText(run / "settings.txt"), settings);

    // The live picture's analysis warns on every tick without capture; the
    // frame loop logs such a warning once, then only with its count.
    const std::string out = Out();
    const std::string warning = "Warning| DataMemory: unable to Update, specs.length=";
    ASSERT_GT(Count(out, warning), 0u) << "no live ticks without capture?";
    std::vector<std::string> bare;
    for (size_t at = out.find(warning); at != std::string::npos; at = out.find(warning, at + 1)) {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        if (line.find(" times in the last ") == std::string::npos &&
            line.find(" time in the last ") == std::string::npos) {
            bare.push_back(line);
        }
    }
    const std::vector<std::string> distinct = [&] {
        auto d = bare;
        std::sort(d.begin(), d.end());
        d.erase(std::unique(d.begin(), d.end()), d.end());
        return d;
    }();
    EXPECT_EQ(bare.size(), distinct.size()) << out;
}

TEST_F(PreparedFolder, AFolderWithoutStylesSaysWhereStylesAreRead) {
    for (const auto& style : fs::directory_iterator(run / "styles")) fs::remove(style.path());
    LaunchToWindow();
    const std::string message = "Warning| No style found in styles/ (" + (run / "styles").string() +
                                "/): add a style file there or save one with \"Save New\"";
    const std::string out = Out();
    const size_t at = out.find(message);
    ASSERT_NE(at, std::string::npos) << out;
    // Shown after the start-up message, which would otherwise replace it.
    size_t device = out.rfind("Starting realtime mode, Audio Device: ");
    if (device == std::string::npos) device = out.rfind("Error starting realtime mode");
    ASSERT_NE(device, std::string::npos) << out;
    EXPECT_LT(device, at);
    // The message line at the bottom shows red text.
    const auto reds = [&] {
        size_t n = 0;
        for (const unsigned long p : Grab(135, H - 20, 600, 18)) {
            const unsigned long r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            n += (r > 120 && g < 80 && b < 80) ? 1 : 0;
        }
        return n;
    };
    EXPECT_TRUE(WaitFor([&] { return reds() > 100; }, 20s)) << reds();
}

// The driver's limit through the real program: a window taller than any
// frame llvmpipe draws (16384) opens, and is refused before its first frame
// buffer would fail with a message that names neither setting nor value.
TEST_F(PreparedFolder, AWindowLargerThanTheDriverDrawsIsRefusedOnceTheContextExists) {
    std::string settings = ReadText(run / "settings.txt");
    const std::string line = "resolution = 900.0000000;600.0000000";
    settings.replace(settings.find(line), line.size(), "resolution = 100;20000");
    TestSupport::WriteBytes((run / "settings.txt").string(), settings);
    Launch();
    ASSERT_TRUE(WaitFor([&] { return ended; }, 60s)) << Out();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string error = ReadText(run / "_error.txt");
    const std::string newest = error.substr(0, error.find("\r\n"));
    EXPECT_NE(newest.find("Warning| settings.txt: resolution = 100;20000 in group [Vistrel] is larger than this "
                          "graphics driver can draw: at most "),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("Info| Init GameEngine done"), std::string::npos) << "the window was open";
    EXPECT_EQ(error.find("CreateFBO"), std::string::npos) << "no frame buffer was made";
}
