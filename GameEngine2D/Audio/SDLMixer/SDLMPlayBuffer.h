#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "GameEngine2D/Audio/PlayBuffer.h"
#include "GameEngine2D/Audio/SDLMixer/SDLMSoundBuffer.h"

namespace GameEngine2D {

// Plays the whole sound on a free SDL_mixer channel. The channel is shared
// with the mixer's thread, which frees it when the sound ends.
class SDLMPlayBuffer : public PlayBuffer {
public:
    // Throws Common::Error "Can't create PlayBuffer - soundBuffer is null".
    explicit SDLMPlayBuffer(std::shared_ptr<SDLMSoundBuffer> soundBuffer);

    std::shared_ptr<SoundBuffer> GetSoundBuffer() const override { return soundBuffer_; }
    void Update() override {}
    // Nothing while a channel is held; a failed play is only logged.
    void StartPlayback() override;
    void Stop() override;
    void Dispose() override;
    // The channel volume: 0 to 128.
    void ApplyVolume(float volume) override;
    // The mixer cannot change the pitch.
    void ApplyPitch(float) override {}
    // Pans by x in -1 to 1.
    void ApplyPosition(const std::optional<Common::Point3D>& position) override;
    void OnChannelFinished(int channel) override;

    // -1 while idle.
    int Channel() const { return channel_.load(); }

    // The mixer volume for a volume of 0 to 1, clamped.
    static int MixerVolume(float volume);
    // Left and right panning for x in -1 to 1, clamped.
    static void Panning(float x, uint8_t& left, uint8_t& right);

private:
    std::shared_ptr<SDLMSoundBuffer> soundBuffer_;
    std::atomic<int> channel_{-1};
};

}  // namespace GameEngine2D
