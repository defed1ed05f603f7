/*
 * Decodes a whole sound file into an SDL_mixer chunk when constructed. Dispose frees the chunk and
 * leaves Chunk() null, which makes play buffers skip it.
 */
#include "GameEngine2D/Audio/SDLMixer/SDLMSoundBuffer.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include "Common/Helper.h"

namespace GameEngine2D {

SDLMSoundBuffer::SDLMSoundBuffer(const std::string& name) : SoundBuffer(name) {
    SDL_RWops* stream = SDL_RWFromFile(name.c_str(), "rb");
    if (stream != nullptr) {
        // The mixer frees the stream.
        chunk_ = Mix_LoadWAV_RW(stream, 1);
    }
    // Also reached when the file could not be opened, so both failures throw with SDL's error
    // text.
    if (chunk_ == nullptr) {
        const char* error = SDL_GetError();
        Common::Helper::ThrowException("Can't load " + name + ":\n" + (error != nullptr ? error : ""));
    }
}

void SDLMSoundBuffer::Dispose() {
    if (chunk_ != nullptr) {
        Mix_FreeChunk(chunk_);
        // Nulling makes a second Dispose do nothing.
        chunk_ = nullptr;
    }
}

}  // namespace GameEngine2D
