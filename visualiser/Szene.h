#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Event.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/Point2D.h"
#include "GameEngine2D/Scene/Scene.h"

namespace GameEngine2D {
class CustomAnimation;
class EmptyNode;
class FrameBufferNode;
class GameEngine;
class SoundRecorder;
}  // namespace GameEngine2D

namespace Vistrel {

class DataProcessor;
class FBdPlane;
class GUI;
class RecordSession;
class Screen;
class ScreenLabels;

// The application scene: the engine's first scene and the builder of the
// whole visualiser. Its 30 ms clock feeds the captured sound (or, while a
// record session runs, the session's samples) through the analysis into the
// peak memory and the style machinery.
class Szene : public GameEngine2D::Scene {
public:
    static constexpr const char* SceneName = "Vistrel";
    static constexpr int32_t ClockInterval = 30;
    // While recording the clock ticks on every frame of the fixed-step clock.
    static constexpr int32_t RecordingClockInterval = 3;
    // The capture device settles while the clock is this young: no analysis.
    static constexpr uint32_t StartupPause = 1500;
    static constexpr int CaptureFrequency = 16000;
    static constexpr int CaptureBits = 8;
    // The generator's seed at the start of every recording: random style
    // modifiers give the same frames each time.
    static constexpr uint32_t RecordingSeed = 46;

    // Builds the application context, the shader programs and the rest of
    // the visualiser in their fixed order and makes the scene the engine's
    // first one. Start-up errors pass through (the context stays behind).
    static std::shared_ptr<Szene> Create(GameEngine2D::GameEngine* engine, Common::ConfigFile& settings);
    ~Szene() override;

    virtual bool IsStarted() const { return started_; }
    // Fired with the size of the picture being drawn (window or video frame).
    virtual Common::EventAddHandler<Common::Point2D>& OnVideoScaleChanged() {
        return videoScaleEvent_.GetAddHandler();
    }
    // Scales the labels to a picture of that size.
    virtual void OnEventScreenSizeChanged(Common::Point2D size);
    virtual std::shared_ptr<FBdPlane> GetVisual() const { return visual_; }
    virtual std::shared_ptr<Screen> GetScreen() const { return screen_; }
    // The control panel; null only while the scene is being built.
    virtual std::shared_ptr<GUI> GetGui() const { return gui_; }
    virtual Common::Point2D GetScreenSize() const { return screenSize_; }
    virtual void ResetAudioInput(int sampleRate);
    virtual DataProcessor* GetDataProcessor() const { return dataProcessor_.get(); }
    virtual std::shared_ptr<GameEngine2D::FrameBufferNode> GetFboVideoNode() const { return fboVideoNode_; }
    virtual std::shared_ptr<ScreenLabels> GetScreenLabels() const { return screenLabels_; }
    // Real time -> record session and back. A start that fails is undone
    // completely and its message shown. A run starts from rest: its frames
    // depend on the song, the labels, the style and the settings alone, not
    // on what played live before or when it was started.
    virtual void ToggleRecording();
    virtual bool IsRecording() const { return recording_; }

    void OnBeforeRender() override;

    // The clock's callback; t: milliseconds since the clock started.
    void OnGameClock(uint32_t t);
    // Advances the style transitions and modifiers by the milliseconds
    // elapsed since the previous clock tick.
    void UpdateSzene(uint32_t milliseconds);
    void OnBeforeFboVideoUpdate(int index);
    void OnSceneExit();

    GameEngine2D::SoundRecorder* GetRecorder() const { return recorder_.get(); }
    GameEngine2D::CustomAnimation* GetClock() const { return clock_.get(); }
    std::shared_ptr<GameEngine2D::EmptyNode> GetVideoScaleNode() const { return videoScaleNode_; }
    int GetTickCount() const { return tickCount_; }
    uint32_t GetLastTick() const { return lastTick_; }

private:
    struct CreateKey {};

public:
    // Use Create: the scene must be held by a shared_ptr before it can
    // become the engine's first scene.
    Szene(CreateKey, GameEngine2D::GameEngine* engine, Common::ConfigFile& settings);

private:
    // Everything after the base scene: needs shared ownership of this scene.
    void Build();
    // A frame or screenshot the engine could not write: a recording ends and
    // the live picture returns; the panel shows the message in red.
    void OnPictureWriteFailed(const std::string& message, bool recordedFrame);
    // On the control panel and in the log.
    void ShowMessage(const std::string& text, bool isError, bool isOk);
    RecordSession& Session() const;
    // Whatever the run would take over from the live picture starts as at
    // program start: the style applied at once, the background picture,
    // the smear, the dots' physics, the analysis with its gain and timers,
    // the held peaks, the time of the last tick and the generator.
    void StartFromRest();
    // Back to real time; failure: why the run stopped, empty when it ended.
    void EndRecording(const std::string& failure);

    std::shared_ptr<GUI> gui_;
    bool recording_ = false;
    std::shared_ptr<GameEngine2D::CustomAnimation> clock_;
    uint32_t lastTick_ = 0;
    std::shared_ptr<GameEngine2D::SoundRecorder> recorder_;
    std::unique_ptr<DataProcessor> dataProcessor_;
    std::shared_ptr<FBdPlane> visual_;
    int tickCount_ = 0;
    std::shared_ptr<GameEngine2D::FrameBufferNode> fboVideoNode_;
    std::shared_ptr<GameEngine2D::EmptyNode> videoScaleNode_;
    std::shared_ptr<ScreenLabels> screenLabels_;
    float recordFps_ = 60.0f;
    Common::Point2D videoResolution_;
    std::shared_ptr<Screen> screen_;
    Common::Point2D screenSize_;
    Common::Event<Common::Point2D> videoScaleEvent_;
    bool started_ = false;
};

}  // namespace Vistrel
