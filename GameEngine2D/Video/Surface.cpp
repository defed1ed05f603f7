/*
 * Builds a texture tile around an existing GL texture id and clones it together with its
 * transparency and colour flags.
 */
#include "GameEngine2D/Video/Surface.h"

#include "Common/Error.h"

namespace GameEngine2D {

Surface::Surface(uint32_t glTextureId, Common::Point2D size, Common::Point2D offset)
    : glTextureId_(glTextureId), size_(size), offset_(offset) {
    if (glTextureId < 1) throw Common::IllegalArgument("invalid texture-ID");
}

// The clone carries the same GL texture id, so no new texture is created; only the Surface object
// and its flags are new.
std::shared_ptr<Surface> Surface::Clone() const {
    auto copy = std::make_shared<Surface>(glTextureId_, size_, offset_);
    copy->SetTransparent(transparent_);
    copy->SetOpaqueColour(opaqueColour_);
    return copy;
}

}  // namespace GameEngine2D
