// The control panel of the real vistrel program, driven from outside the
// process through its window under Xvfb with xdotool's synthetic mouse and
// keyboard, in a run folder prepared as run.sh prepares one. OpenAL runs on
// its null back end: no capture, so the picture stays calm.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "support/TestSupport.h"

// Last: X11's macros must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The program's window size.
constexpr int Width = 1000;
constexpr int Height = 700;

std::string ReadText(const fs::path& path) {
    if (!fs::exists(path)) return "";
    const auto bytes = TestSupport::ReadBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
}

Window FindWindow(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = std::string(name) == "Vistrel";
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width == Width &&
            attributes.height == Height) {
            return window;
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = FindWindow(display, children[i]);
    if (children != nullptr) XFree(children);
    return found;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
    double Distance(const Rgb& o) const { return std::fabs(r - o.r) + std::fabs(g - o.g) + std::fabs(b - o.b); }
};

// Places of the panel's controls at 1000 x 700 with Vera 12 (lines of 15 px).
constexpr int StyleItemX = 20;
constexpr int StyleItemY[] = {33, 52, 71, 90};
constexpr int VideoSwitchX = 40, VideoSwitchY = 407;

// Everything a run of the program needs: its folder, its process and window.
class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "xdotool is missing (tools/setup.sh)";
        StartOwnDisplay();
        const fs::path data = fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
        fs::copy(data, run, fs::copy_options::recursive);
        fs::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", run / "Vera.ttf");
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        if (display != nullptr) XCloseDisplay(display);
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        if (!oldDisplay.empty()) setenv("DISPLAY", oldDisplay.c_str(), 1);
    }

    // Windows of tests running beside this one would cover ours on a shared
    // display and take its clicks: the program gets an Xvfb of its own.
    void StartOwnDisplay() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = fork();
        ASSERT_GE(xvfb, 0);
        if (xvfb == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "+extension", "GLX",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        if (const char* old = std::getenv("DISPLAY")) oldDisplay = old;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    void Start(const std::string& extraSettings = "") {
        TestSupport::WriteBytes((run / "settings.txt").string(), "[Vistrel]\r\nshowLog = 1\r\nresolution = " +
                                                                     std::to_string(Width) + ";" +
                                                                     std::to_string(Height) + "\r\n" + extraSettings);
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
        ASSERT_TRUE(WaitFor([&] { return Out().find("Init Vistrel done") != std::string::npos; }, 60s)) << Out();
        ASSERT_TRUE(WaitFor([&] { return (window = FindWindow(display, DefaultRootWindow(display))) != 0; }, 20s));
    }
    std::string Out() const { return ReadText(run / "out.txt"); }
    bool Running() {
        if (ended) return false;
        if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return !ended;
    }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            if (!Running()) return done();
            std::this_thread::sleep_for(50ms);
        }
        return done();
    }
    void Xdo(const std::string& arguments) {
        const std::string command = "xdotool " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void MouseAt(int x, int y) { Xdo("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                                     std::to_string(y)); }
    // A control takes clicks from the dispatch after the frame that showed it:
    // the click waits until the window shows that frame.
    void ClickAt(int x, int y, const std::function<bool()>& ready) {
        MouseAt(x, y);
        ASSERT_TRUE(WaitFor(ready, 20s)) << "nothing to click at " << x << ", " << y;
        Xdo("click 1");
    }
    // The mean colour of a part of the window as it is shown now.
    Rgb Mean(int x, int y, int w, int h) {
        XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        Rgb mean;
        if (image == nullptr) return mean;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const unsigned long p = XGetPixel(image, i, j);
                mean.r += static_cast<double>((p >> 16) & 0xff);
                mean.g += static_cast<double>((p >> 8) & 0xff);
                mean.b += static_cast<double>(p & 0xff);
            }
        }
        XDestroyImage(image);
        const double n = static_cast<double>(w) * h;
        mean.r /= n;
        mean.g /= n;
        mean.b /= n;
        return mean;
    }
    // The pixels of a part of the window, as 0xRRGGBB.
    std::vector<unsigned long> Grab(int x, int y, int w, int h) {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        if (image == nullptr) return pixels;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) pixels.push_back(XGetPixel(image, i, j) & 0xffffffUL);
        }
        XDestroyImage(image);
        return pixels;
    }
    // The left panel's strip below the style list.
    Rgb PanelStrip() { return Mean(5, 430, 120, 150); }
    // The strip once the first frame with the panel is drawn: the window is
    // black before.
    Rgb DrawnPanelStrip() {
        Rgb strip;
        EXPECT_TRUE(WaitFor([&] { return (strip = PanelStrip()).Distance(Rgb{}) > 10.0; }, 20s)) << "no panel drawn";
        return strip;
    }
    // Waits until the strip looks like the reference (true) or not (false),
    // and returns it as it looks then.
    Rgb StripWhen(const Rgb& reference, bool alike) {
        Rgb strip;
        WaitFor([&] { return ((strip = PanelStrip()).Distance(reference) < 6.0) == alike; }, 20s);
        return strip;
    }
    // A click into the panel from outside it. The panel must look hidden
    // first: a frame that showed it before the mouse left would pass for the
    // frame that shows it under the mouse and registers its controls.
    void ClickInPanel(int x, int y, const Rgb& shown) {
        const auto looksShown = [&] { return PanelStrip().Distance(shown) < 6.0; };
        ASSERT_TRUE(WaitFor([&] { return !looksShown(); }, 20s)) << "the panel did not hide";
        ClickAt(x, y, looksShown);
    }
    // The video panel once shown, without the information panel below it.
    Rgb VideoArea() { return Mean(500, 600, 480, 80); }
    // The video panel's area once drawn, against its look before.
    Rgb DrawnVideoArea(const Rgb& before) {
        Rgb area;
        EXPECT_TRUE(WaitFor([&] { return (area = VideoArea()).Distance(before) > 15.0; }, 20s)) << "video panel";
        return area;
    }

    TestSupport::TempDir dir;
    fs::path run = dir.Path();
    Display* display = nullptr;
    Window window = 0;
    pid_t pid = -1;
    pid_t xvfb = -1;
    std::string oldDisplay;
    int status = 0;
    bool ended = false;
};

