// Screenshots and recorded frames of the real vistrel program in its run
// folder: nothing saved before is ever replaced, and a picture that cannot be
// written is reported without ending the program.

#include <sys/prctl.h>
#include <sys/resource.h>
#include <linux/capability.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "ProgramWindowSupport.h"

using namespace ProgramWindowSupport;

namespace {

using Files = std::map<std::string, std::vector<unsigned char>>;

// The files of a folder whose names begin with prefix, with their bytes.
Files Read(const fs::path& folder, const std::string& prefix) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) files[name] = TestSupport::ReadBytes(entry.path().string());
    }
    return files;
}

// The message line left of the video panel.
constexpr int LineX = 135, LineWidth = 340;

class PictureFiles : public ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Root writes into read-only folders all the same: the programs
        // started from here go without that privilege, as a user would.
        if (geteuid() == 0) {
            ASSERT_EQ(prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0), 0);
        }
        TestSupport::WriteBytes((run / "song.wav").string(),
                                AudioTestFixtures::WavBytes(1, 16000, 8, AudioTestFixtures::Tone8(16000, 1.0, 2000.0)));
        fs::create_directory(frames);
    }
    void TearDown() override {
        MakeWritable();
        ProgramWindow::TearDown();
    }
    void MakeWritable() {
        std::error_code ignored;
        for (const fs::path& folder : {run, frames}) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }

    // A later start waits for the earlier program's window and output to go.
    void StartIn(const std::string& extraSettings = "") {
        const std::string settings = "[Record]\r\nSaveVideoFramesTo = " + frames.string() + "\r\n" + extraSettings;
        if (pid > 0) {
            StartAgain(settings);
        } else {
            Start(settings);
        }
        if (!HasFatalFailure()) panelShown = ShowVideoPanel();
    }

    // The left panel shows under the mouse and hides away from it: a frame
    // later than any before, and no recording runs.
    void PanelFollowsTheMouse() {
        MouseAt(900, 300);
        const Rgb hidden = StripWhen(panelShown, false);
        MouseAt(50, 300);
        ASSERT_GT(StripWhen(panelShown, true).Distance(hidden), 10.0) << "the left panel follows the mouse";
    }

    // "Screenshot"; the video panel, hidden for the picture, comes back.
    // Taken once the picture below the panel is still: after a recording
    // it comes to rest in the silence.
    void Screenshot(const std::function<bool()>& done) {
        const Rgb panel = Settled([&] { return VideoArea(); });
        const auto back = [&] { return VideoArea().Distance(panel) < 6.0; };
        ClickAt(ScreenshotButton(), back);
        ASSERT_TRUE(WaitFor(done, Patience)) << Out();
        ASSERT_NO_FATAL_FAILURE(PanelFollowsTheMouse());
        ASSERT_TRUE(WaitFor(back, Patience)) << "the video panel is back";
    }

    void Record() {
        ClickAt(RecordButton(), AnyTime);
        ASSERT_TRUE(WaitFor([&] { return Out().find("RecordSession.Start - done") != std::string::npos; }, Patience))
            << Out();
    }

    // Where the message line shows red text: anti-aliased (200, 32, 32)
    // over the dark picture.
    std::vector<bool> RedText() {
        std::vector<bool> red;
        for (const unsigned long p : Grab(LineX, Height - 20, LineWidth, 20)) red.push_back(IsRedText(p));
        return red;
    }
    // Red text other than what was there before.
    bool NewRedMessage(const std::vector<bool>& before) {
        return WaitFor(
            [&] {
                const std::vector<bool> now = RedText();
                return now != before && std::count(now.begin(), now.end(), true) > 30;
            },
            Patience);
    }
    bool Logged(const std::string& warning) {
        return WaitFor([&] { return Out().find("Warning| " + warning + "\n") != std::string::npos; }, Patience);
    }

    const fs::path frames = run / "frames";
    Rgb panelShown;
};

int Number(const std::string& name) { return std::stoi(name.substr(0, name.size() - 4)); }

}  // namespace

