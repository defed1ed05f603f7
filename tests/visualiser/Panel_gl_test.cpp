// The control panel of the real vistrel program, driven from outside the
// process through its window.

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "ProgramWindowSupport.h"

using namespace ProgramWindowSupport;

namespace {

class Panel : public ProgramWindow {};

// The recording's progress "recording... x/y", right of the format choice in
// the video panel's top row.
constexpr int ProgressX = 700, ProgressY = 598, ProgressW = 180, ProgressH = 17;
// The wave view above the video panel, 512 px wide; its picture is opaque
// only where the song is loud, so its upper rows show the progress bar under
// it.
constexpr int WaveX = 482, WaveY = 532, WaveW = 512, WaveH = 40;
// The message line at the bottom, right of the main panel's place.
constexpr int MessageX = 135, MessageY = 682, MessageW = 300, MessageH = 16;

// The song positions of the run's "recording Song... length/position" lines.
std::vector<double> SongPositions(const std::string& out, const std::string& length) {
    const std::string mark = "recording Song... " + length + "/";
    std::vector<double> positions;
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
        positions.push_back(std::strtod(out.c_str() + at + mark.size(), nullptr));
    }
    return positions;
}

int Channel(unsigned long pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); }

// Pixels of a part of the window that differ clearly from an earlier look.
size_t Ink(const std::vector<unsigned long>& now, const std::vector<unsigned long>& before) {
    size_t n = 0;
    for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16}) d += std::abs(Channel(now[i], shift) - Channel(before[i], shift));
        n += d > 60 ? 1 : 0;
    }
    return n;
}

// Pixels of the message line's green.
size_t GreenPixels(const std::vector<unsigned long>& pixels) {
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](unsigned long p) {
        const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
        return g > 100 && g > r + 50 && g > b + 50;
    }));
}

// How far the wave view's bar reaches, against its look without the bar.
// The bar lifts what lies under the view's picture evenly in all three
// channels; the dots behind it change colour when they move, so a column
// counts as under the bar when most of its pixels are lifted evenly, and the
// width is the step from such columns to the others that fits best.
int BarWidth(const std::vector<unsigned long>& now, const std::vector<unsigned long>& before) {
    std::vector<int> under(WaveW, 0);
    for (int x = 0; x < WaveW; ++x) {
        int lifted = 0;
        for (int y = 0; y < WaveH; ++y) {
            const size_t i = static_cast<size_t>(y) * WaveW + static_cast<size_t>(x);
            int low = 255, high = -255;
            for (int shift : {0, 8, 16}) {
                const int d = Channel(now[i], shift) - Channel(before[i], shift);
                low = std::min(low, d);
                high = std::max(high, d);
            }
            lifted += low >= 6 && high <= 50 && high - low <= 16 ? 1 : 0;
        }
        under[static_cast<size_t>(x)] = lifted * 10 >= WaveH * 6 ? 1 : 0;
    }
    // Agreement of the step at w: columns under the bar left of it, the
    // others right of it.
    int best = 0, bestAgreement = -1;
    int left = 0;
    const int total = static_cast<int>(std::count(under.begin(), under.end(), 1));
    for (int w = 0; w <= WaveW; ++w) {
        const int agreement = left + (WaveW - w) - (total - left);
        if (agreement > bestAgreement) {
            bestAgreement = agreement;
            best = w;
        }
        if (w < WaveW) left += under[static_cast<size_t>(w)];
    }
    return best;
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
    const double calm = OwnMotion(picture);
    const auto first = picture();
    const auto styleChanges = [&] {
        const std::string out = Out();
        size_t n = 0;
        for (size_t at = out.find("Style Changed"); at != std::string::npos; at = out.find("Style Changed", at + 1)) ++n;
        return n;
    };
    const size_t changesBefore = styleChanges();
    double biggest = 0.0;
    // Calm and aurora (items 1 and 0) keep the window dark behind the panels
    // and still in silence, and the checks for a shown panel look through
    // them; the other starters light the window up.
    for (int item : {1, 0, 1, 0}) {
        const size_t changes = styleChanges();
        ClickInPanel(StyleItemX, StyleItemY[item], early);
        MouseAt(900, 300);
        // The change is logged when its fade has ended.
        EXPECT_TRUE(WaitFor([&] { return styleChanges() > changes; }, Patience)) << "style " << item;
        biggest = std::max(biggest, ShareChanged(first, picture()));
    }
    EXPECT_GE(styleChanges(), changesBefore + 3);  // each click started a change
    EXPECT_GT(biggest, std::max(0.03, 3.0 * calm)) << "calm " << calm;

    // Screenshots: the video panel is not in the picture.
    const Rgb videoBefore = VideoArea();
    ClickInPanel(VideoSwitchX, VideoSwitchY, early);
    const Rgb videoShown = DrawnVideoArea(videoBefore);
    const auto videoBack = [&] { return VideoArea().Distance(videoShown) < 6.0; };
    ClickAt(ScreenshotButton(), videoBack);
    ASSERT_TRUE(WaitFor([&] { return !Pictures(run, "screenshot").empty(); }, Patience));
    // The video panel comes back in the frame after the picture, which the
    // window may not show yet: the left panel, shown under the mouse moved
    // now after it looked hidden, marks a later frame.
    ASSERT_GT(StripWhen(early, false).Distance(early), 6.0);
    MouseAt(50, 300);
    ASSERT_LT(StripWhen(early, true).Distance(early), 6.0);
    ASSERT_TRUE(WaitFor(videoBack, Patience));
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

    ClickAt(PngChoice(), videoBack);
    ClickAt(ScreenshotButton(), videoBack);
    ASSERT_TRUE(WaitFor([&] { return Pictures(run, "screenshot").size() == 2; }, Patience));
    shots = Pictures(run, "screenshot");
    EXPECT_EQ(shots[1].substr(shots[1].size() - 4), ".png") << shots[1];
    // "screenshot", the engine's counter, the extension.
    for (const auto& shot : shots) {
        EXPECT_TRUE(std::all_of(shot.begin() + 10, shot.end() - 4, [](char c) { return c >= '0' && c <= '9'; }))
            << shot;
    }

    // "Exit" ends the program cleanly.
    ClickInPanel(ExitButton().x, ExitButton().y, early);
    EXPECT_TRUE(WaitFor([&] { return ended; }, Patience)) << Out() << Stacks();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Every picture was given back before the texture cache was emptied.
    EXPECT_EQ(Out().find("wird noch verwendet"), std::string::npos);
}

