/*
 * Holds a fixed count of vertex slots, each null until SetVertex or SetColoredVertex fills it.
 * Slot checks the index for both setters and GetVertex. Render sends the filled slots through the
 * engine in index order, and Release empties the list.
 */
#include "GameEngine2D/Video/Data/SingleVertices.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/Video/Data/ColoredVertex.h"

namespace GameEngine2D {

SingleVertices::SingleVertices(int count) {
    if (count < 0) throw Common::IllegalArgument("invalid vertex count: " + Common::Helper::IntToString(count, 0));
    vertices_.resize(static_cast<size_t>(count));
}

// Example: with 4 slots, 0 to 3 are valid, while 4 or -1 throws, e.g. "invalid vertex index: 4".
size_t SingleVertices::Slot(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= vertices_.size()) {
        throw Common::IllegalArgument("invalid vertex index: " + Common::Helper::IntToString(index, 0));
    }
    return static_cast<size_t>(index);
}

// After this GetCount is 0 and every index throws.
void SingleVertices::Release(Engine&) { vertices_.clear(); }

// Starting every bound at 0 keeps the origin in the box: vertices (2, 1, 0) and (5, -3, 0) give
// (5, 4, 0). With no filled slot the result is (0, 0, 0).
Common::Point3D SingleVertices::GetCenter() const {
    float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
    float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
    for (const auto& vertex : vertices_) {
        if (!vertex) continue;
        const Common::Point3D& p = vertex->GetPosition();
        if (p.X() < minX) minX = p.X();
        if (p.X() > maxX) maxX = p.X();
        if (p.Y() < minY) minY = p.Y();
        if (p.Y() > maxY) maxY = p.Y();
        if (p.Z() < minZ) minZ = p.Z();
        if (p.Z() > maxZ) maxZ = p.Z();
    }
    return Common::Point3D(maxX - minX, maxY - minY, maxZ - minZ);
}

SingleVertices& SingleVertices::SetVertex(int index, const Common::Point3D& position) {
    vertices_[Slot(index)] = std::make_shared<Vertex>(position);
    return *this;
}

SingleVertices& SingleVertices::SetColoredVertex(int index, const Common::Point3D& position, Common::Color color) {
    vertices_[Slot(index)] = std::make_shared<ColoredVertex>(position, color);
    return *this;
}

std::shared_ptr<Vertex> SingleVertices::GetVertex(int index) const { return vertices_[Slot(index)]; }

void SingleVertices::Render(Engine& engine) {
    for (const auto& vertex : vertices_) {
        if (vertex) vertex->Render(engine);
    }
}

}  // namespace GameEngine2D
