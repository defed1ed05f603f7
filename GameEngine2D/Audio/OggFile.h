#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "GameEngine2D/Audio/SoundFile.h"

namespace GameEngine2D {

// An Ogg Vorbis sound decoded by libvorbisfile to signed 16-bit
// little-endian PCM.
class OggFile : public SoundFile {
public:
    // Throws Common::Error when the file cannot be opened or is no Ogg Vorbis file.
    explicit OggFile(const std::string& name);
    ~OggFile() override;

    std::optional<std::span<const uint8_t>> Read(int offset, int count) override;
    // Releases the decoder and the file; a second call does nothing.
    void Close() override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
    std::FILE* file_ = nullptr;
    int currentSection_ = 0;
    std::vector<uint8_t> buffer_;
};

}  // namespace GameEngine2D
