#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Material.h"

namespace GameEngine2D {

// The triangles of one OBJ group ("o " object), its material and its name.
struct MeshObject {
    std::vector<Face> faces;
    std::shared_ptr<Material> material;
    std::string name;
};

}  // namespace GameEngine2D
