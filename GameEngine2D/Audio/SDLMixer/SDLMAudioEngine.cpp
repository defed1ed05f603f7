/*
 * Starts SDL audio and SDL_mixer at 44100 Hz with 16-bit stereo in system byte order and
 * 4096-sample chunks. It registers one static channel-finished callback, which forwards to every
 * play buffer of the engine stored in g_callbackTarget. Registering and unregistering happen under
 * PlayBufferLock, which maps to SDL's audio lock, so the callback never sees a half-changed target
 * or registry. CloseBackend and the destructor both unregister, and callbackRegistered_ keeps that
 * from happening twice. Recording is not offered by this back end.
 */
#include "GameEngine2D/Audio/SDLMixer/SDLMAudioEngine.h"

#include <atomic>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/SDLMixer/SDLMPlayBuffer.h"
#include "GameEngine2D/Audio/SDLMixer/SDLMSoundBuffer.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;

namespace {

// The engine whose play buffers hear of finished channels.
std::atomic<SDLMAudioEngine*> g_callbackTarget{nullptr};

std::string SdlError() {
    const char* text = SDL_GetError();
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

SDLMAudioEngine::SDLMAudioEngine() {
    MyLog::Info("Lade SDLMixer");
    if (SDL_Init(SDL_INIT_AUDIO) < 0) {
        Helper::ThrowException("Can't initialize SDLMixer:\n" + SdlError());
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 4096) < 0) {
        Helper::ThrowException("Can't initialize Mix_OpenAudio:\n" + SdlError());
    }
    {
        PlayBufferLock lock(*this);
        g_callbackTarget.store(this);
        // SDL_mixer takes a plain function, so the atomic tells the static callback which engine
        // to serve.
        Mix_ChannelFinished(&SDLMAudioEngine::ChannelFinished);
        callbackRegistered_ = true;
    }
    FinishStart();
}

SDLMAudioEngine::~SDLMAudioEngine() {
    // Never leave the callback pointing at a dead engine.
    if (callbackRegistered_) {
        PlayBufferLock lock(*this);
        Mix_ChannelFinished(nullptr);
        SDLMAudioEngine* self = this;
        // Clears the target only if it still points at this engine; a target taken over by another
        // engine is left alone.
        g_callbackTarget.compare_exchange_strong(self, nullptr);
    }
}

void SDLMAudioEngine::LockPlayBuffers() { SDL_LockAudio(); }

void SDLMAudioEngine::UnlockPlayBuffers() { SDL_UnlockAudio(); }

void SDLMAudioEngine::CloseBackend() {
    MyLog::Info("Closing SDLMixer");
    if (callbackRegistered_) {
        PlayBufferLock lock(*this);
        Mix_ChannelFinished(nullptr);
        SDLMAudioEngine* self = this;
        g_callbackTarget.compare_exchange_strong(self, nullptr);
        // Clearing the flag makes the destructor skip a second unregistration.
        callbackRegistered_ = false;
    }
    Mix_CloseAudio();
}

void SDLMAudioEngine::ChannelFinished(int channel) {
    SDLMAudioEngine* engine = g_callbackTarget.load();
    if (engine == nullptr) {
        return;
    }
    // The caller holds SDL's audio lock, so the registry cannot change meanwhile.
    for (const auto& playBuffer : engine->playBuffers_) {
        playBuffer->OnChannelFinished(channel);
    }
}

std::shared_ptr<SoundBuffer> SDLMAudioEngine::LoadOggSound(const std::string& file) {
    // Both formats go to SDLMSoundBuffer, which is given only the file name.
    return std::make_shared<SDLMSoundBuffer>(file);
}

std::shared_ptr<SoundBuffer> SDLMAudioEngine::LoadWaveSound(const std::string& file) {
    return std::make_shared<SDLMSoundBuffer>(file);
}

std::shared_ptr<PlayBuffer> SDLMAudioEngine::CreateNewPlayBuffer(const std::shared_ptr<SoundBuffer>& soundBuffer) {
    MyLog::Info("CreateNewPlayBuffer");
    return std::make_shared<SDLMPlayBuffer>(std::dynamic_pointer_cast<SDLMSoundBuffer>(soundBuffer));
}

std::shared_ptr<SoundRecorder> SDLMAudioEngine::CreateNewRecorder(uint8_t, int, int) {
    // Throws for any channels, frequency and bits.
    throw Common::Error("Aufnahme wird bei SDL Audio nicht unterstützt - OpenAL verwenden.");
}

std::string SDLMAudioEngine::DefaultCaptureDevice() {
    throw Common::Error("SDLMixer, DefaultCaptureDevice is not yet implemented");
}

}  // namespace GameEngine2D
