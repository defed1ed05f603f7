#pragma once

// What the OpenAL sound buffer does with a sound file, short of handing the
// bytes to OpenAL: it sizes its chunks from the header and reads every
// whole chunk, each of which must be there.

#include <algorithm>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GameEngine2D/Audio/OpenAL/OALSoundBuffer.h"
#include "GameEngine2D/Audio/SoundFile.h"

namespace Fuzz {

// Touches every byte, so that the sanitizer sees a view past the data; the
// sum is kept so that the reads are not optimised away.
inline void Touch(const std::optional<std::span<const uint8_t>>& bytes) {
    static volatile unsigned sink = 0;
    unsigned sum = 0;
    if (bytes) {
        for (const uint8_t b : *bytes) sum += b;
    }
    sink = sink + sum;
}

// At most maxChunks chunks from the start and the last one are read:
// decoding is what takes the time.
inline void PlayThrough(std::unique_ptr<GameEngine2D::SoundFile> file, int maxChunks) {
    GameEngine2D::SoundFile* reader = file.get();
    reader->Read(-1, 1);
    reader->Read(reader->Size(), 1);
    reader->Read(0, -1);
    std::unique_ptr<GameEngine2D::OALSoundBuffer> buffer;
    try {
        buffer = std::make_unique<GameEngine2D::OALSoundBuffer>(std::move(file));
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        // Neither 8 nor 16 bit mono or stereo.
        return;
    }
    buffer->Duration();
    const int size = buffer->ChunkSize();
    const int count = buffer->ChunkCount();
    if (count > 0 && (size <= 0 || static_cast<int64_t>(size) * count > reader->Size())) {
        Fail(std::to_string(count) + " chunks of " + std::to_string(size) + " bytes in a sound of " +
             std::to_string(reader->Size()));
    }
    try {
        for (int c = 0; c < count; ++c) {
            if (c == maxChunks) c = count - 1;
            const auto bytes = reader->Read(size * c, size);
            if (!bytes || bytes->size() != static_cast<size_t>(size)) {
                Fail("chunk " + std::to_string(c) + " of " + std::to_string(count) + " can't be read");
            }
            Touch(bytes);
        }
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        // A stream that does not decode.
    }
    buffer->Dispose();
}

}  // namespace Fuzz
