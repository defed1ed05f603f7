#pragma once

#include "Common/Point3D.h"

namespace GameEngine2D {

// What a physics mass moves: anything with a position it may read and write.
class IMoveable {
public:
    virtual ~IMoveable() = default;
    virtual Common::Point3D Position() const = 0;
    virtual void SetPosition(const Common::Point3D& position) = 0;
};

}  // namespace GameEngine2D
