#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GameEngine2D/Audio/SoundBuffer.h"
#include "GameEngine2D/Audio/SoundFile.h"

namespace GameEngine2D {

// A sound cut into chunks of 1/25 s. A chunk is uploaded to an OpenAL buffer
// only while some play buffer's window holds it; chunks are counted, so a
// chunk held by two windows is uploaded once and deleted by the last release.
// Chunk numbers are running numbers taken modulo the chunk count.
class OALSoundBuffer : public SoundBuffer {
public:
    static constexpr int ChunksPerSecondValue = 25;

    // Throws Common::Error "soundFile is null" and for other than 8 or 16 bit
    // mono or stereo. The tail beyond whole chunks is never played.
    explicit OALSoundBuffer(std::unique_ptr<SoundFile> file);

    virtual int Frequency() const;
    // One OpenAL buffer name per chunk, 0 while the chunk is not loaded.
    virtual const std::vector<uint32_t>& Buffers() const { return buffers_; }
    virtual int ChunkCount() const { return chunkCount_; }
    virtual int ChunksPerSecond() const { return ChunksPerSecondValue; }
    // Seconds of the whole file.
    virtual double Duration() const;
    virtual int Size() const;
    // Names of chunks first .. last - 1, wrapping past the end.
    virtual std::vector<uint32_t> GetBuffers(int first, int last) const;
    // Uploads chunks start .. start + count - 1 that are not loaded and
    // counts one more holder for each.
    virtual void AcquireChunks(int start, int count);
    // One holder less for each chunk; a chunk without holders is deleted.
    // Throws when OpenAL still knows a deleted buffer (it is queued somewhere).
    void ReleaseChunks(int start, int count);

    int ChunkSize() const { return chunkSize_; }
    int Format() const { return format_; }
    // Holders of the chunk (number taken modulo the chunk count).
    int References(int chunk) const;

    // Releases every chunk once and closes the file; a second call does nothing.
    void Dispose() override;

private:
    int ChunkIndex(int number) const;

    std::unique_ptr<SoundFile> file_;
    int format_ = 0;
    std::vector<uint32_t> buffers_;
    std::vector<int> references_;
    int chunkCount_ = 0;
    int chunkSize_ = 0;
    bool disposed_ = false;
};

}  // namespace GameEngine2D
