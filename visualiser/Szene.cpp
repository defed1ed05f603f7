#include "visualiser/Szene.h"

#include <algorithm>
#include <exception>

#include "Common/Color.h"
#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Animation/CustomAnimation.h"
#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/Audio/SoundRecorder.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Shaders.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataMemory.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/GUI.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/System/Screen.h"
#include "visualiser/System/ScreenLabels.h"
#include "visualiser/System/ScreenPic.h"
#include "visualiser/Visuals/FBdPlane.h"

namespace Vistrel {

using Common::Helper;
using Common::MyLog;
using Common::Point2D;
using Common::Point3D;

namespace {

// The context exists before the base scene is built: everything the base
// builds may already reach it.
std::string StartContext(Szene* szene, Common::ConfigFile& settings, GameEngine2D::GameEngine* engine) {
    MyLog::Info("Init Vistrel", true);
    Data::Create(szene, settings, engine != nullptr ? engine->Video() : nullptr);
    return Szene::SceneName;
}

std::string ToText(Point2D p) { return Helper::FloatToString(p.x, 7) + ";" + Helper::FloatToString(p.y, 7); }

}  // namespace

std::shared_ptr<Szene> Szene::Create(GameEngine2D::GameEngine* engine, Common::ConfigFile& settings) {
    auto szene = std::make_shared<Szene>(CreateKey{}, engine, settings);
    szene->Build();
    return szene;
}

Szene::Szene(CreateKey, GameEngine2D::GameEngine* engine, Common::ConfigFile& settings)
    : Scene(StartContext(this, settings, engine), engine) {}

Szene::~Szene() {
    // The clock calls back into this scene: it must not outlive it.
    if (clock_) clock_->Stop();
}

void Szene::Build() {
    GameEngine2D::GameEngine& engine = *GameEngine();
    GameEngine2D::Engine& renderer = *engine.Video();
    Data& data = Data::Get();

    ApplicationShaders::CreateAll(*renderer.GetShaders());

    screenSize_ = renderer.GetSettings().GetResolution();
    videoScaleEvent_.AddHandler(this, &Szene::OnEventScreenSizeChanged);

    Camera()->SetPosition(Point3D(0.0f, 0.0f, 100.0f));
    Camera()->SetTarget(Point3D(0.0f, 0.0f, 0.0f));

    visual_ = std::make_shared<FBdPlane>(*this, Point3D(0.0f, -20.0f, 0.0f));

    Activate(false);

    gui_ = std::make_shared<GUI>(&engine);
    // Updated and drawn after this scene in every frame.
    engine.AddScene(gui_);

    MyLog::Info("init screen");
    screen_ = std::make_shared<Screen>(*this, visual_, [this] { return IsRecording(); });
    videoScaleEvent_.AddHandler(screen_.get(), &Screen::OnVideoScaleChanged);
    Root()->AddChild(screen_, true);

    MyLog::Info("init misc");
    SetOnExit([this] { OnSceneExit(); });
    // With SDL_mixer this raises "Aufnahme wird bei SDL Audio nicht
    // unterstützt - OpenAL verwenden." and start-up ends.
    recorder_ = engine.Audio()->CreateRecorder(1, CaptureFrequency, CaptureBits);
    dataProcessor_ = std::make_unique<DataProcessor>([this] { return AnimationManager()->Time(); });

    MyLog::Info("init clock");
    clock_ = std::make_shared<GameEngine2D::CustomAnimation>([this](uint32_t t) { OnGameClock(t); }, ClockInterval);
    clock_->Start(AnimationManager());

    SetBackgroundColor(Common::Color(200, 200, 220, 0));

    MyLog::Info("init styles");
    data.CreateStyleManager();
    gui_->UpdateStyleList();

    MyLog::Info("init Videorendering FBO");
    videoResolution_ = data.GetVideoResolution();
    data.CheckVideoResolution(*renderer.GetFactory());
    engine.SetCaptureSize(videoResolution_);

    fboVideoNode_ = CreateFBO("fboVideoNode", videoResolution_, 1);
    fboVideoNode_->SetClearFlag(true);
    fboVideoNode_->SetClearColor(Common::Color(64, 64, 64, 255));
    fboVideoNode_->SetActive(false);
    fboVideoNode_->SetOnBeforeRender([this](int index) { OnBeforeFboVideoUpdate(index); });
    fboVideoNode_->SetSize(videoResolution_);

    // Two parents: the screen is drawn into the window and into the video
    // frame alike.
    fboVideoNode_->Root(0)->AddChild(screen_, true);

    videoScaleNode_ =
        NodeFactory()->CreateEmptyNode("videoScale", Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f));
    fboVideoNode_->Root(0)->AddChild(videoScaleNode_, true);

