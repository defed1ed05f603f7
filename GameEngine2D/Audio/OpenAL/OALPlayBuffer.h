#pragma once

#include <cstdint>
#include <memory>

#include "GameEngine2D/Audio/OpenAL/OALSoundBuffer.h"
#include "GameEngine2D/Audio/PlayBuffer.h"

namespace GameEngine2D {

// Streams its sound through one OpenAL source: every update keeps a window
// of at most one second of chunks queued. Chunk numbers run on past the
// chunk count while looping and are taken modulo it.
class OALPlayBuffer : public PlayBuffer {
public:
    // Throws Common::Error "Can't create PlayBuffer - soundBuffer is null".
    explicit OALPlayBuffer(std::shared_ptr<OALSoundBuffer> soundBuffer);

    std::shared_ptr<SoundBuffer> GetSoundBuffer() const override { return soundBuffer_; }
    void Update() override;
    void StartPlayback() override { SetPaused(false); }
    // Stops and rewinds to the first chunk, unqueueing and releasing what was queued.
    void Stop() override;
    void Dispose() override;
    void ApplyVolume(float volume) override;
    void ApplyPitch(float pitch) override;
    void ApplyPosition(const std::optional<Common::Point3D>& position) override;
    void OnChannelFinished(int) override {}

    virtual void SetGain(float gain);
    virtual void SetVelocity(const Common::Point3D& velocity);
    // Distance scale: the roll-off factor becomes 1 / range.
    virtual void SetRange(float range);
    // Moves to the chunk of that time (25 per second); throws for a negative
    // time or one beyond the end. Chunks still queued are dropped first.
    virtual void Seek(double seconds);
    // Seconds played, in steps of 1/25 s.
    virtual double PlayPosition();
    virtual void Pause() { SetPaused(true); }

    uint32_t Source() const { return source_; }
    bool IsPaused() const { return paused_; }
    bool IsStarted() const { return started_; }
    int Window() const { return window_; }
    int FirstChunk() const { return firstChunk_; }
    int NextChunk() const { return nextChunk_; }

private:
    void SetPaused(bool paused);
    // Detaches every queued buffer from the source and releases its chunk.
    void UnqueueAll();
    int ProcessedBuffers() const;

    uint32_t source_ = 0;
    std::shared_ptr<OALSoundBuffer> soundBuffer_;
    float range_ = 256.0f;
    float gain_ = 1.0f;
    Common::Point3D velocity_{0.0f, 0.0f, 0.0f};
    bool paused_ = true;
    int window_ = 0;
    bool started_ = false;
    int firstChunk_ = 0;
    int nextChunk_ = 0;
    int toQueue_ = 0;
    bool disposed_ = false;
};

}  // namespace GameEngine2D
