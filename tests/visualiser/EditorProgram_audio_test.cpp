// A modifier added in the style editor of the real vistrel program, through
// its window: a tone played into the sound server moves the modified value,
// which the modifier's monitor shows.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "ProgramWindowSupport.h"

using namespace ProgramWindowSupport;

namespace {

class EditorProgramAudio : public ProgramWindow {
protected:
    void SetUp() override {
        REQUIRE_SOUND_SERVER();
        ProgramWindow::SetUp();
    }
    void TearDown() override {
        if (player > 0) {
            kill(player, SIGTERM);
            waitpid(player, nullptr, 0);
        }
        ProgramWindow::TearDown();
    }
    // A 2000 Hz tone into the sound server's sink until the test ends.
    void PlayTone() {
        const std::string tone = (run / "tone.wav").string();
        TestSupport::WriteBytes(tone, AudioTestFixtures::WavBytes(1, 16000, 8,
                                                                  AudioTestFixtures::Tone8(16000, 60.0, 2000.0, 100.0)));
        player = fork();
        ASSERT_GE(player, 0);
        if (player == 0) {
            execlp("paplay", "paplay", tone.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // A field's old text out, ours in; the fields know no End key.
    void Retype(int x, int y, const std::string& text) {
        ClickAt(x, y, [] { return true; });
        Xdo("key --repeat 30 --delay 10 Right");
        Xdo("key --repeat 30 --delay 10 BackSpace");
        Xdo("type --delay 20 '" + text + "'");
    }

    pid_t player = -1;
};

// The "+m" of the plane's Scale.
constexpr int ScaleModifierX = 468, ScaleModifierY = 91;
// The modifier editor right of the style editor, from x 496.
constexpr int AddX = 663, AddY = 10;
constexpr int MonitorX = 735, MonitorY = 10;
constexpr int FromX = 710, ToX = 770, BandY = 49;
constexpr int ValueX = 600, ValueY = 70;
// Where the modifier's monitor, over the editor, draws the value, above the
// editor's "Spectrum" label.
constexpr int LinesX = 620, LinesY = 28;

}  // namespace

TEST_F(EditorProgramAudio, AModifierOnTheScaleFollowsATone) {
    Start("", true);  // OpenAL on its usual back end: the program captures
    ASSERT_NO_FATAL_FAILURE(OpenPlaneEditor());

    const auto modifiers = [&] { return Mean(500, 0, 290, 140); };
    const Rgb modifiersBefore = modifiers();
    ClickAt(ScaleModifierX, ScaleModifierY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return modifiers().Distance(modifiersBefore) > 10.0; }, Patience)) << "modifier editor";
    ClickAt(AddX, AddY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Out().find("modifier.size= 1") != std::string::npos; }, Patience)) << "added";
    Retype(FromX, BandY, "20");
    Retype(ToX, BandY, "30");
    Retype(ValueX, ValueY, "1;1;0");
    ClickAt(MonitorX, MonitorY, [] { return true; });

    // The monitor draws the value's lines in white; in silence there are none.
    const auto lines = [&] {
        const auto pixels = Grab(LinesX, LinesY, 100, 16);
        return std::count_if(pixels.begin(), pixels.end(), [](unsigned long p) {
            return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200;
        });
    };
    // Frames drawn with the monitor on show no line for a while.
    ASSERT_TRUE(WaitFor([&] { return Holds([&] { return lines() == 0; }, 10); }, Patience)) << "lines in silence";
    PlayTone();
    long drawn = 0;
    EXPECT_TRUE(WaitFor([&] { return (drawn = lines()) > 100; }, Patience)) << "lines " << drawn;
    kill(player, SIGTERM);
    waitpid(player, nullptr, 0);
    player = -1;
    EXPECT_TRUE(WaitFor([&] { return (drawn = lines()) < 20; }, Patience)) << "lines " << drawn;
}
