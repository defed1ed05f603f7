// The application scene on the real engine under Xvfb, with OpenAL's null
// back end: sound plays nowhere and there is no capture device.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Common/Error.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "GameEngine2D/Audio/SoundRecorder.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Shaders.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleChanger.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/GUI.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/System/ScreenLabels.h"

using Common::Point2D;
using Common::Point3D;
using SzeneTest::Text;
using Vistrel::Data;
using Vistrel::Szene;

namespace {

// Formats a point as text so that positions and sizes are compared as strings rather than floats:
// the camera at (0, 0, 100) reads "0.00;0.00;100.00".
std::string S(Point3D p) { return p.ToString(";", 2); }
// A 2D point gets a zero z, which is why the sizes below end in ";0.00".
std::string S(Point2D p) { return S(Point3D(p.x, p.y, 0)); }

// Must hold before OpenAL starts.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// A minimal target for a style change. It gives a name and an object kind, has no style connector
// and ignores the change notice, so the fade test sees only the change's own progress.
struct FakeStyleable : Vistrel::IStyleable {
    std::string GetName() const override { return "FBdPlane"; }
    Vistrel::VT_ObjectID GetObjectId() const override { return Vistrel::VT_ObjectID::Visual; }
    std::shared_ptr<Vistrel::StyleConnector> GetStyleConnector() const override { return nullptr; }
    void OnStyleChanged() override {}
};

// SetUp does not start the engine, so each test can write settings.txt first and pick the window
// and texture size it needs.
class SzeneGl : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // g_nullOutput is set during static initialisation, before any engine exists. If setenv
        // failed, OpenAL could choose a real back end, so the test stops here.
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
    }

    // Each log line without its time and level prefix, so expectations name only the message.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& line : log.Printed()) texts.push_back(Text(line));
        return texts;
    }
    // The position of each text in the log, searched in order; -1 when missing.
    std::vector<int> InOrder(const std::vector<std::string>& wanted) const {
        // Takes the log once, so every search below sees the same lines.
        const auto texts = Texts();
        std::vector<int> found;
        size_t from = 0;
        // Each wanted text is searched only after the previous match. For a log "A, B, A", wanted
        // {B, A} gives {1, 2}, but wanted {B, B} gives {1, -1}.
        for (const auto& w : wanted) {
            int at = -1;
            for (size_t i = from; i < texts.size(); ++i) {
                if (texts[i] == w) {
                    at = static_cast<int>(i);
                    from = i + 1;
                    break;
                }
            }
            // A miss leaves from where it was, so the texts after a missing one are still found in
            // order.
            found.push_back(at);
        }
        return found;
    }
    // Counts whole-line matches only; a text that is merely part of a line counts 0.
    int Count(const std::string& text) const {
        const auto texts = Texts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
};

}  // namespace

// With the null back end there is no capture device, so the realtime start fails during start-up
// and the analysis never gets a block.
TEST_F(SzeneGl, BuildsInItsOrderAndWithoutCaptureDeviceAnalysesNothing) {
    StartEngine();
    StartSzene();

    const std::vector<std::string> order = {
        "Init Vistrel", "Data done", "New Scene Vistrel", "New Scene Vistrel end",
        "Create Shader StdShader", "Create Shader VisualNPlaneShader", "Create Shader done",
        "init screen", "init misc", "init clock", "init styles", "init Videorendering FBO",
        "CreateFBO fboVideoNode", "CreatedFBO fboVideoNode", "new Node: videoScale",
        "Error starting realtime mode: default audio capture device not found", "Init Vistrel done"};
    const auto at = InOrder(order);
    // Every entry must be found, each after the one before it.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_GE(at[i], 0) << order[i];

    // The context knows the scene and its analysis.
    EXPECT_EQ(Data::Get().GetSzene(), szene.get());
    EXPECT_EQ(Data::Get().GetDataProcessor(), szene->GetDataProcessor());
    ASSERT_FALSE(engine->Scenes().empty());
    EXPECT_EQ(engine->Scenes().front(), szene);
    // FBdPlaneShader is not among the logged lines above, so its program is checked here.
    for (const auto* name : {Vistrel::ApplicationShaders::StdShader, Vistrel::ApplicationShaders::FBdPlaneShader,
                             Vistrel::ApplicationShaders::VisualNPlaneShader}) {
        EXPECT_NE(engine->Video()->GetShaders()->GetProgramObject(name), nullptr) << name;
    }
    EXPECT_EQ(S(szene->Camera()->Position()), "0.00;0.00;100.00");
    EXPECT_EQ(S(szene->Camera()->Target()), "0.00;0.00;0.00");

    // The video frame buffer: the default 320 x 200, idle until a recording.
    const auto fbo = szene->GetFboVideoNode();
    ASSERT_NE(fbo, nullptr);
    // The video frame buffer is the last one the scene holds.
    EXPECT_EQ(szene->FrameBuffers().back(), fbo);
    EXPECT_EQ(S(fbo->Size()), "320.00;200.00;0.00");
    EXPECT_FALSE(fbo->IsActive());
    EXPECT_TRUE(fbo->ClearFlag());
    ASSERT_GE(fbo->Root(0)->ChildCount(), 1);
    // The video scale node is the last child of the frame buffer's first root.
    EXPECT_EQ(fbo->Root(0)->Children().back(), szene->GetVideoScaleNode());
    EXPECT_EQ(S(szene->GetScreenSize()), "1024.00;768.00;0.00");
    EXPECT_FALSE(szene->IsStarted());

    // Past the start-up pause the scene has started, but nothing is captured.
    ASSERT_TRUE(RunUntil([&] { return szene->GetLastTick() > 2000; }, std::chrono::seconds(20)));
    EXPECT_TRUE(szene->IsStarted());
    EXPECT_FALSE(szene->GetRecorder()->IsRecording());
    // No capture device means no samples, every band at 0, and no "Start Audio Capture" line.
    EXPECT_EQ(szene->GetDataProcessor()->GetSampleCount(), 0);
    for (const float band : Data::Get().GetDataMemory().GetMemory()) EXPECT_EQ(band, 0.0f);
    EXPECT_EQ(Count("Start Audio Capture"), 0);
}

