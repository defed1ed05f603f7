/*
 * Streams a chunked OALSoundBuffer through one OpenAL source. Update, run every frame, unqueues
 * and releases the chunks the source has finished, then acquires and queues new ones, so that
 * nextChunk_ - firstChunk_ never grows past window_. It also restarts a source that ran dry and
 * rewinds one that finished. Stop, Seek and Dispose all empty the queue through UnqueueAll, which
 * keeps the sound buffer's reference counts equal to what this source holds. Volume, pitch and
 * position reach the source through the Apply hooks called by PlayBuffer.
 */
#include "GameEngine2D/Audio/OpenAL/OALPlayBuffer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <AL/al.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

using Common::MyLog;

namespace {

// Runs in the member initialiser, so a null buffer throws before any source is generated.
std::shared_ptr<OALSoundBuffer> Required(std::shared_ptr<OALSoundBuffer> soundBuffer) {
    if (soundBuffer == nullptr) {
        throw Common::Error("Can't create PlayBuffer - soundBuffer is null");
    }
    return soundBuffer;
}

}  // namespace

OALPlayBuffer::OALPlayBuffer(std::shared_ptr<OALSoundBuffer> soundBuffer)
    : soundBuffer_(Required(std::move(soundBuffer))) {
    ALuint source = 0;
    alGenSources(1, &source);
    source_ = source;
    // The window is one second at most: a sound of 10 chunks gets 10, a sound of 100 chunks gets
    // 25.
    window_ = std::min(soundBuffer_->ChunkCount(), soundBuffer_->ChunksPerSecond());
    SetPosition(Common::Point3D(0.0f, 0.0f, 0.001f));
    SetVelocity(Common::Point3D(0.0f, 0.0f, 0.0f));
    SetVolume(1.0f);
}

int OALPlayBuffer::ProcessedBuffers() const {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    return processed;
}

// A request that matches the current state, or any request after Dispose, does nothing. Unpausing
// sets started_, which lets Update begin queueing on its next call.
void OALPlayBuffer::SetPaused(bool paused) {
    if (paused == paused_ || disposed_) {
        return;
    }
    paused_ = paused;
    if (paused) {
        alSourcePause(source_);
    } else {
        alSourcePlay(source_);
        started_ = true;
    }
}

void OALPlayBuffer::UnqueueAll() {
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) {
        // Detaching works on a stopped and on a never-played source alike;
        // unqueueing would leave a never-played source's buffers behind.
        alSourcei(source_, AL_BUFFER, 0);
        // The queued buffers are chunks firstChunk_ .. firstChunk_ + queued - 1, so exactly those
        // are released.
        soundBuffer_->ReleaseChunks(firstChunk_, queued);
    }
}

void OALPlayBuffer::Stop() {
    if (disposed_) {
        return;
    }
    alSourceStop(source_);
    // paused_ is set so that the next Update does not restart the stopped source.
    paused_ = true;
    started_ = false;
    UnqueueAll();
    firstChunk_ = 0;
    nextChunk_ = 0;
}

void OALPlayBuffer::Dispose() {
    if (disposed_) {
        return;
    }
    // Stop runs first so that the queued chunks are released while soundBuffer_ is still held.
    Stop();
    ALuint source = source_;
    alDeleteSources(1, &source);
    source_ = 0;
    soundBuffer_.reset();
    disposed_ = true;
}

