#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine2D/Audio/PlayBuffer.h"
#include "GameEngine2D/Audio/SoundBuffer.h"
#include "GameEngine2D/Audio/SoundRecorder.h"

namespace GameEngine2D {

// The engine's sound layer: an OpenAL back end (playback and capture) or an
// SDL_mixer back end (playback only). It keeps every play buffer made
// through it, a cache of sound buffers by file name and the one recorder.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The back-end choice of the engine object: OpenAL when preferred and a
    // device opens, else SDL_mixer; fellBack tells that OpenAL was wanted
    // but SDL_mixer runs. Errors of the SDL_mixer start leave it.
    static std::unique_ptr<AudioEngine> Create(bool useOpenAL, bool& fellBack);

    // Disposes recorder, play buffers and sound buffers, then closes the back
    // end. Does nothing unless initialized, so a second call does nothing.
    virtual void Dispose();
    virtual void CloseBackend() = 0;
    virtual bool IsInitialized() const { return initialized_; }
    // Once per frame: updates every play buffer.
    virtual void Update();
    virtual void DisposePlayBuffer(const std::shared_ptr<PlayBuffer>& playBuffer);
    virtual std::shared_ptr<SoundBuffer> LoadOggSound(const std::string& file) = 0;
    virtual std::shared_ptr<SoundBuffer> LoadWaveSound(const std::string& file) = 0;
    virtual std::shared_ptr<SoundRecorder> CreateNewRecorder(uint8_t channels, int frequency, int bits) = 0;
    virtual std::string DefaultCaptureDevice() = 0;
    // Only one recorder may be alive at a time.
    virtual std::shared_ptr<SoundRecorder> CreateRecorder(uint8_t channels, int frequency, int bits);
    virtual std::shared_ptr<SoundBuffer> GetOggSound(const std::string& file);
    virtual std::shared_ptr<SoundBuffer> GetWaveSound(const std::string& file);
    virtual std::shared_ptr<PlayBuffer> CreatePlayBuffer(const std::shared_ptr<SoundBuffer>& soundBuffer);
    virtual std::shared_ptr<PlayBuffer> CreateNewPlayBuffer(const std::shared_ptr<SoundBuffer>& soundBuffer) = 0;
    // A snapshot of the registry.
    virtual std::vector<std::shared_ptr<PlayBuffer>> PlayBuffers();

protected:
    AudioEngine() = default;

    // Guards the play-buffer registry against a back end's own thread.
    virtual void LockPlayBuffers() {}
    virtual void UnlockPlayBuffers() {}

    class PlayBufferLock {
    public:
        explicit PlayBufferLock(AudioEngine& engine) : engine_(engine) { engine_.LockPlayBuffers(); }
        ~PlayBufferLock() { engine_.UnlockPlayBuffers(); }
        PlayBufferLock(const PlayBufferLock&) = delete;
        PlayBufferLock& operator=(const PlayBufferLock&) = delete;

    private:
        AudioEngine& engine_;
    };

    // Creates the empty registries and marks the back end ready.
    void FinishStart();

    bool initialized_ = false;
    // Walked by the SDL_mixer callback: change only between Lock/UnlockPlayBuffers.
    std::vector<std::shared_ptr<PlayBuffer>> playBuffers_;
    std::map<std::string, std::shared_ptr<SoundBuffer>> soundBuffers_;
    std::shared_ptr<SoundRecorder> recorder_;
};

}  // namespace GameEngine2D
