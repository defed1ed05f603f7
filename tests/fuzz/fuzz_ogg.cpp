// An Ogg Vorbis file as the audio engine loads a sound: the decoder behind
// the sound-file reader and the chunks the sound buffer reads from it. The
// pages' checksums are set right before the file is written, so that a
// changed byte reaches the decoder instead of failing the page's check.

#include <memory>
#include <string>

#include <ogg/ogg.h>

#include "FuzzSupport.h"
#include "GameEngine2D/Audio/OggFile.h"
#include "SoundFiles.h"

namespace {

// Every complete page: "OggS", 27 header bytes, the segment table, the body.
void SetPageChecksums(std::string& bytes) {
    size_t at = bytes.find("OggS");
    while (at != std::string::npos && at + 27 <= bytes.size()) {
        auto* page = reinterpret_cast<unsigned char*>(bytes.data() + at);
        const long headerLength = 27 + page[26];
        if (at + static_cast<size_t>(headerLength) > bytes.size()) break;
        long bodyLength = 0;
        for (long i = 27; i < headerLength; ++i) bodyLength += page[i];
        if (at + static_cast<size_t>(headerLength + bodyLength) > bytes.size()) break;
        ogg_page whole{page, headerLength, page + headerLength, bodyLength};
        ogg_page_checksum_set(&whole);
        at = bytes.find("OggS", at + static_cast<size_t>(headerLength + bodyLength));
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
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        return 0;
    }
    Fuzz::PlayThrough(std::move(file), 4);
    return 0;
}
