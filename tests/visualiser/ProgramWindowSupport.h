// A run of the real vistrel program under an Xvfb of its own, in a run
// folder prepared as run.sh prepares one, driven from outside the process
// with xdotool's synthetic mouse and keyboard. OpenAL runs on its null back
// end: no capture, so the picture stays calm. The window's damage, which the
// X server reports for every frame shown, tells the tests that frames were
// drawn: a window on a busy machine may show none for a while.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

// Last: X11's macros must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace ProgramWindowSupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a test waits for what must come: enough for a sanitizer build on
// a machine loaded at twice its cores. What comes sooner ends the wait.
constexpr std::chrono::seconds Patience{60};

// The program's window size.
constexpr int Width = 1000;
constexpr int Height = 700;

inline std::string ReadText(const fs::path& path) {
    if (!fs::exists(path)) return "";
    const auto bytes = TestSupport::ReadBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
}

inline Window FindWindow(Display* display, Window window, int width, int height) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = std::string(name) == "Vistrel";
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width == width &&
            attributes.height == height) {
            return window;
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = FindWindow(display, children[i], width, height);
    if (children != nullptr) XFree(children);
    return found;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
    double Distance(const Rgb& o) const { return std::fabs(r - o.r) + std::fabs(g - o.g) + std::fabs(b - o.b); }
};

// The share of pixels that differ between two grabs of one area.
inline double ShareChanged(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(std::max<size_t>(a.size(), 1));
}

// Places of the panel's controls with Vera 12 (lines of 15 px). The left
// panel's do not depend on the window's size.
constexpr int StyleItemX = 20;
constexpr int StyleItemY[] = {33, 52, 71, 90};
constexpr int VideoSwitchX = 40, VideoSwitchY = 407;
// "Plane" under "Objects", and in the style editor it opens (from x 141)
// the style's name and "Save New".
constexpr int PlaneX = 20, PlaneY = 330;
constexpr int NameX = 270, NameY = 13;
constexpr int SaveNewX = 362, ButtonY = 585;
// The label editor's OK.
constexpr int LabelsOkX = 438, LabelsOkY = 189;

struct Spot {
    int x = 0, y = 0;
};