TEST_F(Panel, RecordRoadLoadsTheSongTakesTheLabelsAndRecordsTheFrames) {
    // A quiet song: its outline leaves the wave view's upper rows translucent.
    TestSupport::WriteBytes(
        (run / "song.wav").string(),
        AudioTestFixtures::WavBytes(1, 16000, 8, AudioTestFixtures::Tone8(16000, 1.0, 2000.0, 30.0)));
    fs::create_directory(run / "frames");
    Start("[Record]\r\nSaveVideoFramesTo = " + (run / "frames").string() + "\r\n");
    // The recording's first tick comes once the clock runs.
    Started();

    // The panel stays under the mouse.
    const Rgb shown = ShowVideoPanel();
    ASSERT_NO_FATAL_FAILURE(LoadSong("song.wav"));
    // "2. Labels..." opens the label editor; its OK saves the session.
    ASSERT_NO_FATAL_FAILURE(ConfirmLabels());
    EXPECT_NE(ReadText(run / "settingsSession.txt").find("song.wav"), std::string::npos);

    // The looks without a run: no progress, an empty bar, no green message.
    const auto progress = [&] { return Grab(ProgressX, ProgressY, ProgressW, ProgressH); };
    const auto wave = [&] { return Grab(WaveX, WaveY, WaveW, WaveH); };
    const auto message = [&] { return Grab(MessageX, MessageY, MessageW, MessageH); };
    ASSERT_TRUE(WaitFor([&] { return GreenPixels(message()) == 0; }, Patience));
    const auto progressIdle = progress();
    const auto waveIdle = wave();

    // "3. Record Video" writes the numbered frames. The window, shown a few
    // times a second while recording, counts the progress up and moves the
    // bar; the main panel stays hidden even under the mouse.
    ClickAt(RecordButton(), AnyTime);
    MouseAt(50, 300);
    std::set<std::vector<unsigned long>> progressLooks;
    std::vector<int> widths;
    int panelWhileRecording = 0;
    const auto recordingDone = [&] { return Out().find("recording... done") != std::string::npos; };
    const auto limit = std::chrono::steady_clock::now() + 120s;
    for (int i = 1; !(i % 5 == 0 && recordingDone()) && std::chrono::steady_clock::now() < limit; ++i) {
        // The panel first: once it shows, the run is over and the progress
        // looked at after it is gone.
        const bool panel = PanelStrip().Distance(shown) < 6.0;
        const auto look = progress();
        if (Ink(look, progressIdle) > 30) {
            progressLooks.insert(look);
            panelWhileRecording += panel ? 1 : 0;
        }
        widths.push_back(BarWidth(wave(), waveIdle));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(recordingDone()) << Out();
    EXPECT_NE(Out().find("RecordSession.Start - done"), std::string::npos);
    EXPECT_TRUE(Running());
    const auto frames = Pictures(run / "frames", "");
    ASSERT_GT(frames.size(), 20u);
    for (const auto& name : frames) EXPECT_EQ(name.substr(name.size() - 4), ".bmp") << name;
    // The song's positions rise frame by frame from its start to its end.
    const std::vector<double> positions = SongPositions(Out(), "1.00");
    ASSERT_GT(positions.size(), 30u) << Out();
    EXPECT_LE(positions.front(), 0.05);
    EXPECT_GE(positions.back(), 0.95);
    for (size_t i = 1; i < positions.size(); ++i) {
        EXPECT_GT(positions[i], positions[i - 1]) << i;
        EXPECT_LE(positions[i] - positions[i - 1], 0.03) << i;
    }
    EXPECT_GE(progressLooks.size(), 3u) << "the progress counted up";
    EXPECT_EQ(panelWhileRecording, 0);
    // The bar grew through the window's views of the run, never back.
    ASSERT_FALSE(widths.empty());
    EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [](int w) { return w > 40 && w < 470; }));
    for (size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1] - 12) << i;

    // Afterwards: the green "recording done", no progress, a full bar, and
    // live frames, of which none is written any more.
    EXPECT_TRUE(WaitFor([&] { return GreenPixels(message()) > 40; }, Patience)) << "recording done";
    EXPECT_TRUE(WaitFor([&] { return Ink(progress(), progressIdle) == 0; }, Patience)) << "the progress hidden";
    EXPECT_TRUE(WaitFor([&] { return BarWidth(wave(), waveIdle) >= 510; }, Patience)) << "the bar full";
    ASSERT_TRUE(WaitForFrames(30));
    EXPECT_EQ(Pictures(run / "frames", "").size(), frames.size());

    // The panel returns under the mouse, and "Exit" in it ends the program.
    ASSERT_NO_FATAL_FAILURE(Exit(shown));
    EXPECT_EQ(Out().find("wird noch verwendet"), std::string::npos);
}