    // The labels are drawn into the video frame at its scale.
    screenLabels_ = std::make_shared<ScreenLabels>(*this);
    videoScaleNode_->AddChild(screenLabels_, true);
    // The labels show over the control panel as well.
    gui_->AddNode(screenLabels_);

    // The session's clock is the engine's, fixed-step while recording.
    if (RecordSession* session = data.GetRecordSession()) {
        RecordSession::Hooks hooks;
        hooks.engineTime = [this] { return GameEngine()->CurrentTime(); };
        hooks.framesFolderSetting = [] { return Data::Get().GetSaveVideoFramesTo(); };
        hooks.setOverlayLabels = [this](const DataLabels& labels) { screenLabels_->SetDataLabels(labels); };
        hooks.updateOverlay = [this](float t) { screenLabels_->UpdateLabels(t); };
        hooks.showRecordProgress = [this](float total, float elapsed) { gui_->ShowRecordProgress(total, elapsed); };
        hooks.setWaveProgress = [this](float length, float position) { gui_->SetWaveProgress(length, position); };
        hooks.onRecordingDone = [this] { gui_->OnRecordingDone(); };
        session->SetHooks(std::move(hooks));
    }
    engine.SetPictureWriteFailedHandler(
        [this](const std::string& message, bool frame) { OnPictureWriteFailed(message, frame); });

    const std::string device = engine.Audio()->DefaultCaptureDevice();
    if (device.empty()) {
        ShowMessage("Error starting realtime mode: default audio capture device not found", true, false);
    } else {
        ShowMessage("Starting realtime mode, Audio Device: " + device, false, true);
    }
    // Shown last: the message line holds one message, and without a style the
    // picture is nearly black and the list empty.
    if (data.GetStyleManager()->GetStyles().empty()) ShowMessage(Data::NoStyleMessage(), true, false);

    MyLog::Info("Init Vistrel done", true);
}

void Szene::ShowMessage(const std::string& text, bool isError, bool isOk) {
    // The console keeps a trace of what the panel showed.
    if (isError) {
        MyLog::Warning(text);
    } else {
        MyLog::Info(text, true);
    }
    gui_->ShowMessage(text, isError, isOk);
}

RecordSession& Szene::Session() const {
    RecordSession* session = Data::Get().GetRecordSession();
    if (session == nullptr) throw Common::Error("no record session");
    return *session;
}

void Szene::OnPictureWriteFailed(const std::string& message, bool recordedFrame) {
    if (recordedFrame && recording_) {
        MyLog::Warning(message);
        EndRecording(message);
        gui_->OnRecordingFailed(message);
        return;
    }
    ShowMessage(message, true, false);
}

void Szene::OnGameClock(uint32_t t) {
    try {
        if (t > StartupPause) {
            if (recording_) {
                RecordSession& session = Session();
                const std::vector<uint8_t> samples = session.Update();
                dataProcessor_->Process(samples);
                if (session.IsDone()) ToggleRecording();
            } else {
                started_ = true;
                if (recorder_->IsRecording()) {
                    const std::vector<uint8_t> samples = recorder_->Read();
                    dataProcessor_->Process(samples);
                }
                // Starts capture on the first tick; does nothing while it runs.
                recorder_->Start();
            }
            const uint32_t elapsed = t - lastTick_;
            Data::Get().GetDataMemory().Update(&dataProcessor_->GetSpectrum(),
                                               static_cast<int>(std::min<uint32_t>(elapsed, INT32_MAX)));
            if (visual_->IsVisible()) visual_->ApplySpectrumToPhysics();
            UpdateSzene(elapsed);
        }
    } catch (const std::exception& e) {
        MyLog::Info(std::string("Fehler in Szene GameClock: ") + e.what());
        throw Common::Error(e.what());
    }
    ++tickCount_;
    lastTick_ = t;
}

void Szene::UpdateSzene(uint32_t milliseconds) {
    try {
        Data& data = Data::Get();
        data.GetStyleChanger().Update(milliseconds);
        data.GetStyleModifier().Update(milliseconds);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Error in Szene.UpdateSzene");
    }
}

