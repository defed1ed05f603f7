#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameEngine2D/Video/Data/MeshData.h"

namespace GameEngine2D {

// The mesh groups of every OBJ file loaded, so that further nodes share the
// vertex buffers. Every hand-out is a list of copies with their own materials.
class StaticMeshes {
public:
    using MeshList = std::vector<std::shared_ptr<MeshData>>;

    StaticMeshes() = default;
    virtual ~StaticMeshes() = default;

    // Stores copies; throws Common::Error "StaticMeshes.Add: Id (" + id +
    // ") bereits vorhanden" for an id already present.
    virtual void Add(const std::string& id, const MeshList& meshes);
    // Fresh copies of the stored list, or nothing.
    virtual std::optional<MeshList> Get(const std::string& id) const;

private:
    static MeshList Copies(const MeshList& meshes);

    std::map<std::string, MeshList> meshes_;
};

}  // namespace GameEngine2D
