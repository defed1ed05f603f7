#pragma once

#include "GameEngine2D/Audio/SoundBuffer.h"

struct Mix_Chunk;

namespace GameEngine2D {

// A whole sound loaded and decoded by SDL_mixer (WAV or Ogg Vorbis).
class SDLMSoundBuffer : public SoundBuffer {
public:
    // Throws Common::Error "Can't load " + name + ":\n" + SDL's error (logged first).
    explicit SDLMSoundBuffer(const std::string& name);

    // Null after Dispose.
    virtual Mix_Chunk* Chunk() const { return chunk_; }
    void Dispose() override;

private:
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace GameEngine2D
