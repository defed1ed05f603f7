#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Common/Color.h"
#include "Common/Point2D.h"

namespace GameEngine2D {

// One OpenGL texture tile: its texture, its texture size and its top-left
// position within the picture.
class Surface {
public:
    // Throws Common::IllegalArgument "invalid texture-ID" for an id below 1.
    Surface(uint32_t glTextureId, Common::Point2D size, Common::Point2D offset);
    virtual ~Surface() = default;

    virtual std::shared_ptr<Surface> Clone() const;
    virtual uint32_t GetGlTextureId() const { return glTextureId_; }
    virtual Common::Point2D GetSize() const { return size_; }
    virtual void SetSize(Common::Point2D size) { size_ = size; }
    virtual Common::Point2D GetOffset() const { return offset_; }
    virtual void SetOffset(Common::Point2D offset) { offset_ = offset; }
    // True when every texel is known to have alpha 0 (a picture that blends
    // to nothing); unknown content, as of a frame-buffer target, is false.
    virtual bool IsTransparent() const { return transparent_; }
    virtual void SetTransparent(bool transparent) { transparent_ = transparent; }
    // The one colour of every texel when the tile is known to be a single
    // opaque colour (alpha 255) without padding; unknown content is empty.
    std::optional<Common::Color> GetOpaqueColour() const { return opaqueColour_; }
    void SetOpaqueColour(std::optional<Common::Color> colour) { opaqueColour_ = colour; }

private:
    uint32_t glTextureId_;
    Common::Point2D size_;
    Common::Point2D offset_;
    bool transparent_ = false;
    std::optional<Common::Color> opaqueColour_;
};

}  // namespace GameEngine2D
