// An Ogg Vorbis file as the audio engine loads a sound: the decoder behind
// the sound-file reader and the chunks the sound buffer reads from it. The
// pages' checksums are set right before the file is written, so that a
// changed byte reaches the decoder instead of failing the page's check.

#include <array>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GameEngine2D/Audio/OggFile.h"
#include "SoundFiles.h"

namespace {

// The Ogg checksum: CRC-32 of polynomial 0x04C11DB7, not reflected, from 0.
uint32_t Crc(const std::string& bytes, size_t begin, size_t end) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = begin; i < end; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<uint8_t>(bytes[i])) & 0xFF];
    return crc;
}

// Every complete page: "OggS", 27 header bytes, the segment table, the body.
void SetPageChecksums(std::string& bytes) {
    size_t at = bytes.find("OggS");
    while (at != std::string::npos && at + 27 <= bytes.size()) {
        const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
        size_t end = at + 27 + segments;
        if (end > bytes.size()) break;
        for (size_t i = 0; i < segments; ++i) end += static_cast<uint8_t>(bytes[at + 27 + i]);
        if (end > bytes.size()) break;
        for (size_t i = 22; i < 26; ++i) bytes[at + i] = 0;
        const uint32_t crc = Crc(bytes, at, end);
        for (size_t i = 0; i < 4; ++i) bytes[at + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        at = bytes.find("OggS", end);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Fuzz::ScratchFile("sound.ogg");
    std::string bytes(Fuzz::AsText(data, size));
    SetPageChecksums(bytes);
    Fuzz::WriteFile(path, bytes);
    std::unique_ptr<GameEngine2D::OggFile> file;
    try {
        file = std::make_unique<GameEngine2D::OggFile>(path);
    } catch (const Common::Error&) {
        return 0;
    }
    Fuzz::PlayThrough(std::move(file), 4);
    return 0;
}