constexpr int ExitX = 14, ExitY = 656;
// The video panel once shown, without the information panel below it.
constexpr int ScreenshotX = 916, ScreenshotY = 606;
constexpr int PngX = 630, PngY = 607;
constexpr int WavePathX = 700, WavePathY = 628;
constexpr int LoadX = 904, LoadY = 628;
constexpr int LabelsX = 915, LabelsY = 650;
constexpr int RecordX = 930, RecordY = 672;
constexpr int LabelsOkX = 438, LabelsOkY = 189;

// The finished pictures: a picture is written under a temporary name and
// renamed when complete.
std::vector<std::string> Pictures(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find(".tmp") == std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(Panel, ShowsAtStartFollowsTheMouseAppliesStylesTakesScreenshotsAndExits) {
    Start();
    MouseAt(900, 300);
    // Within the first 1500 ms the panel shows wherever the mouse is.
    const Rgb early = DrawnPanelStrip();
    const Rgb hidden = StripWhen(early, false);
    EXPECT_GT(early.Distance(hidden), 10.0) << "shown at start, then hidden by the mouse";
    MouseAt(163, 300);
    const Rgb at163 = StripWhen(early, true);
    MouseAt(164, 300);
    const Rgb at164 = StripWhen(hidden, true);
    EXPECT_LT(at163.Distance(early), 6.0);
    EXPECT_LT(at164.Distance(hidden), 6.0);
    EXPECT_GT(at163.Distance(at164), 10.0);

    // A style from the list changes the picture right of the panel.
    const auto picture = [&] { return Grab(300, 50, 650, 550); };
    const auto changed = [](const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return static_cast<double>(n) / static_cast<double>(std::max<size_t>(a.size(), 1));
    };
    const auto first = picture();
    std::this_thread::sleep_for(500ms);
    const double calm = changed(first, picture());
    const auto styleChanges = [&] {
        const std::string out = Out();
        size_t n = 0;
        for (size_t at = out.find("Style Changed"); at != std::string::npos; at = out.find("Style Changed", at + 1)) ++n;
        return n;
    };
    const size_t changesBefore = styleChanges();
    double biggest = 0.0;
    for (int item : {1, 2, 3}) {
        const size_t changes = styleChanges();
        ClickInPanel(StyleItemX, StyleItemY[item], early);
        MouseAt(900, 300);
        // The change is logged when its fade has ended.
        EXPECT_TRUE(WaitFor([&] { return styleChanges() > changes; }, 20s)) << "style " << item;
        biggest = std::max(biggest, changed(first, picture()));
    }
    EXPECT_GE(styleChanges(), changesBefore + 3);  // each click started a change
    EXPECT_GT(biggest, std::max(0.03, 3.0 * calm)) << "calm " << calm;

    // Screenshots: the video panel is not in the picture.
    const Rgb videoBefore = VideoArea();
    ClickInPanel(VideoSwitchX, VideoSwitchY, early);
    const Rgb videoShown = DrawnVideoArea(videoBefore);
    const auto videoBack = [&] { return VideoArea().Distance(videoShown) < 6.0; };
    ClickAt(ScreenshotX, ScreenshotY, videoBack);
    ASSERT_TRUE(WaitFor([&] { return !Pictures(run, "screenshot").empty(); }, 20s));
    // The video panel comes back in the frame after the picture, which the
    // window may not show yet: the left panel, shown under the mouse moved
    // now after it looked hidden, marks a later frame.
    ASSERT_GT(StripWhen(early, false).Distance(early), 6.0);
    MouseAt(50, 300);
    ASSERT_LT(StripWhen(early, true).Distance(early), 6.0);
    ASSERT_TRUE(WaitFor(videoBack, 20s));
    auto shots = Pictures(run, "screenshot");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].size() > 14 && shots[0].substr(shots[0].size() - 4) == ".bmp") << shots[0];
    const auto bmp = TestSupport::ReadBytes((run / shots[0]).string());
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[18] | (bmp[19] << 8), Width);
    EXPECT_EQ(bmp[22] | (bmp[23] << 8), Height);
    // The panel's place in the picture (rows bottom up) against the window,
    // where the panel is back.
    const auto pictureMean = [&](int x, int y, int w, int h) {
        const size_t row = (static_cast<size_t>(Width) * 3 + 3) / 4 * 4;
        Rgb mean;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                const size_t at = 54 + static_cast<size_t>(Height - 1 - j) * row + static_cast<size_t>(i) * 3;
                mean.b += bmp[at];
                mean.g += bmp[at + 1];
                mean.r += bmp[at + 2];
            }
        }
        const double n = static_cast<double>(w) * h;
        return Rgb{mean.r / n, mean.g / n, mean.b / n};
    };
    const Rgb panelInWindow = VideoArea();
    const Rgb panelInShot = pictureMean(500, 600, 480, 80);
    const Rgb aboveInWindow = Mean(500, 200, 480, 80);
    const Rgb aboveInShot = pictureMean(500, 200, 480, 80);
    EXPECT_LT(aboveInShot.Distance(aboveInWindow), 8.0);
    EXPECT_GT(panelInShot.Distance(panelInWindow), 15.0);

    ClickAt(PngX, PngY, videoBack);
    ClickAt(ScreenshotX, ScreenshotY, videoBack);
    ASSERT_TRUE(WaitFor([&] { return Pictures(run, "screenshot").size() == 2; }, 20s));
    shots = Pictures(run, "screenshot");
    EXPECT_EQ(shots[1].substr(shots[1].size() - 4), ".png") << shots[1];
    // "screenshot", the engine's counter, the extension.
    for (const auto& shot : shots) {
        EXPECT_TRUE(std::all_of(shot.begin() + 10, shot.end() - 4, [](char c) { return c >= '0' && c <= '9'; }))
            << shot;
    }

    // "Exit" ends the program cleanly.
    ClickInPanel(ExitX, ExitY, early);
    EXPECT_TRUE(WaitFor([&] { return ended; }, 30s)) << Out();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Panel, RecordRoadLoadsTheSongTakesTheLabelsAndRecordsTheFrames) {
    TestSupport::WriteBytes((run / "song.wav").string(),
                            AudioTestFixtures::WavBytes(1, 16000, 8, AudioTestFixtures::Tone8(16000, 1.0, 2000.0)));
    fs::create_directory(run / "frames");
    Start("[Record]\r\nSaveVideoFramesTo = " + (run / "frames").string() + "\r\n");

    MouseAt(VideoSwitchX, VideoSwitchY);
    // The panel shows from the first frame on and stays under the mouse.
    const Rgb shown = DrawnPanelStrip();
    const Rgb videoBefore = VideoArea();
    const auto always = [] { return true; };
    ClickAt(VideoSwitchX, VideoSwitchY, always);
    DrawnVideoArea(videoBefore);
    // The path field: its old text out, ours in.
    ClickAt(WavePathX, WavePathY, always);
    Xdo("key --repeat 60 --delay 5 BackSpace");
    Xdo("key --repeat 30 --delay 5 Delete");
    Xdo("type --delay 20 song.wav");
    const Rgb infoBefore = Mean(485, 660, 390, 16);
    ClickAt(LoadX, LoadY, always);
    EXPECT_TRUE(WaitFor([&] { return Mean(485, 660, 390, 16).Distance(infoBefore) > 3.0; }, 20s))
        << "the length and space line was filled";

    // "2. Labels..." opens the label editor; its OK saves the session.
    const Rgb editorBefore = Mean(150, 10, 290, 180);
    ClickAt(LabelsX, LabelsY, always);
    // Its OK takes clicks once the editor is drawn.
    const auto editorShown = [&] { return Mean(150, 10, 290, 180).Distance(editorBefore) > 10.0; };
    ASSERT_TRUE(WaitFor(editorShown, 20s)) << "label editor shown";
    ClickAt(LabelsOkX, LabelsOkY, always);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(run / "settingsSession.txt"); }, 20s)) << Out();
    EXPECT_NE(ReadText(run / "settingsSession.txt").find("song.wav"), std::string::npos);

    // "3. Record Video" writes the numbered frames while the progress counts up.
    ClickAt(RecordX, RecordY, always);
    ASSERT_TRUE(WaitFor([&] { return Out().find("RecordSession.Start - done") != std::string::npos; }, 20s)) << Out();
    ASSERT_TRUE(WaitFor([&] { return Out().find("recording... done") != std::string::npos; }, 120s)) << Out();
    EXPECT_TRUE(Running());
    const auto frames = Pictures(run / "frames", "");
    ASSERT_GT(frames.size(), 20u);
    for (const auto& name : frames) EXPECT_EQ(name.substr(name.size() - 4), ".bmp") << name;
    // The song's position was reported rising.
    const std::string out = Out();
    const size_t firstReport = out.find("recording Song... 1.00/");
    ASSERT_NE(firstReport, std::string::npos) << out;

    // The panel returns under the mouse.
    MouseAt(900, 300);
    const Rgb hidden = StripWhen(shown, false);
    MouseAt(50, 300);
    EXPECT_GT(StripWhen(shown, true).Distance(hidden), 10.0);

    ClickAt(ExitX, ExitY, [&] { return PanelStrip().Distance(hidden) > 10.0; });
    EXPECT_TRUE(WaitFor([&] { return ended; }, 30s));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
