/*
 * Tests RecordSession, which loads a wave path and labels from settingsSession.txt in the working
 * directory, saves them back, checks the frames folder and the wave format, and during a run hands
 * out 800-sample blocks that end at the song position. The fixture gives every session hooks that
 * read the clock from the field now and record each overlay, progress and done call in vectors. A
 * test sets now, calls Start or Update and then checks what was recorded. Each test runs in its
 * own temporary folder made the working directory, so one test's settings file never reaches
 * another.
 */
#include "visualiser/Data/RecordSession.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Vector3.h"
#include "WaveFixtures.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Common::Vector3;
using namespace Vistrel;
using WaveFixtures::Bytes16;
using WaveFixtures::Bytes8;
using WaveFixtures::Wave;

// Turns read file bytes into a string so a saved settings file can be compared with the expected
// text in one EXPECT_EQ.
std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs the call and returns the message of any std::exception it throws, or the text "no error"
// when it returns normally, so a table of cases can compare messages directly and a missing throw
// shows as a mismatch.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// 16000 Hz 8-bit mono of the given seconds: sample i is i % 251, so any
// block shows where it was taken from.
std::string Ramp(float seconds) {
    // The sample count is seconds times 16000, truncated: 1.5 s gives 24000 samples, 0.5 s gives
    // 8000.
    std::vector<uint8_t> data(static_cast<size_t>(seconds * 16000));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 251);
    return Wave(1, 16000, 8, Bytes8(data));
}

// Each test gets a fresh temporary folder that is also the working directory, with a frames
// subfolder made in the constructor so the default framesSetting names a folder that exists.
class RecordSessionTest : public ::testing::Test {
protected:
    RecordSessionTest() { fs::create_directory(dir.Path() / "frames"); }

    // Every hook writes into a fixture field: engineTime returns now, so a test moves the
    // session's clock just by assigning now; the others append their arguments (for labels only
    // the count) for later checks, and onRecordingDone counts its calls.
    RecordSession::Hooks MakeHooks() {
        RecordSession::Hooks hooks;
        hooks.engineTime = [this] { return now; };
        hooks.framesFolderSetting = [this] { return framesSetting; };
        hooks.setOverlayLabels = [this](const DataLabels& labels) { overlayLabels.push_back(labels.GetLabelCount()); };
        hooks.updateOverlay = [this](float t) { overlayTimes.push_back(t); };
        hooks.showRecordProgress = [this](float total, float elapsed) { progress.push_back({total, elapsed}); };
        hooks.setWaveProgress = [this](float length, float position) { waveProgress.push_back({length, position}); };
        hooks.onRecordingDone = [this] { ++doneCalls; };
        return hooks;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }

    // Resets the per-tick records before each Update so a check sees only that tick's calls;
    // overlayLabels is kept because only Start fills it.
    void ClearCalls() {
        overlayTimes.clear();
        progress.clear();
        waveProgress.clear();
        doneCalls = 0;
    }

    // Two floats in hook order: for progress a is the total and b the elapsed time, for wave
    // progress a is the song length and b the position.
    struct Pair {
        float a;
        float b;
    };

    // Members are built in declaration order, so dir exists before cwd switches into it and before
    // framesSetting reads its path; on teardown cwd is destroyed before dir.
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
    // Clock start in milliseconds; the run tests move it forward by assignment.
    uint32_t now = 5000;
    std::string framesSetting = (dir.Path() / "frames").string();
    std::vector<int> overlayLabels;
    std::vector<float> overlayTimes;
    std::vector<Pair> progress;
    std::vector<Pair> waveProgress;
    int doneCalls = 0;
};

