/*
 * Decodes an Ogg Vorbis file with libvorbisfile over a stdio handle. The constructor reads the
 * stream's channel count and rate, fixes output at 16-bit samples and records the decoded size in
 * bytes. Read seeks to a byte offset and decodes a block into a reused buffer. Close frees the
 * decoder, which also closes the file.
 */
#include "GameEngine2D/Audio/OggFile.h"

#include <algorithm>
#include <limits>

#include <vorbis/vorbisfile.h>

#include "Common/Error.h"

namespace GameEngine2D {

struct OggFile::Decoder {
    OggVorbis_File file{};
};

namespace {

// These let libvorbisfile read, seek, close and tell through plain stdio on the handle passed as
// source.
size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<std::FILE*>(source));
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<std::FILE*>(source), static_cast<long>(offset), whence);
}

int CloseCallback(void* source) { return std::fclose(static_cast<std::FILE*>(source)); }

long TellCallback(void* source) { return std::ftell(static_cast<std::FILE*>(source)); }

}  // namespace

OggFile::OggFile(const std::string& name) : SoundFile(name), decoder_(std::make_unique<Decoder>()) {
    file_ = std::fopen(name.c_str(), "rb");
    if (file_ == nullptr) {
        throw Common::Error("'" + name + "' can't be opened.\n");
    }
    const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (ov_open_callbacks(file_, &decoder_->file, nullptr, 0, callbacks) < 0) {
        // A failed open leaves the file to us.
        std::fclose(file_);
        file_ = nullptr;
        decoder_.reset();
        throw Common::Error("'" + name + "' is not an Ogg Vorbis file.\n");
    }
    const vorbis_info* info = ov_info(&decoder_->file, -1);
    const ogg_int64_t frames = ov_pcm_total(&decoder_->file, -1);
    // Channel counts above 255 are refused because the count is stored in one byte, and a negative
    // total is an error from the decoder.
    if (info == nullptr || info->channels <= 0 || info->channels > 255 || frames < 0) {
        Close();
        throw Common::Error("'" + name + "' is not an Ogg Vorbis file.\n");
    }
    SetChannels(static_cast<uint8_t>(info->channels));
    SetFrequency(static_cast<int>(info->rate));
    SetBits(16);
    // A stream's length comes from its last page and may be anything: the
    // size saturates instead of overflowing.
    const ogg_int64_t frameBytes = 2 * static_cast<ogg_int64_t>(info->channels);
    const ogg_int64_t largest = std::numeric_limits<int>::max();
    // Stereo has 4 bytes per frame, so 1000 frames give 4000 bytes, and a stream too long for an
    // int gives the int maximum.
    SetSize(static_cast<int>(frames > largest / frameBytes ? largest : frames * frameBytes));
}

OggFile::~OggFile() { Close(); }

std::optional<std::span<const uint8_t>> OggFile::Read(int offset, int count) {
    if (!InRange(offset, count) || decoder_ == nullptr) {
        return std::nullopt;
    }
    const int frameBytes = Bits() / 8 * Channels();
    // The byte offset becomes a frame index by whole-frame division, so an offset inside a frame
    // reads from that frame's start.
    if (ov_pcm_seek(&decoder_->file, offset / frameBytes) != 0) {
        throw Common::Error("Error seeking in '" + Name() + "'");
    }
    buffer_.assign(static_cast<size_t>(count), 0);
    int position = 0;
    while (position < count) {
        // The arguments ask for little-endian, 2-byte, signed samples. A call may return fewer
        // bytes than asked, hence the loop.
        const long got = ov_read(&decoder_->file, reinterpret_cast<char*>(buffer_.data()) + position,
                                 count - position, 0, 2, 1, &currentSection_);
        if (got == 0) {
            // The stream ended early: the rest stays silent.
            break;
        }
        // A hole in the data is skipped and decoding goes on.
        if (got == OV_HOLE) {
            continue;
        }
        if (got < 0) {
            throw Common::Error("Error decoding '" + Name() + "'");
        }
        position += static_cast<int>(got);
    }
    // The span points into the reused buffer and stays valid only until the next Read or
    // destruction.
    return std::span<const uint8_t>(buffer_.data(), buffer_.size());
}

void OggFile::Close() {
    if (decoder_ != nullptr) {
        // Clearing the decoder closes the file through the close callback.
        ov_clear(&decoder_->file);
        decoder_.reset();
        file_ = nullptr;
    }
}

}  // namespace GameEngine2D
