#pragma once

#include <vector>

#include "GameEngine2D/Audio/SoundFile.h"

namespace GameEngine2D {

// A WAV file with the canonical 44-byte header, held whole in memory.
class WaveFile : public SoundFile {
public:
    static constexpr int HeaderSize = 44;

    // Throws Common::Error "'" + name + "' ist keine gültige Wavedatei" for a
    // file that is no RIFF WAVE file, is shorter than its header or has a
    // sample rate of 0; a data size beyond the file's end is cut to it.
    explicit WaveFile(const std::string& name);

    // A view into the file's bytes.
    std::optional<std::span<const uint8_t>> Read(int offset, int count) override;
    void Close() override {}

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace GameEngine2D
