#pragma once

#include <memory>
#include <string>

#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/MeshDataAnimation.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Material.h"

namespace GameEngine2D {

// One drawable mesh group: its vertex buffers, its own material, the extent
// of the box around its vertices and the origin, and an optional skeleton.
class MeshData {
public:
    // Keeps its own copy of center. Logs "MeshData Constructor mesh: " + name.
    MeshData(const std::string& name, const VboIDs& vbos, std::shared_ptr<Material> material,
             const Common::Point3D& center, std::shared_ptr<MeshDataAnimation> animation);
    // Shares the vertex buffers and the skeleton, copies the material, so a
    // node may recolour its copy alone. Throws Common::IllegalArgument
    // "source mesh is null".
    explicit MeshData(const std::shared_ptr<MeshData>& source);
    virtual ~MeshData() = default;

    virtual const Common::Point3D& GetCenter() const { return center_; }
    virtual const VboIDs& GetVboIds() const { return vbos_; }
    virtual std::shared_ptr<Material> GetMaterial() const { return material_; }
    virtual std::shared_ptr<MeshDataAnimation> GetAnimation() const { return animation_; }
    virtual const std::string& GetName() const { return name_; }

private:
    VboIDs vbos_;
    std::shared_ptr<Material> material_;
    Common::Point3D center_;
    std::shared_ptr<MeshDataAnimation> animation_;
    std::string name_;
};

}  // namespace GameEngine2D
