#pragma once

#include <memory>

#include "Common/Point3D.h"

namespace GameEngine2D {

// What a physics mass moves: anything with a position it may read and write.
class IMoveable {
public:
    IMoveable() = default;
    // A copy is a target of its own and gets a handle of its own.
    IMoveable(const IMoveable&) {}
    IMoveable& operator=(const IMoveable&) { return *this; }
    virtual ~IMoveable() {
        if (handle_) *handle_ = nullptr;
    }

    virtual Common::Point3D Position() const = 0;
    virtual void SetPosition(const Common::Point3D& position) = 0;

    // A weak reference for those that move this object without owning it
    // (masses): it reads null once this object is destroyed. Every call
    // returns the same handle.
    std::shared_ptr<IMoveable* const> Handle() {
        if (!handle_) handle_ = std::make_shared<IMoveable*>(this);
        return handle_;
    }

private:
    std::shared_ptr<IMoveable*> handle_;
};

}  // namespace GameEngine2D