TEST_F(PictureFiles, ASecondRunInTheSameFolderReplacesNothingAndNumbersOnAfterTheOldFrames) {
    Files before;
    for (int runNumber = 1; runNumber <= 2; ++runNumber) {
        SCOPED_TRACE("run " + std::to_string(runNumber));
        ASSERT_NO_FATAL_FAILURE(StartIn());
        const size_t shots = Pictures(run, "screenshot").size();
        ASSERT_NO_FATAL_FAILURE(Screenshot([&] { return Pictures(run, "screenshot").size() == shots + 1; }));
        ASSERT_NO_FATAL_FAILURE(LoadSong("song.wav"));
        ASSERT_NO_FATAL_FAILURE(ConfirmLabels());
        ASSERT_NO_FATAL_FAILURE(Record());
        ASSERT_TRUE(WaitFor([&] { return Out().find("recording... done") != std::string::npos; }, 120s)) << Out();
        ASSERT_NO_FATAL_FAILURE(Screenshot([&] { return Pictures(run, "screenshot").size() == shots + 2; }));
        ASSERT_NO_FATAL_FAILURE(Exit(panelShown));
        if (runNumber == 2) break;
        before = Read(run, "screenshot");
        for (const auto& [name, bytes] : Read(frames, "")) before["frames/" + name] = bytes;
    }

    Files after = Read(run, "screenshot");
    std::vector<int> newFrames;
    for (const auto& [name, bytes] : Read(frames, "")) {
        after["frames/" + name] = bytes;
        if (before.count("frames/" + name) == 0) newFrames.push_back(Number(name));
    }
    int lastOld = 0;
    for (const auto& [name, bytes] : before) {
        ASSERT_EQ(after.count(name), 1u) << name;
        EXPECT_TRUE(after[name] == bytes) << name << " was changed";
        if (name.rfind("frames/", 0) == 0) lastOld = std::max(lastOld, Number(name.substr(7)));
    }
    EXPECT_GT(lastOld, 10000);
    // Two new screenshots, and the new frames one unbroken run after the old.
    EXPECT_EQ(Pictures(run, "screenshot").size(), 4u);
    ASSERT_GT(newFrames.size(), 10u);
    for (size_t i = 0; i < newFrames.size(); ++i) EXPECT_EQ(newFrames[i], lastOld + 1 + static_cast<int>(i));
}

// The frames folder and then the run folder are made read-only, or every
// file is limited below a picture's size: the recording stops at its first
// frame, the screenshot is not taken; each says why in red and in the log,
// and the program goes on to end cleanly.
TEST_F(PictureFiles, APictureThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    const struct {
        const char* what;
        bool readOnly;
        const char* reason;
    } cases[] = {
        {"read-only folders", true, "Permission denied"},
        {"file size limit", false, "File too large"},
    };
    // Frames of 512 x 512 (768 kB) and screenshots of 1000 x 700 (2 MB) end
    // part way under the limit; the log stays far below it.
    constexpr rlim_t Limit = 600000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartIn("VideoResolution = 512;512\r\n"));
        if (!c.readOnly) {
            rlimit limit{};
            ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, nullptr, &limit), 0);
            limit.rlim_cur = Limit;
            ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
            ASSERT_LT(fs::file_size(run / "out.txt"), Limit / 3);
        }
        ASSERT_NO_FATAL_FAILURE(LoadSong("song.wav"));
        if (c.readOnly) fs::permissions(frames, fs::perms::owner_write, fs::perm_options::remove);
        ASSERT_NO_FATAL_FAILURE(ConfirmLabels());

        std::vector<bool> red = RedText();
        ASSERT_NO_FATAL_FAILURE(Record());
        const std::string failure = "Fehler beim Schreiben von " + frames.string() + "/10000.bmp: " + c.reason;
        EXPECT_TRUE(Logged(failure)) << Out();
        EXPECT_TRUE(NewRedMessage(red)) << "red message of the frame";
        ASSERT_TRUE(WaitFor([&] { return Out().find("recording... stopped: " + failure + "\n") != std::string::npos; },
                            Patience))
            << Out();
        EXPECT_EQ(Out().find("recording... done"), std::string::npos);
        ASSERT_NO_FATAL_FAILURE(PanelFollowsTheMouse());

        if (c.readOnly) fs::permissions(run, fs::perms::owner_write, fs::perm_options::remove);
        red = RedText();
        const std::regex shot(std::string("Warning\\| Fehler beim Schreiben von screenshot\\d+\\.bmp: ") + c.reason +
                              "\n");
        ASSERT_NO_FATAL_FAILURE(Screenshot([&] { return std::regex_search(Out(), shot); }));
        EXPECT_TRUE(NewRedMessage(red)) << "red message of the screenshot";

        ASSERT_NO_FATAL_FAILURE(Exit(panelShown));
        EXPECT_EQ(Out().find("Fehler in Hauptschleife"), std::string::npos);
        EXPECT_TRUE(Read(frames, "").empty());
        EXPECT_TRUE(Read(run, "screenshot").empty());
        EXPECT_LT(fs::file_size(run / "out.txt"), Limit);
        MakeWritable();
    }
}
