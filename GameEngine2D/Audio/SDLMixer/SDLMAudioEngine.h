#pragma once

#include "GameEngine2D/Audio/AudioEngine.h"

namespace GameEngine2D {

// The SDL_mixer back end: playback only (44100 Hz, 16-bit stereo).
class SDLMAudioEngine : public AudioEngine {
public:
    // Throws Common::Error (logged first) when SDL audio or the mixer cannot start.
    SDLMAudioEngine();
    ~SDLMAudioEngine() override;

    // Unregisters the channel-finished callback, then closes the mixer.
    void CloseBackend() override;
    std::shared_ptr<SoundBuffer> LoadOggSound(const std::string& file) override;
    std::shared_ptr<SoundBuffer> LoadWaveSound(const std::string& file) override;
    std::shared_ptr<PlayBuffer> CreateNewPlayBuffer(const std::shared_ptr<SoundBuffer>& soundBuffer) override;
    // Always throws: capture needs OpenAL.
    std::shared_ptr<SoundRecorder> CreateNewRecorder(uint8_t channels, int frequency, int bits) override;
    // Always throws.
    std::string DefaultCaptureDevice() override;

    // The mixer's channel-finished callback; runs on the mixer's thread with
    // SDL's audio lock held.
    static void ChannelFinished(int channel);

protected:
    // SDL's audio lock: recursive, and held by the mixer while it calls back.
    void LockPlayBuffers() override;
    void UnlockPlayBuffers() override;

private:
    bool callbackRegistered_ = false;
};

}  // namespace GameEngine2D