// With no settingsSession.txt in the working directory every getter gives its default, and the
// label list exists but is empty.
TEST_F(RecordSessionTest, WithoutSettingsFileTheSessionIsEmpty) {
    RecordSession session(MakeHooks());
    EXPECT_EQ(session.GetWaveFile(), "C://_recordTest//song.wav");
    EXPECT_EQ(session.GetDataLabels()->GetLabelCount(), 0);
    EXPECT_EQ(session.GetWaveReader(), nullptr);
    EXPECT_EQ(session.GetFramesFolder(), "");
    EXPECT_EQ(session.GetSongLength(), 0.0f);
    EXPECT_FALSE(session.IsDone());
}

// Only [RecordSession] groups give the wave path, so [Other] is ignored; Label_0 loads, Label_1
// has an unknown type and is logged and dropped, [old Label_5] still loads as the second label,
// and the lower-case [label_6] is not read.
TEST_F(RecordSessionTest, SettingsFileGivesWaveFileAndLabelsInFileOrder) {
    // The text form of a Vector3: three components with seven decimals, separated by semicolons.
    const std::string v = "1.0000000;2.0000000;0.0000000";
    const std::string common = "Position = " + v + "\r\nFadeInData = " + v + "\r\nFadeOutData = " + v + "\r\n";
    WriteFile("settingsSession.txt",
              "[Other]\r\nwaveFile = nope.wav\r\n\r\n"
              "[RecordSession]\r\nwaveFile = /music/song.wav\r\n\r\n"
              "[Label_0]\r\nLabelType = 1\r\n" + common + "PicFile = a.png\r\n\r\n"
              "[Label_1]\r\nLabelType = 7\r\n" + common + "\r\n"
              "[old Label_5]\r\nLabelType = 2\r\n" + common + "Stylename = Nebel\r\n\r\n"
              "[label_6]\r\nLabelType = 1\r\n" + common + "PicFile = lower.png\r\n\r\n"
              "[RecordSession]\r\nwaveFile = second.wav\r\n");
    RecordSession session(MakeHooks());
    // Every RecordSession group is read; the last one wins.
    EXPECT_EQ(session.GetWaveFile(), "second.wav");
    auto labels = session.GetDataLabels();
    ASSERT_EQ(labels->GetLabelCount(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<LabelPic>(labels->GetLabel(0))->GetPicFile(), "a.png");
    EXPECT_EQ(std::dynamic_pointer_cast<LabelStyle>(labels->GetLabel(1))->GetStyleName(), "Nebel");
    EXPECT_TRUE(log.PrintedEndsWith("LoadLabel, error in ConfigGroup: Label_1"));
    EXPECT_TRUE(log.PrintedEndsWith("Labeltype 7 not supported"));
}

TEST_F(RecordSessionTest, ARecordSessionGroupWithoutWaveFileKeepsTheDefault) {
    WriteFile("settingsSession.txt", "[RecordSession]\r\nother = 1\r\n");
    RecordSession session(MakeHooks());
    EXPECT_EQ(session.GetWaveFile(), "C://_recordTest//song.wav");
}

// Save rewrites the whole file from the session: the unknown [Fremd] group and the dropped
// [Label_7] vanish, labels are numbered again from Label_0, and the path from the failed
// SetWaveFile is still written because the name is kept although loading fails.
TEST_F(RecordSessionTest, SaveWritesOnlyTheSessionGroupsInOrder) {
    WriteFile("settingsSession.txt", "[Label_7]\r\nLabelType = 1\r\n\r\n[Fremd]\r\nx = 1\r\n");
    RecordSession session(MakeHooks());
    ASSERT_EQ(session.GetDataLabels()->GetLabelCount(), 0);  // no position: logged, nothing kept
    auto labels = session.GetDataLabels();
    labels->AddStyleLabel("Nebel")->SetFadeInData(Vector3(-1, 2, 0));
    labels->AddPicLabel("p.png");
    EXPECT_THROW(session.SetWaveFile("missing.wav"), Common::Error);
    session.Save();

    const std::string zero = "0.0000000;0.0000000;0.0000000";
    const std::string expected =
        "[RecordSession]\r\nwaveFile = missing.wav\r\n\r\n"
        "[Label_0]\r\nLabelType = 2\r\nPosition = " + zero +
        "\r\nFadeInData = -1.0000000;2.0000000;0.0000000\r\nFadeOutData = " + zero +
        "\r\nStylename = Nebel\r\n\r\n"
        "[Label_1]\r\nLabelType = 1\r\nPosition = " + zero + "\r\nFadeInData = " + zero +
        "\r\nFadeOutData = " + zero + "\r\nPicFile = p.png\r\n\r\n";
    EXPECT_EQ(Text(TestSupport::ReadBytes(dir.File("settingsSession.txt"))), expected);

    // Loading the saved file back gives the same path and labels, including the negative fade-in
    // x.
    RecordSession again(MakeHooks());
    EXPECT_EQ(again.GetWaveFile(), "missing.wav");
    ASSERT_EQ(again.GetDataLabels()->GetLabelCount(), 2);
    EXPECT_EQ(again.GetDataLabels()->GetLabel(0)->GetFadeInData().x, -1.0f);
}

// Each CR and LF in the path is saved as a space, so "a\r\n[Label_0]\nb.wav" comes back as "a
// [Label_0] b.wav" on one line and opens no label group.
TEST_F(RecordSessionTest, SavedWavePathKeepsOneLine) {
    RecordSession session(MakeHooks());
    EXPECT_THROW(session.SetWaveFile("a\r\n[Label_0]\nb.wav"), Common::Error);
    session.Save();
    RecordSession again(MakeHooks());
    EXPECT_EQ(again.GetWaveFile(), "a  [Label_0] b.wav");
    EXPECT_EQ(again.GetDataLabels()->GetLabelCount(), 0);
}

// A folder at the settings file's name makes the write fail; Save logs it instead of throwing.
TEST_F(RecordSessionTest, AFailedSaveIsOnlyLogged) {
    fs::create_directory(dir.Path() / "settingsSession.txt");
    RecordSession session(MakeHooks());
    EXPECT_NO_THROW(session.Save());
    EXPECT_TRUE(log.PrintedEndsWith("Can't write file settingsSession.txt"));
}

// Each case first loads a good mono file, then the failing call must clear the reader and the song
// length while still keeping the requested path. In the first three cases the wave file is good,
// so the refusal comes from the frames folder alone, including a setting that names a file.
TEST_F(RecordSessionTest, WaveFileNeedsAFramesFolderAndAMonoFile) {
    RecordSession session(MakeHooks());
    const std::string mono = WriteFile("mono.wav", Ramp(1.5f));
    const std::string stereo = WriteFile("stereo.wav", Wave(2, 16000, 8, Bytes8({1, 2, 3, 4})));
    // A 24-bit header with 30 zero bytes of data is refused for its sample width.
    const std::string wide = WriteFile("wide.wav", Wave(1, 16000, 24, std::string(30, '\0')));
    // Only the four bytes RIFF, too short to be read as a wave file.
    const std::string broken = WriteFile("broken.wav", "RIFF");
    const std::string missing = dir.File("missing.wav");
    const std::string folder = framesSetting;
    struct Case {
        std::string setting;
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {"", mono, "invalid Path: SaveVideoFramesTo in settings.txt is empty"},
        {folder + "/nope", mono, "invalid Path: " + folder + "/nope"},
        {dir.File("mono.wav"), mono, "invalid Path: " + dir.File("mono.wav")},
        {folder, stereo, "Wave file " + stereo + " is not Mono" + RecordSession::MonoAdvice(stereo)},
        {folder, wide, "no 8 or 16 Bit Wave-File"},
        {folder, broken, "'" + broken + "' is no valid Wave-File"},
        {folder, missing, "Datei " + missing + " ist nicht vorhanden"},
    };
    for (const Case& c : cases) {
        // Restore a valid folder so the load that proves the reset can succeed.
        framesSetting = folder;
        session.SetWaveFile(mono);
        ASSERT_NE(session.GetWaveReader(), nullptr);
        framesSetting = c.setting;
        EXPECT_EQ(ErrorOf([&] { session.SetWaveFile(c.path); }), c.error);
        EXPECT_EQ(session.GetWaveReader(), nullptr) << c.error;
        EXPECT_EQ(session.GetSongLength(), 0.0f) << c.error;
        EXPECT_EQ(session.GetWaveFile(), c.path);
    }
}

// Most songs are stereo: the refusal says what is read and gives a command
// that makes such a file, quoted for any name.
TEST_F(RecordSessionTest, AStereoFileIsRefusedWithACommandThatMakesAMonoOne) {
    // Plain names stay unquoted; a name with a quote is wrapped in single quotes with each quote
    // written as '\'', a name starting with - gets ./ in front so sox does not take it as an
    // option, a .wav or .WAV ending becomes -mono.wav, and a name without one, even under a folder
    // with a dot, just gets -mono.wav added.
    const struct {
        std::string path;
        std::string advice;
    } cases[] = {
        {"song.wav", ": only mono WAV is read; make one with: sox song.wav -b 16 -c 1 song-mono.wav"},
        {"it's here.WAV",
         ": only mono WAV is read; make one with: sox 'it'\\''s here.WAV' -b 16 -c 1 'it'\\''s here-mono.wav'"},
        {"music.d/song", ": only mono WAV is read; make one with: sox music.d/song -b 16 -c 1 music.d/song-mono.wav"},
        {"-x.wav", ": only mono WAV is read; make one with: sox ./-x.wav -b 16 -c 1 ./-x-mono.wav"},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordSession::MonoAdvice(c.path), c.advice) << c.path;

    // Followed as written, the command gives a file the session takes.
    if (std::system("command -v sox > /dev/null") != 0) {
        if (TestSupport::UnderCi()) FAIL() << "sox is missing (tools/setup.sh)";
        GTEST_SKIP() << "sox is missing";
    }
    // 44100 frames of interleaved left and right 16-bit samples: one second at 44100 Hz, so the
    // mono file made from it is 1.0 s long.
    std::vector<int16_t> samples;
    for (int i = 0; i < 44100; ++i) {
        samples.push_back(static_cast<int16_t>(8000.0 * std::sin(i * 0.05)));
        samples.push_back(static_cast<int16_t>(-3000.0 * std::sin(i * 0.01)));
    }
    // The apostrophe and space are in the folder name too, so quoting of the whole path goes
    // through the real shell.
    fs::create_directory(dir.Path() / "it's here");
    const std::string stereo = "it's here/my song.wav";
    WriteFile(stereo, Wave(2, 44100, 16, Bytes16(samples)));
    RecordSession session(MakeHooks());
    const std::string error = ErrorOf([&] { session.SetWaveFile(stereo); });
    const size_t at = error.find("make one with: ");
    ASSERT_NE(at, std::string::npos) << error;
    // 15 is the length of "make one with: ", so the rest of the message is the command alone, run
    // by std::system as written.
    const std::string command = error.substr(at + 15);
    ASSERT_EQ(std::system((command + " 2> /dev/null").c_str()), 0) << command;
    session.SetWaveFile("it's here/my song-mono.wav");
    ASSERT_NE(session.GetWaveReader(), nullptr);
    EXPECT_EQ(session.GetWaveReader()->GetChannels(), 1);
    EXPECT_NEAR(session.GetSongLength(), 1.0f, 0.001f);
}

// Each folder that cannot be written gives a message that starts with the path and "can't write
// there: " and then names a non-empty reason.
TEST_F(RecordSessionTest, AFramesFolderThatCannotBeWrittenIsRefusedWithTheReason) {
    RecordSession session(MakeHooks());
    const std::string mono = WriteFile("mono.wav", Ramp(0.5f));
    // Not even root makes files in /proc; a folder without write permission
    // stops everyone else.
    std::vector<std::string> folders = {"/proc"};
    // Root ignores permission bits, so the read-only folder only tests other users.
    if (geteuid() != 0) {
        const fs::path locked = dir.Path() / "locked";
        fs::create_directory(locked);
        // Read and search for the owner but no write.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(locked.string());
    }
    for (const std::string& folder : folders) {
        framesSetting = folder;
        const std::string error = ErrorOf([&] { session.SetWaveFile(mono); });
        const std::string start = "invalid Path: " + folder + " - can't write there: ";
        EXPECT_EQ(error.rfind(start, 0), 0u) << error;
        EXPECT_GT(error.size(), start.size()) << "the reason is named";
        EXPECT_EQ(session.GetWaveReader(), nullptr);
    }
    // A folder that can be written takes the song and keeps nothing of the test.
    framesSetting = (dir.Path() / "frames").string();
    session.SetWaveFile(mono);
    EXPECT_NE(session.GetWaveReader(), nullptr);
    // The writability check leaves no file behind in the frames folder.
    EXPECT_TRUE(fs::is_empty(dir.Path() / "frames"));
}

// One slash is added to a setting without one and none to a setting that has one; 0.5 s of Ramp is
// 8000 samples at 16000 Hz.
TEST_F(RecordSessionTest, FramesFolderEndsWithASlash) {
    RecordSession session(MakeHooks());
    const std::string mono = WriteFile("mono.wav", Ramp(0.5f));
    session.SetWaveFile(mono);
    EXPECT_EQ(session.GetFramesFolder(), framesSetting + "/");
    framesSetting += "/";
    session.SetWaveFile(mono);
    EXPECT_EQ(session.GetFramesFolder(), framesSetting);
    EXPECT_EQ(session.GetSongLength(), 0.5f);
    EXPECT_EQ(session.GetWaveReader()->GetPath(), mono);
}

// The song is 180 s: 8000 Hz, 8-bit, 1440000 bytes at 0x80. Lead-in is how far the earliest
// fade-in x lies before zero and tail how far the latest fade-out x plus y lies past the song end,
// neither below zero: in the first case -2 gives lead-in 2 and 190 + 10 - 180 gives tail 20; in
// the third 176 + 4 ends at 180, so tail 0.
TEST_F(RecordSessionTest, LabelsSetLeadInAndTail) {
    RecordSession session(MakeHooks());
    session.SetWaveFile(WriteFile("song.wav", Wave(1, 8000, 8, std::string(180 * 8000, '\x80'))));
    ASSERT_EQ(session.GetSongLength(), 180.0f);
    struct Case {
        std::vector<std::pair<Vector3, Vector3>> fades;
        float leadIn;
        float tail;
    };
    const Case cases[] = {
        {{{Vector3(-2, 1, 0), Vector3(4, 1, 0)}, {Vector3(1, 1, 0), Vector3(190, 10, 0)}}, 2, 20},
        {{{Vector3(0, 1, 0), Vector3(170, 10, 0)}, {Vector3(3, 0, 0), Vector3(4, 0, 0)}}, 0, 0},
        {{{Vector3(-0.5f, 1, 0), Vector3(176, 4, 0)}}, 0.5f, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        // A separate label list, not the session's own: ComputeLabelExtents works on whatever list
        // it is handed.
        DataLabels labels;
        for (const auto& [in, out] : c.fades) {
            auto label = labels.AddPicLabel("x.png");
            label->SetFadeInData(in);
            label->SetFadeOutData(out);
        }
        session.ComputeLabelExtents(labels.GetLabels());
        EXPECT_EQ(session.GetLeadIn(), c.leadIn);
        EXPECT_EQ(session.GetTail(), c.tail);
        // A lead-in of zero must be +0, not the -0 that negating a fade-in of 0 would give.
        EXPECT_FALSE(std::signbit(session.GetLeadIn()));
    }
}

// Besides throwing, Start leaves its name in the log ring and hands no labels to the overlay.
TEST_F(RecordSessionTest, StartWithoutWaveFileIsRefused) {
    RecordSession session(MakeHooks());
    EXPECT_EQ(ErrorOf([&] { session.Start(); }), "can't record without videoWaveFile");
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("RecordSession.Start"));
    EXPECT_TRUE(overlayLabels.empty());
}

// Update with no song finishes at once: no block, one onRecordingDone call, no overlay or progress
// update.
TEST_F(RecordSessionTest, UpdateWithoutWaveFileEndsTheSession) {
    RecordSession session(MakeHooks());
    EXPECT_TRUE(session.Update().empty());
    EXPECT_TRUE(session.IsDone());
    EXPECT_EQ(doneCalls, 1);
    EXPECT_TRUE(overlayTimes.empty());
    EXPECT_TRUE(progress.empty());
}

// A whole run on the engine's fixed-step clock: 1.5 s of song, a label from
// 1 s before it to 0.5 s after it.
TEST_F(RecordSessionTest, ARunFeedsBlocksBeforeTheSongPosition) {
    RecordSession session(MakeHooks());
    const std::string song = WriteFile("song.wav", Ramp(1.5f));
    session.SetWaveFile(song);
    auto label = session.GetDataLabels()->AddTextLabel("Vera.ttf", 12, "Titel", Vector3(1, 1, 1));
    label->SetFadeInData(Vector3(-1, 0.5f, 0));
    label->SetFadeOutData(Vector3(1.5f, 0.5f, 0));

    // simulated keeps fractional milliseconds so 60 ticks add up to exactly 1000 ms, while now is
    // truncated to whole milliseconds.
    float simulated = 4000.0f;
    now = static_cast<uint32_t>(simulated);
    // Start takes now as the run's zero and derives lead-in 1 and tail 0.5 from the label, so the
    // run lasts 1 + 1.5 + 0.5 = 3 s.
    session.Start();
    EXPECT_EQ(overlayLabels, std::vector<int>{1});
    EXPECT_EQ(session.GetLeadIn(), 1.0f);
    EXPECT_EQ(session.GetTail(), 0.5f);
    EXPECT_FALSE(session.IsDone());
    // The done message may land in printed output or only in the log ring.
    EXPECT_TRUE(log.PrintedEndsWith("RecordSession.Start - done") ||
                TestSupport::LogCapture::RingEndsWith("RecordSession.Start - done"));

    const auto reader = session.GetWaveReader();
    const int count = reader->GetSampleCount();
    ASSERT_EQ(count, 24000);
    int ticks = 0;
    int blocks = 0;
    int earlyEmpty = 0;
    int lateEmpty = 0;
    while (!session.IsDone()) {
        ASSERT_LT(ticks, 1000);
        ClearCalls();
        simulated += 1000.0f / 60.0f;
        now = static_cast<uint32_t>(simulated);
        const std::vector<uint8_t> block = session.Update();
        ++ticks;

        // Elapsed time since Start; the unsigned subtraction stays right even if the clock wraps.
        const float elapsed = static_cast<float>(now - 4000) / 1000.0f;
        ASSERT_EQ(progress.size(), 1u);
        EXPECT_EQ(progress[0].a, 3.0f);
        EXPECT_EQ(progress[0].b, elapsed);
        ASSERT_EQ(overlayTimes.size(), 1u);
        // The overlay runs on label time, elapsed minus the 1 s lead-in, which is negative during
        // the lead-in.
        EXPECT_EQ(overlayTimes[0], elapsed - 1.0f);

        // The song position is clamped at 0 during the lead-in; elapsed 1.25 s gives position 0.25
        // and index 4000.
        const float position = std::max(0.0f, elapsed - 1.0f);
        const int index = static_cast<int>(position * 16000.0f);
        if (index > 0 && index < count) {
            ASSERT_EQ(waveProgress.size(), 1u);
            EXPECT_EQ(waveProgress[0].a, 1.5f);
            EXPECT_EQ(waveProgress[0].b, position);
        } else {
            EXPECT_TRUE(waveProgress.empty()) << index;
        }
        // A block needs 800 earlier samples (50 ms at 16000 Hz), so index 4000 yields samples 3200
        // to 3999; near the start and once the index reaches the sample count nothing is returned.
        if (index > 800 && index < count) {
            ASSERT_EQ(block.size(), 800u) << index;
            // The block ends just before the song position.
            for (int i = 0; i < 800; ++i) ASSERT_EQ(block[i], (index - 800 + i) % 251) << index;
            ++blocks;
        } else {
            EXPECT_TRUE(block.empty()) << index;
            if (index >= count) {
                ++lateEmpty;
            } else if (index > 0) {
                ++earlyEmpty;
            }
        }
        // The run ends on the first tick past the 3 s total, which also fires onRecordingDone
        // exactly once.
        EXPECT_EQ(session.IsDone(), elapsed > 3.0f);
        EXPECT_EQ(doneCalls, elapsed > 3.0f ? 1 : 0);
    }
    // 3 s at 60 frames per second, plus the tick that passes the end.
    EXPECT_EQ(ticks, 181);
    EXPECT_EQ(earlyEmpty, 3);  // song times 16 ms to 50 ms
    EXPECT_GT(blocks, 80);
    EXPECT_GT(lateEmpty, 25);
    EXPECT_TRUE(log.PrintedEndsWith("recording Song... 1.50/0.50"));

    // Another run starts over from the current time.
    ClearCalls();
    // A second Start clears IsDone and takes the current now as zero: 500 ms later elapsed is 0.5
    // and label time 0.5 - 1 = -0.5, still in the lead-in, so no block.
    session.Start();
    EXPECT_FALSE(session.IsDone());
    now += 500;
    EXPECT_TRUE(session.Update().empty());
    EXPECT_EQ(progress[0].b, 0.5f);
    EXPECT_EQ(overlayTimes[0], -0.5f);
}

TEST_F(RecordSessionTest, TheClockMayWrapDuringARun) {
    RecordSession session(MakeHooks());
    session.SetWaveFile(WriteFile("song.wav", Ramp(1.0f)));
    // Start is 256 ms before the 32-bit millisecond clock wraps; 600 ms later now reads 344 but
    // elapsed is still 0.6 s. With no labels there is no lead-in, so position 0.6 s is index 9600
    // and the block ends at sample 9599.
    now = 0xffffff00u;
    session.Start();
    now = 0xffffff00u + 600u;  // wraps to 344
    const std::vector<uint8_t> block = session.Update();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].b, 0.6f);
    ASSERT_EQ(block.size(), 800u);
    EXPECT_EQ(block.back(), (9600 - 1) % 251);
}

TEST_F(RecordSessionTest, SixteenBitSongsArriveAsUnsignedBytes) {
    RecordSession session(MakeHooks());
    std::vector<int16_t> data(32000 * 1, 0);
    // Samples come in pairs: two of -32768, then two of 32767, and so on.
    for (size_t i = 0; i < data.size(); ++i) data[i] = (i / 2) % 2 ? 32767 : -32768;
    session.SetWaveFile(WriteFile("song.wav", Wave(1, 32000, 16, Bytes16(data))));
    EXPECT_EQ(session.GetSongLength(), 1.0f);
    session.Start();
    // 100 ms into a song with no lead-in is index 1600 at 16000 Hz, so the block holds output
    // samples 800 to 1599; the signed extremes -32768 and 32767 arrive as 0 and 255.
    now += 100;
    const std::vector<uint8_t> block = session.Update();
    ASSERT_EQ(block.size(), 800u);
    // Output sample i is source sample 2i: 0 on even i, 255 on odd i.
    for (int i = 0; i < 800; ++i) ASSERT_EQ(block[i], (800 + i) % 2 ? 255 : 0) << i;
}

}  // namespace
