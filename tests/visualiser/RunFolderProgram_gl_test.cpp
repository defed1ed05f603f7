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

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class PreparedFolder : public ProgramWindow {
protected:
    // The folder's own settings open a window of the default size.
    PreparedFolder() {
        width = W;
        height = H;
    }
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

};

}  // namespace

TEST_F(PreparedFolder, TheFirstRecordingNeedsNoSetUp) {
    TestSupport::WriteBytes((run / "song.wav").string(),
                            AudioTestFixtures::WavBytes(1, 16000, 8, AudioTestFixtures::Tone8(16000, 1.0, 2000.0)));
    const std::string settings = ReadText(run / "settings.txt");
    StartOnItsSettings();
    // Live ticks before the recording.
    Started();

    const Rgb shown = ShowVideoPanel();
    ASSERT_NO_FATAL_FAILURE(LoadSong("song.wav"));
    EXPECT_EQ(Out().find("invalid Path"), std::string::npos) << Out();
    ASSERT_NO_FATAL_FAILURE(ConfirmLabels());

    ClickAt(RecordButton(), AnyTime);
    ASSERT_TRUE(WaitFor([&] { return Out().find("recording... done") != std::string::npos; }, 120s)) << Out();
    const auto frames = Pictures(run / "frames", "");
    ASSERT_GT(frames.size(), 20u);
    for (const auto& name : frames) EXPECT_EQ(name.substr(name.size() - 4), ".bmp") << name;

    ASSERT_NO_FATAL_FAILURE(Exit(shown));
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

// The advice works: "Plane" opens the editor on a new style, which "Save
// New" saves under the name typed.
TEST_F(PreparedFolder, AFolderWithoutStylesSaysWhereStylesAreReadAndSaveNewMakesOne) {
    for (const auto& style : fs::directory_iterator(run / "styles")) fs::remove(style.path());
    StartOnItsSettings();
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
    EXPECT_TRUE(WaitFor([&] { return reds() > 100; }, Patience)) << reds();

    ASSERT_NO_FATAL_FAILURE(OpenPlaneEditor());
    Retype(NameX, NameY, "mine");
    const auto firstStyle = [&] { return Mean(StyleItemX - 12, StyleItemY[0] - 6, 40, 12); };
    const Rgb noStyle = firstStyle();
    ClickAt(SaveNewX, ButtonY, AnyTime);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(run / "styles" / "mine.txt"); }, Patience)) << Out();
    EXPECT_TRUE(WaitFor([&] { return firstStyle().Distance(noStyle) > 30.0; }, Patience)) << "listed";
}

