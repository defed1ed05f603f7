/*
 * Holds the parts of the audio layer that do not depend on the back end. These are the back-end
 * choice, a locked registry of play buffers walked by the per-frame Update, a file-name cache in
 * front of the back end's loaders, and the single recorder. FinishStart marks the engine ready.
 * Until then, and again after Dispose, the methods Update, Dispose and DisposePlayBuffer return at
 * once. Loading, playing and closing go through the back-end hooks.
 */
#include "GameEngine2D/Audio/AudioEngine.h"

#include <algorithm>
#include <exception>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"
#include "GameEngine2D/Audio/SDLMixer/SDLMAudioEngine.h"

namespace GameEngine2D {

using Common::MyLog;

std::unique_ptr<AudioEngine> AudioEngine::Create(bool useOpenAL, bool& fellBack) {
    fellBack = false;
    if (useOpenAL) {
        auto openAL = std::make_unique<OALAudioEngine>();
        if (openAL->IsDeviceOpen()) {
            return openAL;
        }
        // The OpenAL engine that opened no device is destroyed before the SDL_mixer engine is
        // made.
        openAL.reset();
        fellBack = true;
    }
    return std::make_unique<SDLMAudioEngine>();
}

void AudioEngine::FinishStart() {
    MyLog::Info("Loading Audioengine");
    {
        PlayBufferLock lock(*this);
        // Both registries start empty, dropping anything left from an earlier start.
        playBuffers_.clear();
    }
    soundBuffers_.clear();
    initialized_ = true;
}

void AudioEngine::Dispose() {
    if (!initialized_) {
        return;
    }
    try {
        if (recorder_ != nullptr) {
            MyLog::Info("Disposing SoundRecorder");
            recorder_->Dispose();
        }
        MyLog::Info("Disposing Playbuffers");
        // Disposed outside the lock: halting a mixer channel runs the
        // callback, which walks the registry.
        for (const auto& playBuffer : PlayBuffers()) {
            playBuffer->Dispose();
        }
        {
            PlayBufferLock lock(*this);
            playBuffers_.clear();
        }
        MyLog::Info("Disposing SoundBuffers");
        for (const auto& entry : soundBuffers_) {
            entry.second->Dispose();
        }
        soundBuffers_.clear();
        MyLog::Info("Disposing AudioEngine");
        CloseBackend();
        MyLog::Info("AudioEngine disposed");
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        // The flag drops on failure too, so a later Dispose does not retry a half-closed engine;
        // the cause is only logged.
        initialized_ = false;
        throw Common::Error("Error on disposing AudioEngine");
    }
    initialized_ = false;
}

void AudioEngine::Update() {
    if (!initialized_) {
        return;
    }
    try {
        // Updates walk a snapshot, so a buffer created or disposed during an update does not
        // disturb the loop.
        for (const auto& playBuffer : PlayBuffers()) {
            playBuffer->Update();
        }
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Error in AudioEngine.Update");
    }
}

void AudioEngine::DisposePlayBuffer(const std::shared_ptr<PlayBuffer>& playBuffer) {
    // Before start or after disposal this does nothing, and a null buffer throws only once
    // initialized.
    if (!initialized_) {
        return;
    }
    if (playBuffer == nullptr) {
        throw Common::Error("Can't dispose Playbuffer, it is null");
    }
    try {
        const auto soundBuffer = playBuffer->GetSoundBuffer();
        MyLog::Info("Disposing PlayBuffer " + (soundBuffer != nullptr ? soundBuffer->Name() : std::string()));
        playBuffer->Dispose();
        {
            PlayBufferLock lock(*this);
            // Removes every registry entry equal to this buffer; one that was never registered
            // leaves the registry unchanged.
            playBuffers_.erase(std::remove(playBuffers_.begin(), playBuffers_.end(), playBuffer),
                               playBuffers_.end());
        }
        MyLog::Info("Playbuffer were successfully disposed");
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Error disposing playbuffer");
    }
}

std::shared_ptr<SoundRecorder> AudioEngine::CreateRecorder(uint8_t channels, int frequency, int bits) {
    // A disposed recorder can be replaced, but while one is live a second request throws.
    if (recorder_ != nullptr && !recorder_->IsDisposed()) {
        throw Common::Error("Es wird nur ein Audio Aufnahmegerät unterstützt");
    }
    recorder_ = CreateNewRecorder(channels, frequency, bits);
    return recorder_;
}

std::shared_ptr<SoundBuffer> AudioEngine::GetOggSound(const std::string& file) {
    // Ogg and wave share one cache keyed by file name, so a name already loaded through one getter
    // returns that buffer from the other. A failing loader throws before anything is cached.
    const auto found = soundBuffers_.find(file);
    if (found != soundBuffers_.end()) {
        return found->second;
    }
    auto soundBuffer = LoadOggSound(file);
    soundBuffers_[file] = soundBuffer;
    return soundBuffer;
}

std::shared_ptr<SoundBuffer> AudioEngine::GetWaveSound(const std::string& file) {
    const auto found = soundBuffers_.find(file);
    if (found != soundBuffers_.end()) {
        return found->second;
    }
    auto soundBuffer = LoadWaveSound(file);
    soundBuffers_[file] = soundBuffer;
    return soundBuffer;
}

std::shared_ptr<PlayBuffer> AudioEngine::CreatePlayBuffer(const std::shared_ptr<SoundBuffer>& soundBuffer) {
    const std::string name = soundBuffer != nullptr ? soundBuffer->Name() : std::string();
    MyLog::Info("Creating PlayBuffer for " + name);
    // A null sound buffer is logged with an empty name and is still handed to the back end.
    auto playBuffer = CreateNewPlayBuffer(soundBuffer);
    {
        PlayBufferLock lock(*this);
        playBuffers_.push_back(playBuffer);
    }
    MyLog::Info("Created PlayBuffer for " + name);
    return playBuffer;
}

std::vector<std::shared_ptr<PlayBuffer>> AudioEngine::PlayBuffers() {
    PlayBufferLock lock(*this);
    return playBuffers_;
}

}  // namespace GameEngine2D
