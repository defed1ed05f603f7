// A WAV file as the audio engine loads a sound: the sound-file reader and
// the chunks the sound buffer reads from it.

#include <memory>

#include "FuzzSupport.h"
#include "GameEngine2D/Audio/WaveFile.h"
#include "SoundFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Fuzz::ScratchFile("sound.wav");
    Fuzz::WriteFile(path, Fuzz::AsText(data, size));
    std::unique_ptr<GameEngine2D::WaveFile> file;
    try {
        file = std::make_unique<GameEngine2D::WaveFile>(path);
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        return 0;
    }
    Fuzz::PlayThrough(std::move(file), 1 << 20);
    return 0;
}
