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

TEST_F(PreparedFolder, AFolderWithoutStylesSaysWhereStylesAreRead) {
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
