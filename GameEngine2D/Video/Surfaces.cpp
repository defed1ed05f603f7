/*
 * Checks a picture's id and tile list on construction and derives the picture's transparency from
 * its tiles.
 */
#include "GameEngine2D/Video/Surfaces.h"

#include "Common/Error.h"

namespace GameEngine2D {

Surfaces::Surfaces(const std::string& id, std::vector<std::shared_ptr<Surface>> tiles, Common::Point2D size)
    : tiles_(std::move(tiles)), id_(id), size_(size) {
    if (id_.empty()) throw Common::IllegalArgument("Id ist nicht gesetzt");
    if (tiles_.empty()) throw Common::IllegalArgument("Surfaces sind nicht gesetzt");
}

bool Surfaces::IsTransparent() const {
    for (const auto& tile : tiles_) {
        // A null tile counts as not transparent. The constructor's non-empty check keeps an empty
        // list from reading as transparent.
        if (!tile || !tile->IsTransparent()) return false;
    }
    return true;
}

}  // namespace GameEngine2D