void OALPlayBuffer::Update() {
    if (disposed_) {
        return;
    }
    try {
        const int count = soundBuffer_->ChunkCount();
        if (started_) {
            const int processed = ProcessedBuffers();
            // For example, with window 25, firstChunk_ 10, nextChunk_ 35 and 3 processed: free is
            // 0, so toQueue_ is 3 and the window is full again.
            const int free = window_ - (nextChunk_ - firstChunk_);
            toQueue_ = std::max(free, processed);
            // With a window of 25 the threshold is 25 / 32 = 0, so any refill of at least one
            // chunk goes ahead.
            if (toQueue_ > window_ / 32) {
                // For example, count 60, nextChunk_ 50 and toQueue_ 25 gives 10, so the last chunk
                // queued is 59.
                if (!Loop() && nextChunk_ + toQueue_ >= count) {
                    // Stop at the end of the sound.
                    toQueue_ = std::max(0, count - nextChunk_);
                }
                if (processed > 0) {
                    // Unqueueing must come before the release: ReleaseChunks throws when a deleted
                    // buffer is still queued.
                    auto names = soundBuffer_->GetBuffers(firstChunk_, firstChunk_ + processed);
                    alSourceUnqueueBuffers(source_, processed, names.data());
                    soundBuffer_->ReleaseChunks(firstChunk_, processed);
                }
                if (toQueue_ > 0) {
                    // Chunks are acquired before their names are fetched, so the names passed to
                    // OpenAL are uploaded buffers and not 0.
                    soundBuffer_->AcquireChunks(nextChunk_, toQueue_);
                    auto names = soundBuffer_->GetBuffers(nextChunk_, nextChunk_ + toQueue_);
                    alSourceQueueBuffers(source_, toQueue_, names.data());
                }
                // While looping, both counters run on past the chunk count; the sound buffer takes
                // them modulo it.
                firstChunk_ += processed;
                nextChunk_ += toQueue_;
            }
        }

        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL) {
            if (!paused_ && started_) {
                // Ran dry or has not begun: (re)start it.
                alSourcePlay(source_);
            } else {
                // This branch covers a buffer that is paused, never started, or finished. It is
                // rewound, and a looping buffer that was playing starts again from chunk 0.
                const bool wasPaused = paused_;
                Stop();
                if (Loop() && !wasPaused) {
                    SetPaused(false);
                }
            }
        }

        // Every chunk is queued: once the source has stopped, the next
        // updates stop and rewind the buffer.
        if (started_ && !Loop() && nextChunk_ >= count) {
            started_ = false;
        }
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        MyLog::Info("blub");
        // soundBuffer_ is still set here because a disposed buffer returned at the top.
        throw Common::Error("PlayBuffer.Update error at " + soundBuffer_->Name());
    }
}

void OALPlayBuffer::ApplyVolume(float volume) {
    // OpenAL refuses a negative gain.
    alSourcef(source_, AL_GAIN, volume > 0.0f ? volume : 0.0f);
}

// This writes the same AL_GAIN that ApplyVolume sets, so whichever runs last wins.
void OALPlayBuffer::SetGain(float gain) {
    gain_ = gain;
    alSourcef(source_, AL_GAIN, gain > 0.0f ? gain : 0.0f);
}

void OALPlayBuffer::ApplyPitch(float pitch) { alSourcef(source_, AL_PITCH, pitch); }

// An empty position leaves the source where it was.
void OALPlayBuffer::ApplyPosition(const std::optional<Common::Point3D>& position) {
    if (position) {
        alSource3f(source_, AL_POSITION, position->X(), position->Y(), position->Z());
    }
}

void OALPlayBuffer::SetVelocity(const Common::Point3D& velocity) {
    velocity_ = velocity;
    alSource3f(source_, AL_VELOCITY, velocity.X(), velocity.Y(), velocity.Z());
}

void OALPlayBuffer::SetRange(float range) {
    range_ = range;
    // For example, range 256 gives a roll-off factor of 1/256. Until this is called, the source
    // keeps OpenAL's own roll-off factor.
    alSourcef(source_, AL_ROLLOFF_FACTOR, 1.0f / range);
}

void OALPlayBuffer::Seek(double seconds) {
    if (disposed_) {
        return;
    }
    const int count = soundBuffer_->ChunkCount();
    // For example, 2.5 s gives floor(62.5) = 62.
    const double index = std::floor(seconds * OALSoundBuffer::ChunksPerSecondValue);
    // The negated test also rejects NaN. An index equal to count is allowed and means the end of
    // the sound.
    if (!(index >= 0.0) || index > count) {
        throw Common::Error("Seek failed, Länge des Buffers " + Common::Helper::IntToString(count, 0) +
                            " ist überschritten.");
    }
    const bool wasPaused = paused_;
    // The buffer is paused while its place changes; restoring an unpaused state plays the emptied
    // source, and Update refills it from the new firstChunk_.
    SetPaused(true);
    if (nextChunk_ > firstChunk_) {
        // The queued chunks belong to the old place.
        alSourceStop(source_);
        UnqueueAll();
    }
    firstChunk_ = static_cast<int>(index);
    nextChunk_ = firstChunk_;
    SetPaused(wasPaused);
}

double OALPlayBuffer::PlayPosition() {
    if (disposed_) {
        return 0.0;
    }
    const int count = soundBuffer_->ChunkCount();
    if (count == 0) {
        return 0.0;
    }
    // The modulo folds looped running numbers back into the sound: firstChunk_ 70, 5 processed and
    // count 60 give chunk 15, which is 0.6 s.
    int chunk = (firstChunk_ + ProcessedBuffers()) % count;
    return static_cast<double>(chunk) / soundBuffer_->ChunksPerSecond();
}

}  // namespace GameEngine2D
