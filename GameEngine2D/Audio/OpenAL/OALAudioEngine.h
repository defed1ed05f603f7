#pragma once

#include "GameEngine2D/Audio/AudioEngine.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace GameEngine2D {

// The OpenAL back end: streamed playback and sound capture. When no
// playback device opens it stays uninitialised and the caller falls back.
class OALAudioEngine : public AudioEngine {
public:
    OALAudioEngine();

    void CloseBackend() override;
    std::shared_ptr<SoundBuffer> LoadOggSound(const std::string& file) override;
    std::shared_ptr<SoundBuffer> LoadWaveSound(const std::string& file) override;
    std::shared_ptr<PlayBuffer> CreateNewPlayBuffer(const std::shared_ptr<SoundBuffer>& soundBuffer) override;
    std::shared_ptr<SoundRecorder> CreateNewRecorder(uint8_t channels, int frequency, int bits) override;
    // "" when there is none.
    std::string DefaultCaptureDevice() override;

    virtual void LogAudioInfo();
    virtual bool IsDeviceOpen() const { return deviceOpen_; }

    // Name of an OpenAL error code.
    static std::string ErrorName(int error);
    // The OpenAL sample format for channels and bits; 0 for other combinations.
    static int Format(int channels, int bits);

private:
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool deviceOpen_ = false;
};

}  // namespace GameEngine2D
