#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/LabelBase.h"
#include "visualiser/Data/VideoRecWaveFile.h"

namespace Vistrel {

// Renders a song offline: on every clock tick of a run the analysis gets the
// 800 samples of the session's WAV file that lie before the song position of
// the engine's fixed-step clock, and the timed labels follow the same clock.
// Keeps the wave file's path and the labels in "settingsSession.txt" of the
// working folder.
class RecordSession {
public:
    static constexpr const char* SettingsFile = "settingsSession.txt";
    static constexpr const char* DefaultWaveFile = "C://_recordTest//song.wav";
    // The setting that names the frames folder, in group "Record".
    static constexpr const char* FramesFolderKey = "SaveVideoFramesTo";
    // Samples per tick: always enough for the full 46 bands.
    static constexpr int32_t BlockSize = 800;
    // Shorter songs are refused: the wave view draws 512 columns.
    static constexpr int32_t MinSampleCount = 512;

    // What a run needs from the engine, the scene and the control panel.
    // Empty functions are not called; an empty clock reads 0.
    struct Hooks {
        // The engine's frame time in milliseconds (fixed-step while recording).
        std::function<uint32_t()> engineTime;
        // The frames folder setting ("SaveVideoFramesTo" of group "Record").
        std::function<std::string()> framesFolderSetting;
        // The label overlay takes the session's labels at the start of a run...
        std::function<void(const DataLabels&)> setOverlayLabels;
        // ...and plays them at this many seconds after the song's start.
        std::function<void(float)> updateOverlay;
        std::function<void(float total, float elapsed)> showRecordProgress;
        std::function<void(float songLength, float songPosition)> setWaveProgress;
        std::function<void()> onRecordingDone;
    };

    // Reads the settings file; a missing one reads as empty, errors are
    // logged. The wave file is not opened here.
    explicit RecordSession(Hooks hooks = {});
    virtual ~RecordSession() = default;

    RecordSession(const RecordSession&) = delete;
    RecordSession& operator=(const RecordSession&) = delete;

    // The scene and the control panel exist only after the session.
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Writes the wave file and the labels as the only groups of the settings
    // file; an error is logged as a warning.
    virtual void Save();
    virtual std::shared_ptr<DataLabels> GetDataLabels() const;
    virtual std::string GetWaveFile() const;
    // Keeps the path and opens it. Throws "invalid Path: " followed by
    // "SaveVideoFramesTo in settings.txt is empty" for an empty frames folder
    // setting, by the setting when it names no folder, by the setting and the
    // reason when no file can be made there; then the reader's errors, and
    // "Wave file " + path + " is not Mono" + MonoAdvice(path), "Wave-File too
    // short: " + n + " samples, at least 512"; after any error there is no
    // reader and the song length is 0.
    virtual void SetWaveFile(const std::string& path);
    // What follows "is not Mono": what is read, and the command that makes
    // such a file of path.
    static std::string MonoAdvice(const std::string& path);
    // Begins a run at the current engine time. Throws
    // "can't record without videoWaveFile" when no wave file is open.
    virtual void Start();
    // Lead-in: how far the earliest label starts before the song; tail: how
    // far the latest label ends after it.
    virtual void ComputeLabelExtents(const std::vector<LabelPtr>& labels);
    virtual float GetSongLength() const;
    virtual float GetLeadIn() const;
    virtual float GetTail() const;
    // One tick of a run: the 800 samples before the song position, or an
    // empty block where there are none (the first 50 ms, after the song's
    // end). Without a wave file the session ends at once.
    virtual std::vector<uint8_t> Update();
    virtual bool IsDone() const;
    // The folder for the saved frames, ending with "/".
    virtual std::string GetFramesFolder() const;
    virtual std::shared_ptr<VideoRecWaveFile> GetWaveReader() const;

private:
    uint32_t EngineTime() const;
    void Load();

    Hooks hooks_;
    bool done_ = false;
    float songLength_ = 0.0f;
    float leadIn_ = 0.0f;
    float tail_ = 0.0f;
    float songPosition_ = 0.0f;
    float total_ = 0.0f;
    float elapsed_ = 0.0f;
    // Kept in milliseconds so that long uptimes lose no precision and the
    // clock may wrap.
    uint32_t runStart_ = 0;
    std::string framesFolder_;
    std::string waveFile_ = DefaultWaveFile;
    std::shared_ptr<VideoRecWaveFile> waveReader_;
    std::shared_ptr<DataLabels> labels_ = std::make_shared<DataLabels>();
};

}  // namespace Vistrel
