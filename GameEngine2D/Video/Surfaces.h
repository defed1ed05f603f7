#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Point2D.h"
#include "GameEngine2D/Video/Surface.h"

namespace GameEngine2D {

// One picture: its tiles (column by column from the left, each column from
// the top), its id (the file name for loaded pictures) and its own size.
class Surfaces {
public:
    // Throws Common::IllegalArgument "Id ist nicht gesetzt" for an empty id and
    // "Surfaces sind nicht gesetzt" for no tiles.
    Surfaces(const std::string& id, std::vector<std::shared_ptr<Surface>> tiles, Common::Point2D size);
    virtual ~Surfaces() = default;

    virtual const std::vector<std::shared_ptr<Surface>>& GetSurfaces() const { return tiles_; }
    virtual Common::Point2D GetSize() const { return size_; }
    virtual const std::string& GetId() const { return id_; }
    // Every tile has only texels of alpha 0.
    virtual bool IsTransparent() const;

private:
    std::vector<std::shared_ptr<Surface>> tiles_;
    std::string id_;
    Common::Point2D size_;
};

}  // namespace GameEngine2D