TEST_F(SzeneGl, ClockIdlesThroughTheStartUpPauseThenAnalysesEachTick) {
    StartEngine();
    StartSzene();
    // Ticks driven by hand: the frame loop does not run.
    for (uint32_t t = 30; t <= 1500; t += 30) szene->OnGameClock(t);
    EXPECT_EQ(szene->GetTickCount(), 50);
    EXPECT_EQ(szene->GetLastTick(), 1500u);
    // At 1500 ms the start-up pause still holds: the scene has not started and nothing has been
    // analysed.
    EXPECT_FALSE(szene->IsStarted());
    EXPECT_EQ(Count("DataMemory: unable to Update, specs.length=25, needs to be 46"), 0);

    // 33 ms later the scene starts, and this first analysed tick logs the refusal once.
    szene->OnGameClock(1533);
    EXPECT_TRUE(szene->IsStarted());
    EXPECT_EQ(szene->GetTickCount(), 51);
    EXPECT_EQ(szene->GetLastTick(), 1533u);
    // Before any block the analysis gives 25 bands, which the memory refuses.
    EXPECT_EQ(Count("DataMemory: unable to Update, specs.length=25, needs to be 46"), 1);
}

// Progress is the time between clock ticks divided by the fade's length.
TEST_F(SzeneGl, StyleFadesAdvanceByTheTimeBetweenClockTicks) {
    StartEngine();
    StartSzene();
    // The fade is created after this tick, so its clock starts at 1500.
    szene->OnGameClock(1500);
    FakeStyleable target;
    // A fade of 100 ms.
    const auto change = Data::Get().GetStyleChanger().CreateVisualChange(&target, 0.1f);
    szene->OnGameClock(1560);
    // 1560 − 1500 = 60 ms of 100 ms gives 0.6.
    EXPECT_NEAR(change->GetProgress(), 0.6f, 1e-4f);
    szene->OnGameClock(1590);
    // 90 ms gives 0.9.
    EXPECT_NEAR(change->GetProgress(), 0.9f, 1e-4f);
    szene->OnGameClock(1620);
    // 120 ms is past the 100 ms fade, so it has finished.
    EXPECT_TRUE(change->IsFinished());
}

TEST_F(SzeneGl, VideoResolutionBeyondTheLargestTextureEndsStartUp) {
    WriteSettings("[Record]\r\nVideoResolution = 1024;768\r\n");
    // The window is 320 x 200 and fits, but the 1024 x 768 video resolution exceeds the 512
    // texture limit.
    StartEngine(Point2D(320, 200), 512);
    try {
        StartSzene();
        // Reached only when StartSzene did not throw.
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "[Record].VideoResolution must be smaller than MaxTextureSize");
    }
}