// A recording whose style labels changed the picture ends on the style the
// panel shows, and so does one that stops on a frame it cannot write after
// a label changed the picture; the panel's style then stays. A recording
// that stops says so on the panel until the next song is loaded, and leaves
// no label over the live picture.
TEST_F(PreparedFolder, ARecordingEndsOnThePanelsStyleAndAFailedOneIsSeenAndLeavesNothing) {
    TestSupport::WriteBytes((run / "song.wav").string(),
                            AudioTestFixtures::WavBytes(1, 16000, 8, AudioTestFixtures::Tone8(16000, 1.0, 2000.0)));
    // calm from 0.3 s on, and a yellow title over the whole run: a lead-in of
    // 0.5 s, so calm from the run's frame 24 on (of 30 a second).
    TestSupport::WriteBytes(
        (run / "settingsSession.txt").string(),
        "[RecordSession]\r\nwaveFile = song.wav\r\n\r\n"
        "[Label_0]\r\nLabelType = 2\r\nPosition = 0;0;0\r\nFadeInData = 0.3;0;0\r\nFadeOutData = 1;0;0\r\n"
        "Stylename = calm\r\n\r\n"
        "[Label_1]\r\nLabelType = 0\r\nPosition = 300;100;0\r\nFadeInData = -0.5;0;0\r\nFadeOutData = 1;0.5;0\r\n"
        "Font = Vera.ttf\r\nFontsize = 60\r\nText = XXXX\r\nColor = 1;1;0\r\n");
    StartOnItsSettings();
    const Rgb panelShown = Started();

    // The rope chosen, and its picture at rest once its fade is over:
    // without capture it comes to rest. Its band is measured: the smear's
    // ribbons above and below it shimmer with the frames' lengths.
    constexpr int RopeY = 109, CalmY = 52;
    const auto picture = [&] { return Mean(200, 248, 500, 48); };
    const Rgb aurora = Settled(picture);
    MouseAt(StyleItemX, RopeY);
    ClickAt(StyleItemX, RopeY, [&] { return PanelStrip().Distance(panelShown) < 6.0; });
    ASSERT_TRUE(WaitFor([&] { return picture().Distance(aurora) > 20.0; }, Patience)) << "the rope chosen";
    MouseAt(width - 100, 300);
    const Rgb rope = Settled(picture);
    // The picture comes back to the rope at rest, whatever the recording
    // left, and stays the rope for two seconds of frames.
    const auto ropeAgain = [&](const char* when) {
        Rgb now;
        const auto isRope = [&] { return (now = picture()).Distance(rope) < 10.0; };
        EXPECT_TRUE(WaitFor(isRope, Patience) && Holds(isRope, 60)) << when << ": " << now.Distance(rope);
    };

    ShowVideoPanel();
    ASSERT_NO_FATAL_FAILURE(LoadSong("song.wav"));
    ASSERT_NO_FATAL_FAILURE(ConfirmLabels());
    ClickAt(RecordButton(), AnyTime);
    ASSERT_TRUE(WaitFor([&] { return Out().find("recording... done") != std::string::npos; }, 120s)) << Out();
    MouseAt(width - 100, 300);
    ropeAgain("after the recording");

    // The next recording stops at its frame 40, whose name a folder holds,
    // after calm has changed its frames.
    const fs::path frames = run / "frames";
    const size_t first = Pictures(frames, "").size();
    ASSERT_GT(first, 50u);
    const std::string blocked = std::to_string(10000 + first + 40) + ".bmp";
    fs::create_directory(frames / blocked);
    const auto stopLine = [&] { return RedPixels(width - 515, height - 22, 500, 16); };
    const auto yellow = [&] {
        size_t n = 0;
        for (const unsigned long p : Grab(300, 100, 200, 70)) {
            n += (((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) > 150 && (p & 0xff) < 90) ? 1 : 0;
        }
        return n;
    };
    ClickAt(RecordButton(), AnyTime);
    const std::string stopped = "Info| recording... stopped: Fehler beim Schreiben von frames/" + blocked;
    ASSERT_TRUE(WaitFor([&] { return Out().find(stopped) != std::string::npos; }, 120s)) << Out();
    const std::string out = Out();
    const std::string line = out.substr(out.find(stopped), out.find('\n', out.find(stopped)) - out.find(stopped));
    EXPECT_EQ(line, stopped + ": File exists");
    EXPECT_EQ(Count(out, "recording... done"), 1u) << "a stop is no end";
    // calm's ring had come into its frames: from frame 24 on, a fifth of
    // the picture differs clearly from its first frame, the rope's.
    const auto changedShare = [&](size_t a, size_t b) {
        const auto bytes = [&](size_t n) {
            return TestSupport::ReadBytes((frames / (std::to_string(10000 + n) + ".bmp")).string());
        };
        const auto one = bytes(a), other = bytes(b);
        size_t changed = 0;
        for (size_t i = 54; i + 2 < one.size() && i + 2 < other.size(); i += 3) {
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d += std::abs(one[i + c] - other[i + c]);
            changed += d > 60 ? 1 : 0;
        }
        return static_cast<double>(changed) * 3.0 / static_cast<double>(one.size() - 54);
    };
    EXPECT_GT(changedShare(first, first + 39), 0.15) << "calm did not reach the frames";
    // The frames shown once the mouse has moved were drawn after the stop:
    // they show its message and the record line.
    MouseAt(width - 100, 300);
    ropeAgain("after the stop");
    EXPECT_EQ(yellow(), 0u) << "the title left behind";

    // Once the message line has gone, the panel still says why.
    ASSERT_TRUE(WaitFor([&] { return RedPixels(135, height - 20, 200, 16) == 0; }, Patience))
        << "the message line stays";
    EXPECT_GT(stopLine(), 100u) << "the record line in red";
    ClickAt(LoadButton(), AnyTime);
    EXPECT_TRUE(WaitFor([&] { return stopLine() < 20; }, Patience)) << "the record line as before";

    // calm, which the label chose, looks otherwise.
    MouseAt(StyleItemX, CalmY);
    ClickAt(StyleItemX, CalmY, [&] { return PanelStrip().Distance(panelShown) < 6.0; });
    EXPECT_TRUE(WaitFor([&] { return picture().Distance(rope) > 40.0; }, Patience)) << "calm and the rope look alike";
    ASSERT_NO_FATAL_FAILURE(Exit(panelShown));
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
    ASSERT_TRUE(WaitFor([&] { return ended; }, Patience)) << Out();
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
