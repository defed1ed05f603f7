#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Event.h"
#include "Common/Point2D.h"
#include "GameEngine2D/Video/VideoSettings.h"

namespace Common {
class PackageFile;
}

namespace GameEngine2D {

class AudioEngine;
class Engine;
class EventManager;
class FrameWriter;
class Scene;

// The one engine object of the process: owns the renderer, the audio back
// end, the input translator, the scenes and an optional resource package;
// runs the frame loop on the main thread with the real or the fixed-step
// recording clock, and saves recorded frames and screenshots.
class GameEngine {
public:
    // Starts SDL_ttf, opens the window (renderer), loads the OpenGL entry
    // points, starts the audio back end and the input. Errors reach the caller.
    GameEngine(const VideoSettings& settings, const std::string& title, bool useOpenAL);
    virtual ~GameEngine();
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    // Throws Common::IllegalArgument for 0 or less (and NaN). While recording,
    // the new rate counts from the current frame on.
    virtual void SetRecordFps(float fps);
    virtual bool AudioFellBack() const { return audioFellBack_; }
    virtual void LoadPackage(const std::string& name);
    virtual Common::PackageFile* Package() const { return package_.get(); }
    virtual Common::EventAddHandler<>& OnFrame() { return onFrame_.GetAddHandler(); }
    // The loop ends after the current frame.
    virtual void Stop() { running_ = false; }
    // Disposes the scenes, the renderer and the audio engine and quits SDL.
    // A second call does nothing.
    virtual void Close();
    virtual void AddScene(std::shared_ptr<Scene> scene);
    virtual void SetScene(std::shared_ptr<Scene> scene, bool removeOthers);
    // The frame loop; any error ends it with "Fehler in Hauptschleife", but
    // a picture that cannot be written goes to the handler when one is set.
    virtual void Run();
    virtual void SetCaptureSize(Common::Point2D size) { captureSize_ = size; }
    virtual bool IsBmpCapture() const { return bmpCapture_; }
    virtual void SetBmpCapture(bool bmp) { bmpCapture_ = bmp; }
    virtual bool IsScreenshotPending() const { return screenshotPending_; }
    virtual void DoOneScreenshot(const std::string& prefix);
    // The recording's frames follow the highest number already saved under
    // that prefix, so that they are one unbroken run after the old ones.
    // Frame n of the recording is at start + n * 1000 / fps milliseconds,
    // start being the time of the last frame drawn (the tick count before
    // the first frame): one fixed step after the live picture, however long
    // the program has run.
    virtual void StartRecording(const std::string& prefix);
    virtual uint32_t CurrentTime() const { return currentTime_; }
    // Returns once every recorded frame is on disk; a failed write is
    // reported by the frame loop.
    virtual void StopRecording();
    virtual bool IsRecording() const { return recording_; }
    // Whether the frame being drawn is read back afterwards: a recorded frame
    // that is saved, or a screenshot while recording.
    bool SavesFrame() const { return recording_ && (frameToggle_ || screenshotPending_); }
    virtual AudioEngine* Audio() const { return audio_.get(); }
    virtual Engine* Video() const { return renderer_.get(); }
    virtual GameEngine2D::EventManager* EventManager() const { return eventManager_.get(); }
    // A plain scene of that name on this engine, not added to the list.
    virtual std::shared_ptr<Scene> CreateScene(const std::string& name);

    const std::vector<std::shared_ptr<Scene>>& Scenes() const { return scenes_; }
    // The number of the next saved picture; numbers whose .bmp or .png file
    // exists are passed over, so that no picture is ever replaced.
    int FileCounter() const { return fileCounter_; }
    const std::string& FilePrefix() const { return filePrefix_; }

    // The millisecond tick count of the real-time clock; empty means SDL's.
    using TickSource = std::function<uint32_t()>;
    void SetTickSource(TickSource source) { tickSource_ = std::move(source); }

    // Told of a recorded frame (recordedFrame) or a screenshot that could not
    // be written, with the message naming the file and the reason. The
    // frames queued behind a failed one are dropped. With a handler the loop
    // goes on; without one (empty) the failure ends the loop like any error.
    using PictureWriteFailedHandler = std::function<void(const std::string& message, bool recordedFrame)>;
    void SetPictureWriteFailedHandler(PictureWriteFailedHandler handler) {
        pictureWriteFailed_ = std::move(handler);
    }

    // A 24-bit BMP of tight B, G, R rows (bottom row first); rows are padded
    // to 4 bytes in the file. Replaces path as a whole, without a sync.
    // Throws Common::Error when it cannot be written.
    static void WriteBmp(const std::string& path, const std::vector<uint8_t>& bgrBottomUp, int width, int height);
    // The BMP file's bytes for such rows; throws like WriteBmp.
    static std::vector<uint8_t> EncodeBmp(const std::string& path, const std::vector<uint8_t>& bgrBottomUp, int width,
                                          int height);

protected:
    // An engine object around a renderer of the caller's making: it opens no
    // window and starts neither fonts nor audio, so node logic runs without
    // a display. Close disposes the renderer and does not quit SDL.
    explicit GameEngine(std::unique_ptr<Engine> renderer);

private:
    uint32_t Ticks() const;
    // Whether this frame is shown in the window: always in real time; while
    // recording into the capture frame buffer (which screenshots then read
    // too), only now and then.
    bool ShowsFrame();
    // The file name of the next free picture number; counts it.
    std::string NextPictureName(const std::string& prefix);
    // Saves the current frame under the next file number.
    void SavePicture(Common::Point2D size);
    // Reads the current frame back and hands it to the frame writer.
    void QueueFrame(Common::Point2D size);
    // Hands a failed frame write to the handler, or raises it without one.
    void ReportFrameWriteError();
    // Waits for the frame writer; returns its failure, if any.
    std::string FinishFrameWrites();

    std::vector<std::shared_ptr<Scene>> scenes_;
    std::unique_ptr<Engine> renderer_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<GameEngine2D::EventManager> eventManager_;
    bool running_ = true;
    Common::Event<> onFrame_;
    std::unique_ptr<Common::PackageFile> package_;
    bool recording_ = false;
    bool screenshotPending_ = false;
    int fileCounter_ = 10000;
    uint32_t currentTime_ = 0;
    Common::Point2D captureSize_;
    // The recording clock: its start and the frames drawn since.
    uint32_t recordStart_ = 0;
    uint64_t recordFrames_ = 0;
    // Whether currentTime_ is the time of a frame drawn.
    bool framed_ = false;
    bool audioFellBack_ = false;
    std::string filePrefix_;
    std::string screenshotPrefix_;
    bool bmpCapture_ = true;
    float recordFps_ = 60.0f;
    bool frameToggle_ = false;
    bool ttfStarted_ = false;
    bool ownsSdl_ = true;
    bool closed_ = false;
    TickSource tickSource_;
    uint32_t shownAt_ = 0;
    std::unique_ptr<FrameWriter> frameWriter_;
    PictureWriteFailedHandler pictureWriteFailed_;
};

}  // namespace GameEngine2D
