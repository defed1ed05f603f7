#pragma once

#include <memory>
#include <string>

#include "Common/Point2D.h"

namespace GameEngine2D {

class Engine;
class FboIDs;

// Frame-buffer objects with a depth render buffer and RGBA colour textures,
// made with the engine's factory.
class FboFactory {
public:
    // count colour textures of size (truncated to whole pixels), attachment i
    // being texture i. Checks completeness: throws Common::Error "Frame buffer
    // <id> is not complete (status 0x<hex>)" and deletes what it made; a count
    // below 1 fails like the factory's CreateEmptyTextures, leaving nothing
    // behind either.
    static std::shared_ptr<FboIDs> CreateFbo(Engine& engine, const std::string& id, Common::Point2D size, int count);
    // Deletes the frame buffer and its depth buffer, not the colour textures.
    static void DeleteFbo(const std::shared_ptr<FboIDs>& fbo);
};

}  // namespace GameEngine2D
