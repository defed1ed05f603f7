/*
 * Sets up OpenAL playback on the default device with one current context, logs the default
 * playback and capture device names, and hands out OpenAL-backed sound buffers, play buffers and
 * recorders. The constructor has three outcomes: no device means an early return with deviceOpen_
 * false and FinishStart skipped; a device whose context fails is closed again and Common::Error is
 * thrown; full success places the listener and calls FinishStart. CloseBackend undoes the setup in
 * reverse order: context detached, context destroyed, then device closed. Format is the shared
 * mapping from channels and bits to an OpenAL sample format.
 */
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"

#include <exception>

#include <AL/al.h>
#include <AL/alc.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/OggFile.h"
#include "GameEngine2D/Audio/OpenAL/OALPlayBuffer.h"
#include "GameEngine2D/Audio/OpenAL/OALRecorder.h"
#include "GameEngine2D/Audio/OpenAL/OALSoundBuffer.h"
#include "GameEngine2D/Audio/WaveFile.h"

namespace GameEngine2D {

using Common::MyLog;

namespace {

// OpenAL may answer a string query with null.
std::string AlcString(ALCdevice* device, ALCenum what) {
    const ALCchar* text = alcGetString(device, what);
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

OALAudioEngine::OALAudioEngine() {
    MyLog::Info("Init AudioEngine", true);
    // The libraries are linked with the program; the steps keep their log lines.
    MyLog::Info("Loading OpenAL...");
    LogAudioInfo();
    MyLog::Info("Loading Vorbis...");
    MyLog::Info("Loading VorbisFile...");

    MyLog::Info("Init OpenAL");
    MyLog::Info("Init OpenAL Open Default Device");
    // A null name asks OpenAL for the default playback device.
    device_ = alcOpenDevice(nullptr);
    MyLog::Info("Init OpenAL Checking Default Device");
    if (device_ == nullptr) {
        MyLog::Warning("Failed to get Sound ready. :(");
        MyLog::Info("Checking possible AudioError");
        MyLog::Info(ErrorName(alGetError()));
        // device_ stays null and deviceOpen_ false, and FinishStart is never reached.
        return;
    }
    deviceOpen_ = true;

    MyLog::Info("Init OpenAL CreateContext");
    context_ = alcCreateContext(device_, nullptr);
    MyLog::Info("Init OpenAL MakeContextCurrent");
    // Making the context current is only tried when one was created; otherwise it counts as a
    // failure.
    const ALCboolean current = context_ != nullptr ? alcMakeContextCurrent(context_) : ALC_FALSE;
    MyLog::Info("Init OpenAL Checking Context");
    // alcGetError on the device also reports errors from the create and make-current calls just
    // made.
    if (alcGetError(device_) != ALC_NO_ERROR || context_ == nullptr || current == ALC_FALSE) {
        if (device_ == nullptr) {
            MyLog::Info("al_device is null");
        }
        if (context_ == nullptr) {
            MyLog::Info("al_context is null");
        }
        // Nothing else will close what was opened.
        alcMakeContextCurrent(nullptr);
        if (context_ != nullptr) {
            alcDestroyContext(context_);
            context_ = nullptr;
        }
        // Both handles are nulled because the throw leaves the engine with nothing to close later.
        alcCloseDevice(device_);
        device_ = nullptr;
        throw Common::Error("Error setting up Sound...");
    }

    MyLog::Info("Init OpenAL Setting Listener");
    // The listener sits still at the origin; play buffers place their sources relative to it.
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);

    MyLog::Info("Init AudioEngine done", true);
    FinishStart();
}

void OALAudioEngine::LogAudioInfo() {
    MyLog::Info("Audio informations", true);
    MyLog::Info("Audio Device: " + AlcString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER), true);
    MyLog::Info("Audio Capture Device: " + AlcString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER), true);
}

// The initialized_ check makes this a no-op for an engine that never finished starting. The
// context must be detached before it is destroyed, and destroyed before its device is closed.
// Nulling the handles makes a repeated call skip the destroy and close.
void OALAudioEngine::CloseBackend() {
    if (!initialized_) {
        return;
    }
    try {
        MyLog::Info("Closing OpenAL");
        alcMakeContextCurrent(nullptr);
        if (context_ != nullptr) {
            alcDestroyContext(context_);
        }
        if (device_ != nullptr) {
            alcCloseDevice(device_);
        }
        context_ = nullptr;
        device_ = nullptr;
        MyLog::Info("OpenAL closed");
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Error while closing openAL");
    }
}

std::shared_ptr<SoundBuffer> OALAudioEngine::LoadOggSound(const std::string& file) {
    // A file that fails to open throws from OggFile before any sound buffer exists.
    return std::make_shared<OALSoundBuffer>(std::make_unique<OggFile>(file));
}

std::shared_ptr<SoundBuffer> OALAudioEngine::LoadWaveSound(const std::string& file) {
    return std::make_shared<OALSoundBuffer>(std::make_unique<WaveFile>(file));
}

std::shared_ptr<PlayBuffer> OALAudioEngine::CreateNewPlayBuffer(const std::shared_ptr<SoundBuffer>& soundBuffer) {
    MyLog::Info("CreateNewPlayBuffer");
    // The cast gives null for a sound buffer from another back end, and OALPlayBuffer's
    // constructor throws on null.
    return std::make_shared<OALPlayBuffer>(std::dynamic_pointer_cast<OALSoundBuffer>(soundBuffer));
}

std::shared_ptr<SoundRecorder> OALAudioEngine::CreateNewRecorder(uint8_t channels, int frequency, int bits) {
    return std::make_shared<OALRecorder>(channels, frequency, bits);
}

std::string OALAudioEngine::DefaultCaptureDevice() {
    return AlcString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
}

std::string OALAudioEngine::ErrorName(int error) {
    switch (error) {
        case AL_NO_ERROR: return "AL_NO_ERROR";
        case AL_INVALID_NAME: return "AL_INVALID_NAME";
        case AL_INVALID_ENUM: return "AL_INVALID_ENUM";
        case AL_INVALID_VALUE: return "AL_INVALID_VALUE";
        case AL_INVALID_OPERATION: return "AL_INVALID_OPERATION";
        case AL_OUT_OF_MEMORY: return "AL_OUT_OF_MEMORY";
        default: return "Unbekannter Fehler";
    }
}

// For example, Format(2, 16) gives AL_FORMAT_STEREO16 and Format(1, 24) gives 0. Callers treat 0
// as an unsupported format.
int OALAudioEngine::Format(int channels, int bits) {
    if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
    if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
    if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
    return 0;
}

}  // namespace GameEngine2D