// The finished pictures of a folder whose names begin with prefix, sorted: a
// picture is written under a temporary name and moved in when complete.
inline std::vector<std::string> Pictures(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find(".tmp") == std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Everything a run of the program needs: its folder, its process and window.
class ProgramWindow : public ::testing::Test {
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
        // A window that vanished (a program that ended, or one that ends
        // while the windows are looked through) is a failed read, not Xlib
        // ending the test before its tear-down.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int damageError = 0;
        ASSERT_TRUE(XDamageQueryExtension(display, &damageEvent, &damageError)) << "no DAMAGE in Xvfb";
    }
    void TearDown() override {
        if (HasFailure()) KeepEvidence();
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

    // A failed run leaves its output and what its window showed last (PPM)
    // in a folder that outlives the test.
    void KeepEvidence() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path kept = fs::temp_directory_path() / ("vistrel-failed-" + std::string(info->name()) + "-" +
                                                           std::to_string(getpid()));
        std::error_code error;
        fs::create_directories(kept, error);
        fs::copy_file(run / "out.txt", kept / "out.txt", fs::copy_options::overwrite_existing, error);
        // Only a live window: reading an ended one is an X error, which ends the test.
        if (display != nullptr && window != 0 && Running()) {
            const std::vector<unsigned long> pixels = Grab(0, 0, width, height);
            if (pixels.size() == static_cast<size_t>(width) * height) {
                std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
                for (const unsigned long p : pixels) {
                    ppm += static_cast<char>((p >> 16) & 0xff);
                    ppm += static_cast<char>((p >> 8) & 0xff);
                    ppm += static_cast<char>(p & 0xff);
                }
                TestSupport::WriteBytes((kept / "window.ppm").string(), ppm);
            }
        }
        std::cout << "Output and last window of the failed run kept in " << kept.string() << "\n";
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

    // Without sound the program runs OpenAL's null back end: no capture, so
    // the picture stays calm.
    void Start(const std::string& extraSettings = "", bool withSound = false) {
        TestSupport::WriteBytes((run / "settings.txt").string(), "[Vistrel]\r\nshowLog = 1\r\nresolution = " +
                                                                     std::to_string(width) + ";" +
                                                                     std::to_string(height) + "\r\n" + extraSettings);
        StartOnItsSettings(withSound);
    }
    // The program on the settings.txt the run folder holds, until its window
    // shows; its forced lines mark the end of start-up even without showLog.
    void StartOnItsSettings(bool withSound = false) {
        Launch(withSound);
        ASSERT_TRUE(WaitFor([&] { return Out().find("Init Vistrel done") != std::string::npos; }, Patience)) << Out();
        ASSERT_TRUE(WaitFor(
            [&] { return (window = FindWindow(display, DefaultRootWindow(display), width, height)) != 0; }, Patience));
        XDamageCreate(display, window, XDamageReportRawRectangles);
        XSync(display, False);
    }
    // Only starts the program, whatever becomes of it.
    void Launch(bool withSound = false) {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(run.c_str()) != 0) _exit(127);
            TestSupport::SetProgramEnvironment();
            if (!withSound) setenv("ALSOFT_DRIVERS", "null", 1);
            if (freopen("out.txt", "w", stdout) == nullptr || freopen("out.txt", "a", stderr) == nullptr) _exit(127);
            execl(VISTREL_BINARY, VISTREL_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // A new start in the same run folder once the program has ended: what
    // the first run saved is there for the second. The first run's output
    // would pass for the new one's start-up, and its window, which may take
    // a moment to vanish, for the new one (X reuses the ids of a client that
    // has gone): both must be gone first.
    void StartAgain(const std::string& extraSettings = "", bool withSound = false) {
        ASSERT_TRUE(ended) << "the program still runs";
        const auto anyWindow = [&] { return FindWindow(display, DefaultRootWindow(display), width, height); };
        const auto limit = std::chrono::steady_clock::now() + Patience;
        while (anyWindow() != 0 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(50ms);
        ASSERT_EQ(anyWindow(), 0u) << "the ended program's window stays";
        XSync(display, False);
        fs::remove(run / "out.txt");
        ended = false;
        window = 0;
        framesShown = 0;
        Start(extraSettings, withSound);
    }
    std::string Out() const { return ReadText(run / "out.txt"); }
    // For a program that did not end when it should have: the stacks of all
    // its threads (when gdb is there), to tell a lost click from a hang.
    std::string Stacks() {
        if (!Running()) return "";
        const std::string command = "gdb -q -batch -p " + std::to_string(pid) + " -ex 'thread apply all bt 25' 2>&1";
        std::string text = "\nThreads of the running program:\n";
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n = 0;
            while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, n);
            pclose(pipe);
        }
        return text;
    }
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
    // The program reads input at the start of a frame: the second frame shown
    // after an event was sent began after it and shows what it did. A
    // control drawn in that frame takes clicks from the next one on.
    void InputShown() { WaitForFrames(2); }
    void MouseAt(int x, int y) {
        Xdo("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y));
        InputShown();
    }
    // A control takes clicks from the dispatch after the frame that showed it:
    // the click waits until the window shows that frame.
    void ClickAt(int x, int y, const std::function<bool()>& ready) {
        MouseAt(x, y);
        ASSERT_TRUE(WaitFor(ready, Patience)) << "nothing to click at " << x << ", " << y;
        Xdo("click 1");
        InputShown();
    }
    // "Plane" under "Objects", clicked in the left panel shown under the
    // mouse: returns once the style editor is drawn.
    void OpenPlaneEditor() {
        MouseAt(PlaneX, PlaneY);
        const Rgb shown = DrawnPanelStrip();
        const auto editor = [&] { return Mean(150, 30, 330, 540); };
        const Rgb editorBefore = editor();
        ClickAt(PlaneX, PlaneY, [&] { return PanelStrip().Distance(shown) < 6.0; });
        ASSERT_TRUE(WaitFor([&] { return editor().Distance(editorBefore) > 10.0; }, Patience)) << "editor shown";
    }
    // A field's old text out, ours in. The click puts the cursor under the
    // mouse, and the fields know no End key.
    void Retype(int x, int y, const std::string& text) {
        ClickAt(x, y, AnyTime);
        Xdo("key --repeat 40 --delay 5 Delete");
        Xdo("key --repeat 40 --delay 5 BackSpace");
        Xdo("type --delay 20 '" + text + "'");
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
    // Frames the window has shown since the program's window was found:
    // each frame shown is put into the window whole, which the X server
    // reports as damage to all of it. Only frames drawn raise the count.
    uint64_t FramesShown() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify) continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (damage.drawable == window && damage.area.width == width && damage.area.height == height) {
                ++framesShown;
            }
        }
        return framesShown;
    }
    // Waits until the window has shown n more frames, and atLeast has passed.
    bool WaitForFrames(uint64_t n, std::chrono::milliseconds atLeast = 0ms) {
        const uint64_t target = FramesShown() + n;
        std::this_thread::sleep_for(atLeast);
        return WaitFor([&] { return FramesShown() >= target; }, Patience);
    }
    // Whether a look holds in every sample over the next n frames shown.
    bool Holds(const std::function<bool()>& holds, uint64_t n) {
        const uint64_t target = FramesShown() + n;
        bool held = holds();
        while (held && FramesShown() < target && Running()) {
            if (!WaitForFrames(1)) return false;
            held = holds();
        }
        return held;
    }
    // A look of the window once it has come to rest (a picture that fades or
    // swings into its rest): alike over three spans of at least ten frames
    // shown and 300 ms each, at most a minute later. A window that shows no
    // frames looks still as well: the frames prove that it was drawn.
    template <class Look, class Alike>
    auto SettledBy(const Look& look, const Alike& alike) -> decltype(look()) {
        auto now = look();
        int still = 0;
        const auto end = std::chrono::steady_clock::now() + Patience;
        while (still < 3 && std::chrono::steady_clock::now() < end && Running()) {
            if (!WaitForFrames(10, 300ms)) break;
            auto next = look();
            still = alike(next, now) ? still + 1 : 0;
            now = std::move(next);
        }
        EXPECT_EQ(still, 3) << "the picture did not come to rest";
        return now;
    }
    // A mean colour at rest: it moves by less than 0.5.
    Rgb Settled(const std::function<Rgb()>& look) {
        return SettledBy(look, [](const Rgb& a, const Rgb& b) { return a.Distance(b) < 0.5; });
    }
    // Pixels at rest: fewer than 0.2 % of them change.
    std::vector<unsigned long> SettledGrab(const std::function<std::vector<unsigned long>()>& grab) {
        return SettledBy(grab, [](const auto& a, const auto& b) { return ShareChanged(a, b) < 0.002; });
    }
    // How much of a part of the window changes by itself over ten frames
    // shown and at least half a second: the motion that a change a check
    // looks for must stand out from.
    double OwnMotion(const std::function<std::vector<unsigned long>()>& grab) {
        const auto first = grab();
        EXPECT_TRUE(WaitForFrames(10, 500ms)) << "no frames shown";
        return ShareChanged(first, grab());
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
    // Whether a pixel shows the red of error text, anti-aliased over a dark
    // ground.
    static bool IsRedText(unsigned long p) {
        const unsigned long r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        return r >= 100 && r > 2 * g && r > 2 * b;
    }
    // Pixels of red text in a part of the window.
    size_t RedPixels(int x, int y, int w, int h) {
        const auto pixels = Grab(x, y, w, h);
        return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), IsRedText));
    }
    // The left panel's strip below the style list.
    Rgb PanelStrip() { return Mean(5, 430, 120, 150); }
    // The strip once the first frame with the panel is drawn: the window is
    // black before.
    Rgb DrawnPanelStrip() {
        Rgb strip;
        EXPECT_TRUE(WaitFor([&] { return (strip = PanelStrip()).Distance(Rgb{}) > 10.0; }, Patience)) << "no panel drawn";
        return strip;
    }
    // Waits until the strip looks like the reference (true) or not (false),
    // and returns it as it looks then.
    Rgb StripWhen(const Rgb& reference, bool alike) {
        Rgb strip;
        WaitFor([&] { return ((strip = PanelStrip()).Distance(reference) < 6.0) == alike; }, Patience);
        return strip;
    }
    // Once the program is past its start-up pause, in which its clock does
    // not tick (no analysis, no fade, no recording tick) and the left panel
    // shows wherever the mouse is: with the mouse away, the panel hides.
    // Returns the panel's look while shown; the mouse is left away from it.
    Rgb Started() {
        MouseAt(50, 300);
        const Rgb shown = DrawnPanelStrip();
        MouseAt(width - 100, 300);
        EXPECT_TRUE(WaitFor([&] { return PanelStrip().Distance(shown) > 10.0; }, Patience)) << "not started";
        return shown;
    }
    // A click into the panel from outside it. The panel must look hidden
    // first: a frame that showed it before the mouse left would pass for the
    // frame that shows it under the mouse and registers its controls.
    void ClickInPanel(int x, int y, const Rgb& shown) {
        const auto looksShown = [&] { return PanelStrip().Distance(shown) < 6.0; };
        ASSERT_TRUE(WaitFor([&] { return !looksShown(); }, Patience)) << "the panel did not hide";
        ClickAt(x, y, looksShown);
    }
    // The video panel once shown, without the information panel below it:
    // 512 x 98 in the bottom-right corner.
    Rgb VideoArea() { return Mean(width - 500, height - 100, 480, 80); }
    // The video panel's area once drawn, against its look before.
    Rgb DrawnVideoArea(const Rgb& before) {
        Rgb area;
        // Held over frames: a picture that moves behind it differs now and then too.
        const auto drawn = [&] { return (area = VideoArea()).Distance(before) > 15.0; };
        EXPECT_TRUE(WaitFor([&] { return Holds(drawn, 5); }, Patience)) << "video panel";
        return area;
    }

    // The controls of the video panel, shown without the information panel,
    // and "Exit" at the foot of the left panel.
    Spot ScreenshotButton() const { return {width - 84, height - 94}; }
    Spot PngChoice() const { return {width - 370, height - 93}; }
    Spot WavePathField() const { return {width - 300, height - 72}; }
    Spot LoadButton() const { return {width - 96, height - 72}; }
    Spot LabelsButton() const { return {width - 85, height - 50}; }
    Spot RecordButton() const { return {width - 70, height - 28}; }
    Spot ExitButton() const { return {14, height - 44}; }
    void ClickAt(Spot spot, const std::function<bool()>& ready) { ClickAt(spot.x, spot.y, ready); }
    static bool AnyTime() { return true; }

    // "Video/Screenshots" in the left panel, which shows under the mouse:
    // returns the left panel's look while shown.
    Rgb ShowVideoPanel() {
        MouseAt(VideoSwitchX, VideoSwitchY);
        const Rgb shown = DrawnPanelStrip();
        const Rgb before = VideoArea();
        ClickAt(VideoSwitchX, VideoSwitchY, AnyTime);
        DrawnVideoArea(before);
        return shown;
    }
    // The song's path typed into "song:" over the old one, and "1. Load":
    // the length and space line below is filled.
    void LoadSong(const std::string& path) {
        ClickAt(WavePathField(), AnyTime);
        Xdo("key --repeat 60 --delay 5 BackSpace");
        Xdo("key --repeat 30 --delay 5 Delete");
        Xdo("type --delay 20 '" + path + "'");
        const auto info = [&] { return Mean(width - 515, height - 40, 390, 16); };
        const Rgb before = info();
        ClickAt(LoadButton(), AnyTime);
        ASSERT_TRUE(WaitFor([&] { return info().Distance(before) > 3.0; }, Patience))
            << "the length and space line was filled\n"
            << Out();
    }
    // "2. Labels..." opens the label editor, whose OK takes clicks once it is
    // drawn and writes the session.
    void ConfirmLabels() {
        const auto saved = [&] {
            std::error_code missing;
            return fs::last_write_time(run / "settingsSession.txt", missing);
        };
        const auto before = saved();
        const auto editor = [&] { return Mean(150, 10, 290, 180); };
        const Rgb editorBefore = editor();
        ClickAt(LabelsButton(), AnyTime);
        ASSERT_TRUE(WaitFor([&] { return editor().Distance(editorBefore) > 10.0; }, Patience)) << "label editor shown";
        ClickAt(LabelsOkX, LabelsOkY, AnyTime);
        ASSERT_TRUE(WaitFor([&] { return saved() != before; }, Patience)) << "the session saved\n" << Out();
    }
    // "Exit" from the left panel, brought back under the mouse; the program
    // ends cleanly.
    void Exit(const Rgb& panelShown) {
        MouseAt(width - 100, 300);
        const Rgb hidden = StripWhen(panelShown, false);
        MouseAt(50, 300);
        ClickAt(ExitButton(), [&] { return PanelStrip().Distance(hidden) > 10.0; });
        ASSERT_TRUE(WaitFor([&] { return ended; }, Patience)) << Out() << Stacks();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Out();
        EXPECT_FALSE(fs::exists(run / "_error.txt")) << ReadText(run / "_error.txt");
    }

    // The program's window size, as its settings give it.
    int width = Width;
    int height = Height;
    TestSupport::TempDir dir;
    fs::path run = dir.Path();
    Display* display = nullptr;
    Window window = 0;
    pid_t pid = -1;
    pid_t xvfb = -1;
    std::string oldDisplay;
    int status = 0;
    bool ended = false;
    int damageEvent = 0;
    uint64_t framesShown = 0;
};

}  // namespace ProgramWindowSupport
