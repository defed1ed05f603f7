/*
 * Cuts a SoundFile into chunks of 1/25 s and keeps one reference count and one OpenAL buffer name
 * per chunk. A chunk is read from the file and uploaded on its first acquire, and deleted on its
 * last release. Play buffers pass running chunk numbers, and ChunkIndex folds them into 0 ..
 * chunkCount_ - 1. Dispose releases one reference of every chunk and closes the file.
 */
#include "GameEngine2D/Audio/OpenAL/OALSoundBuffer.h"

#include <AL/al.h>

#include "Common/Error.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"

namespace GameEngine2D {

namespace {

// Runs while the base class is built, so a null file throws before file_ is dereferenced.
const std::string& NameOf(const std::unique_ptr<SoundFile>& file) {
    if (file == nullptr) {
        throw Common::Error("soundFile is null");
    }
    return file->Name();
}

}  // namespace

OALSoundBuffer::OALSoundBuffer(std::unique_ptr<SoundFile> file) : SoundBuffer(NameOf(file)), file_(std::move(file)) {
    format_ = OALAudioEngine::Format(file_->Channels(), file_->Bits());
    if (format_ == 0) {
        throw Common::Error("Es werden nur 8 und 16 bit mono/steroe unterstützt Audiodaten unterstützt");
    }
    const int frameBytes = file_->Channels() * file_->Bits() / 8;
    const int64_t bytesPerSecond = static_cast<int64_t>(frameBytes) * file_->Frequency();
    // For example, 16-bit stereo at 44100 Hz: 176400 / 25 = 7056 bytes, which is already a whole
    // number of 4-byte frames. The division and multiplication by frameBytes round down to whole
    // frames.
    chunkSize_ = bytesPerSecond > 0 ? static_cast<int>(bytesPerSecond / ChunksPerSecondValue / frameBytes * frameBytes) : 0;
    // Whole chunks of the sound, counted in integers so that exact lengths
    // are not lost to rounding; a sound shorter than one chunk has none.
    if (chunkSize_ > 0) {
        // For example, 1000000 bytes at 176400 bytes per second give 25000000 / 176400 = 141
        // chunks.
        chunkCount_ = static_cast<int>(static_cast<int64_t>(file_->Size()) * ChunksPerSecondValue / bytesPerSecond);
    }
    buffers_.assign(static_cast<size_t>(chunkCount_), 0);
    references_.assign(static_cast<size_t>(chunkCount_), 0);
}

int OALSoundBuffer::Frequency() const { return file_->Frequency(); }

int OALSoundBuffer::Size() const { return file_->Size(); }

double OALSoundBuffer::Duration() const {
    const double bitsPerSecond = static_cast<double>(file_->Bits()) * file_->Frequency() * file_->Channels();
    // This counts the whole file, including the tail beyond whole chunks, so it can exceed
    // ChunkCount() / 25.
    return static_cast<double>(file_->Size()) * 8.0 / bitsPerSecond;
}

int OALSoundBuffer::ChunkIndex(int number) const {
    // C++ % keeps the sign, so with 60 chunks -1 becomes 59, and 125 becomes 5. Callers guarantee
    // that chunkCount_ is not 0.
    const int index = number % chunkCount_;
    return index < 0 ? index + chunkCount_ : index;
}

int OALSoundBuffer::References(int chunk) const {
    return chunkCount_ > 0 ? references_[static_cast<size_t>(ChunkIndex(chunk))] : 0;
}

std::vector<uint32_t> OALSoundBuffer::GetBuffers(int first, int last) const {
    std::vector<uint32_t> names;
    if (chunkCount_ == 0 || last <= first) {
        return names;
    }
    names.reserve(static_cast<size_t>(last - first));
    for (int i = first; i < last; ++i) {
        names.push_back(buffers_[static_cast<size_t>(ChunkIndex(i))]);
    }
    return names;
}

void OALSoundBuffer::AcquireChunks(int start, int count) {
    if (chunkCount_ == 0) {
        return;
    }
    for (int i = start; i < start + count; ++i) {
        const size_t c = static_cast<size_t>(ChunkIndex(i));
        if (references_[c] == 0) {
            // Chunk c starts at byte chunkSize_ * c of the decoded data.
            const auto data = file_->Read(chunkSize_ * static_cast<int>(c), chunkSize_);
            if (!data) {
                throw Common::Error("Can't read chunk of " + Name());
            }
            ALuint name = 0;
            alGenBuffers(1, &name);
            alBufferData(name, format_, data->data(), static_cast<ALsizei>(data->size()), file_->Frequency());
            buffers_[c] = name;
        }
        references_[c] += 1;
    }
}

void OALSoundBuffer::ReleaseChunks(int start, int count) {
    if (chunkCount_ == 0) {
        return;
    }
    for (int i = start; i < start + count; ++i) {
        const size_t c = static_cast<size_t>(ChunkIndex(i));
        // Chunks without holders are skipped, so extra releases never make a count negative.
        if (references_[c] <= 0) {
            continue;
        }
        references_[c] -= 1;
        if (references_[c] == 0) {
            ALuint name = buffers_[c];
            alDeleteBuffers(1, &name);
            // A buffer that OpenAL still reports after deletion is one it refused to delete.
            if (name != 0 && alIsBuffer(name) == AL_TRUE) {
                throw Common::Error("Sound buffer could not be deleted; probably because it is in use");
            }
            buffers_[c] = 0;
        }
    }
}

void OALSoundBuffer::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    ReleaseChunks(0, chunkCount_);
    file_->Close();
}

}  // namespace GameEngine2D