void Szene::ToggleRecording() {
    if (recording_) {
        EndRecording("");
        return;
    }
    GameEngine2D::GameEngine& engine = *GameEngine();
    GameEngine2D::Engine& renderer = *engine.Video();
    const bool wasCapturing = recorder_->IsRecording();
    try {
        clock_->SetInterval(RecordingClockInterval);
        recorder_->Stop();
        engine.SetRecordFps(recordFps_);
        recording_ = true;
        fboVideoNode_->SetActive(true);
        renderer.SetCaptureFbo(fboVideoNode_->Fbo());
        RecordSession& session = Session();
        engine.StartRecording(session.GetFramesFolder());
        session.Start();
        StartFromRest();
    } catch (const std::exception& e) {
        // Back to real time as it was before.
        renderer.SetCaptureFbo(nullptr);
        fboVideoNode_->SetActive(false);
        engine.StopRecording();
        recording_ = false;
        clock_->SetInterval(ClockInterval);
        if (wasCapturing) recorder_->Start();
        ShowMessage(e.what(), true, false);
    }
}

void Szene::EndRecording(const std::string& failure) {
    GameEngine2D::GameEngine& engine = *GameEngine();
    clock_->SetInterval(ClockInterval);
    engine.Video()->SetCaptureFbo(nullptr);
    fboVideoNode_->SetActive(false);
    engine.StopRecording();
    videoScaleEvent_.Fire(screenSize_);
    recording_ = false;
    recorder_->Start();
    // Nothing of the run stays over the live picture: the labels of a run
    // cut short go (those of a finished one have ended), and the style its
    // labels chose gives way to the one the panel shows.
    const RecordSession* session = Data::Get().GetRecordSession();
    if (session == nullptr || !session->IsDone()) screenLabels_->Clear();
    gui_->ApplySelectedStyle();
    // Nor does the song's last block, which would drive the picture until
    // capture delivers a block (without a capture device, for good).
    static const std::vector<uint8_t> silence(RecordSession::BlockSize, 128);
    dataProcessor_->Process(silence);
    if (failure.empty()) {
        MyLog::Info("recording... done", true);
    } else {
        MyLog::Info("recording... stopped: " + failure, true);
    }
}

void Szene::StartFromRest() {
    Data& data = Data::Get();
    // The style at once, as at start: no fade of the live picture runs on.
    gui_->ApplySelectedStyle();
    screen_->GetScreenPic()->FinishFade();
    screen_->ClearSmear();
    visual_->GetPhyWorld()->Rest();
    // The analysis as just made; ticks without a block (the session's first
    // 50 ms) repeat the spectrum of a silent block.
    dataProcessor_->Restart(RecordSession::BlockSize);
    data.GetDataMemory().Reset();
    // The first tick of the run counts from the last frame drawn.
    lastTick_ = clock_->Elapsed();
    data.SeedRandom(RecordingSeed);
}

void Szene::OnBeforeFboVideoUpdate(int) {
    if (!fboVideoNode_->IsActive()) return;
    videoScaleEvent_.Fire(videoResolution_);
    // Only the saved frames are read from the video frame buffer: in the
    // others it is drawn without pixels, so that the nodes still run every
    // frame (a background cross-fade advances with each drawing).
    GameEngine2D::GameEngine& engine = *GameEngine();
    if (!engine.SavesFrame()) engine.Video()->DiscardFboPass();
}

void Szene::OnBeforeRender() {
    if (recording_) videoScaleEvent_.Fire(screenSize_);
}

void Szene::OnEventScreenSizeChanged(Point2D size) {
    MyLog::Info("OnEventScreenSizeChanged screen: " + ToText(size));
    const Point3D scale(size.x / screenSize_.x, size.y / screenSize_.y, 1.0f);
    videoScaleNode_->SetScale(scale);
    MyLog::Info("videoScale: " + scale.ToString(";", 7));
}

void Szene::ResetAudioInput(int sampleRate) {
    recorder_->Dispose();
    recorder_ = GameEngine()->Audio()->CreateRecorder(1, sampleRate, CaptureBits);
}

void Szene::OnSceneExit() {
    MyLog::Info("OnSceneExit");
    recorder_->Stop();
    clock_->Stop();
}

}  // namespace Vistrel