// No wave file is set for the session, so the start fails. Engine, frame buffer and capture must
// all stay off.
TEST_F(SzeneGl, AFailedRecordingStartIsUndoneAndShown) {
    StartEngine();
    StartSzene();
    szene->ToggleRecording();
    EXPECT_FALSE(szene->IsRecording());
    EXPECT_FALSE(engine->IsRecording());
    EXPECT_FALSE(szene->GetFboVideoNode()->IsActive());
    EXPECT_EQ(engine->Video()->GetCaptureFbo(), nullptr);
    EXPECT_TRUE(log.PrintedEndsWith("Warning| can't record without videoWaveFile"));
    // The clock is back at 30 ms: no two ticks come closer.
    std::vector<uint32_t> ticks;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Records a tick only after the first tick and only when the last tick has changed, so
            // frames without a tick add nothing.
            if (szene->GetTickCount() > 0 && (ticks.empty() || ticks.back() != szene->GetLastTick())) {
                ticks.push_back(szene->GetLastTick());
            }
            return ticks.size() >= 12;
        },
        std::chrono::seconds(20)));
    // The ticks rise, so the unsigned difference cannot wrap.
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 30u);
}

TEST_F(SzeneGl, RecordingRunsTheSessionScalesTheLabelsAndEndsByItself) {
    namespace fs = std::filesystem;
    fs::create_directory(dir.Path() / "frames");
    // The 0.2 s tone is the song, so the recording ends soon by itself.
    WriteSettings("[Record]\r\nSaveVideoFramesTo = " + dir.File("frames") + "\r\n");
    TestSupport::WriteBytes(dir.File("song.wav"),
                            AudioTestFixtures::WavBytes(1, 16000, 8, AudioTestFixtures::Tone8(16000, 0.2, 2000.0)));
    StartEngine();
    StartSzene();
    // With a wave file set, ToggleRecording succeeds, unlike in the test above.
    Data::Get().GetRecordSession()->SetWaveFile(dir.File("song.wav"));
    // A title in the tail, after the clock's start-up pause, played by the
    // overlay under the video scale.
    auto title = Data::Get().GetDataLabels()->AddTextLabel("Vera.ttf", 16, "Titel", Common::Vector3(1, 1, 1));
    title->SetFadeInData(Common::Vector3(1.6f, 0.2f, 0.0f));
    title->SetFadeOutData(Common::Vector3(1.9f, 0.2f, 0.0f));

    szene->ToggleRecording();
    ASSERT_TRUE(szene->IsRecording());
    EXPECT_TRUE(engine->IsRecording());
    EXPECT_TRUE(szene->GetFboVideoNode()->IsActive());
    // The engine captures from the video node's own frame buffer.
    EXPECT_EQ(engine->Video()->GetCaptureFbo(), szene->GetFboVideoNode()->Fbo());

    // The clock stops the recording once the session is done.
    ASSERT_TRUE(RunUntil([&] { return !szene->IsRecording(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(engine->IsRecording());
    EXPECT_FALSE(szene->GetFboVideoNode()->IsActive());
    EXPECT_EQ(engine->Video()->GetCaptureFbo(), nullptr);
    EXPECT_EQ(Count("recording... done"), 1);
    // Each recorded frame: labels at video scale for the frame buffer, at 1 for the window.
    EXPECT_GT(Count("videoScale: 0.3125000;0.2604167;1.0000000"), 0);
    EXPECT_GT(Count("videoScale: 1.0000000;1.0000000;1.0000000"), 0);
    ASSERT_TRUE(szene->GetVideoScaleNode()->Scale().has_value());
    // After the recording the video scale is back to 1.
    EXPECT_EQ(S(*szene->GetVideoScaleNode()->Scale()), "1.00;1.00;1.00");
    // The session handed its labels to the overlay and played them.
    const auto overlay = szene->GetScreenLabels();
    ASSERT_NE(overlay, nullptr);
    // Under the video scale for the frames and on the control panel for the window.
    const auto& scaled = szene->GetVideoScaleNode()->Children();
    // The same overlay node hangs under the video scale node.
    EXPECT_NE(std::find(scaled.begin(), scaled.end(), overlay), scaled.end());
    const auto& onPanel = szene->GetGui()->Root()->Children();
    // It also hangs under the control panel's root.
    EXPECT_NE(std::find(onPanel.begin(), onPanel.end(), overlay), onPanel.end());
    const auto titleNode = overlay->FindLabelNode(0);
    ASSERT_NE(titleNode, nullptr);
    const auto texts = Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("UpdateLabels count: 1 - time: ", 0) == 0; }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("fadeIn: ", 0) == 0; }));
    // Once the recording has ended, the title node is hidden.
    EXPECT_FALSE(titleNode->IsVisible());
    // Every second frame was saved at the video resolution.
    int frames = 0;
    // Each file's width and height are read as little-endian 16-bit values at offsets 18 and 22.
    for (const auto& entry : fs::directory_iterator(dir.Path() / "frames")) {
        const auto bytes = TestSupport::ReadBytes(entry.path());
        // More than 26 bytes keeps both reads inside the file.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[18] | (bytes[19] << 8), 320);
        EXPECT_EQ(bytes[22] | (bytes[23] << 8), 200);
        ++frames;
    }
    EXPECT_GT(frames, 0);
}
