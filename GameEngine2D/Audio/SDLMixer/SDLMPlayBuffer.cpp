/*
 * Plays an SDLMSoundBuffer's chunk on a free SDL_mixer channel and keeps that channel's number in
 * an atomic shared with the mixer's thread. StartPlayback, Stop, ApplyVolume and ApplyPosition
 * read or change it under SDL's audio lock. OnChannelFinished clears it only while it still names
 * the channel it is given. Volume and x position are mapped to the mixer's ranges by the two
 * static helpers.
 */
#include "GameEngine2D/Audio/SDLMixer/SDLMPlayBuffer.h"

#include <algorithm>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

using Common::Helper;

namespace {

// SDL's audio lock keeps the mixer's thread from ending or reusing the
// channel between our look at it and our use of it.
class AudioLock {
public:
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// Runs in the member initializer, so a null sound buffer throws before any object exists.
std::shared_ptr<SDLMSoundBuffer> Required(std::shared_ptr<SDLMSoundBuffer> soundBuffer) {
    if (soundBuffer == nullptr) {
        throw Common::Error("Can't create PlayBuffer - soundBuffer is null");
    }
    return soundBuffer;
}

}  // namespace

SDLMPlayBuffer::SDLMPlayBuffer(std::shared_ptr<SDLMSoundBuffer> soundBuffer)
    : soundBuffer_(Required(std::move(soundBuffer))) {}

void SDLMPlayBuffer::StartPlayback() {
    if (soundBuffer_ == nullptr || soundBuffer_->Chunk() == nullptr) {
        return;
    }
    AudioLock lock;
    // A held channel means the sound is already playing; a second start would take a second
    // channel and lose track of the first.
    if (channel_.load() != -1) {
        return;
    }
    // A channel of -1 asks for any free one. Loops of -1 repeat forever and 0 plays once. The last
    // -1 sets no time limit.
    const int channel = Mix_PlayChannelTimed(-1, soundBuffer_->Chunk(), Loop() ? -1 : 0, -1);
    if (channel == -1) {
        const char* error = SDL_GetError();
        Common::MyLog::Warning(std::string("Can't play soundBuffer:\n") + (error != nullptr ? error : ""));
        return;
    }
    // Stored before the lock is released, and the finished callback runs with that lock held, so
    // it cannot clear this channel before channel_ names it.
    channel_.store(channel);
}

void SDLMPlayBuffer::Stop() {
    AudioLock lock;
    const int channel = channel_.load();
    if (channel != -1) {
        Mix_HaltChannel(channel);
        // -1 marks the buffer idle, so StartPlayback can play it again.
        channel_.store(-1);
    }
}

void SDLMPlayBuffer::Dispose() {
    Stop();
    // Stop runs first, while the chunk it halts is still referenced.
    soundBuffer_.reset();
}

int SDLMPlayBuffer::MixerVolume(float volume) {
    // 0.5 gives 64, 1.5 is clamped to 128, and -0.2 is clamped to 0.
    return std::clamp(Helper::ToIntSaturated(static_cast<double>(volume) * 128.0), 0, 128);
}

void SDLMPlayBuffer::Panning(float x, uint8_t& left, uint8_t& right) {
    const double clamped = std::clamp(static_cast<double>(x), -1.0, 1.0);
    const int part = Helper::ToIntSaturated(clamped * 255.0);
    // The side the sound leans to stays at 255 and the other side fades. x = 0.2 gives part 51, so
    // left is 204 and right is 255. x = -1 gives left 255 and right 0.
    if (clamped >= 0.0) {
        left = static_cast<uint8_t>(255 - part);
        right = 255;
    } else {
        left = 255;
        right = static_cast<uint8_t>(255 + part);
    }
}

void SDLMPlayBuffer::ApplyVolume(float volume) {
    AudioLock lock;
    const int channel = channel_.load();
    if (channel != -1) {
        Mix_Volume(channel, MixerVolume(volume));
    }
}

void SDLMPlayBuffer::ApplyPosition(const std::optional<Common::Point3D>& position) {
    // Without a position the channel's panning is left as it is.
    if (!position) {
        return;
    }
    AudioLock lock;
    const int channel = channel_.load();
    if (channel != -1) {
        uint8_t left = 255;
        uint8_t right = 255;
        Panning(position->X(), left, right);
        Mix_SetPanning(channel, left, right);
    }
}

void SDLMPlayBuffer::OnChannelFinished(int channel) {
    int held = channel;
    // The stored value is only replaced when it equals channel. A buffer already stopped, or
    // restarted on another channel, keeps its value. On failure compare_exchange_strong overwrites
    // held, which is why it is a local copy.
    channel_.compare_exchange_strong(held, -1);
}

}  // namespace GameEngine2D
