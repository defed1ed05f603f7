#pragma once

#include <memory>
#include <optional>

#include "Common/Point3D.h"
#include "GameEngine2D/Audio/SoundBuffer.h"

namespace GameEngine2D {

// One playing instance of a sound buffer with its own volume, pitch, loop
// flag and position in space.
class PlayBuffer {
public:
    virtual ~PlayBuffer() = default;
    PlayBuffer(const PlayBuffer&) = delete;
    PlayBuffer& operator=(const PlayBuffer&) = delete;

    // Empty after Dispose.
    virtual std::shared_ptr<SoundBuffer> GetSoundBuffer() const = 0;
    // Once per frame, from AudioEngine::Update.
    virtual void Update() = 0;
    // Starts playback, then applies the stored volume, pitch and position.
    virtual void Play();
    virtual void StartPlayback() = 0;
    virtual void Stop() = 0;
    // A second call does nothing.
    virtual void Dispose() = 0;
    virtual void ApplyVolume(float volume) = 0;
    virtual void ApplyPitch(float pitch) = 0;
    virtual void ApplyPosition(const std::optional<Common::Point3D>& position) = 0;
    virtual void SetVolume(float volume);
    virtual float Volume() const { return volume_; }
    virtual void SetLoop(bool loop) { loop_ = loop; }
    virtual bool Loop() const { return loop_; }
    virtual void SetPitch(float pitch);
    virtual float Pitch() const { return pitch_; }
    virtual void SetPosition(const Common::Point3D& position);
    // Empty until set.
    virtual const std::optional<Common::Point3D>& Position() const { return position_; }
    // A mixer channel ended; runs on the mixer's thread.
    virtual void OnChannelFinished(int channel) = 0;

protected:
    PlayBuffer() = default;

private:
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    std::optional<Common::Point3D> position_;
};

}  // namespace GameEngine2D
