#pragma once

#include <memory>
#include <vector>

#include "Common/Color.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/IVertices.h"
#include "GameEngine2D/Video/Data/Vertex.h"

namespace GameEngine2D {

// A fixed number of vertex slots, sent in index order; empty slots are
// skipped.
class SingleVertices : public IVertices {
public:
    // Throws Common::IllegalArgument for a negative count.
    explicit SingleVertices(int count);

    // Drops every slot: the list is empty afterwards.
    void Release(Engine& engine) override;
    // The size of the box that holds every vertex and the origin.
    Common::Point3D GetCenter() const override;
    // Both replace slot index and return this list; an index outside the
    // slots throws Common::IllegalArgument.
    virtual SingleVertices& SetVertex(int index, const Common::Point3D& position);
    virtual SingleVertices& SetColoredVertex(int index, const Common::Point3D& position, Common::Color color);
    // Null for an empty slot; throws Common::IllegalArgument outside the slots.
    virtual std::shared_ptr<Vertex> GetVertex(int index) const;
    virtual int GetCount() const { return static_cast<int>(vertices_.size()); }
    void Render(Engine& engine) override;

private:
    size_t Slot(int index) const;

    std::vector<std::shared_ptr<Vertex>> vertices_;
};

}  // namespace GameEngine2D
