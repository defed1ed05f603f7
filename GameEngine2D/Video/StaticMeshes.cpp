/*
 * Keeps mesh lists by id in a map and never hands out the stored pointers: Add stores a copied
 * list and Get returns a freshly copied list on each call, both through Copies.
 */
#include "GameEngine2D/Video/StaticMeshes.h"

#include "Common/Error.h"

namespace GameEngine2D {

StaticMeshes::MeshList StaticMeshes::Copies(const MeshList& meshes) {
    MeshList copies;
    copies.reserve(meshes.size());
    // Null entries stay null, so each copy keeps the length and order of the source list.
    for (const auto& mesh : meshes) copies.push_back(mesh ? std::make_shared<MeshData>(mesh) : nullptr);
    return copies;
}

void StaticMeshes::Add(const std::string& id, const MeshList& meshes) {
    // The check runs before anything is copied, so a refused id leaves the map as it was.
    if (meshes_.count(id) != 0) throw Common::Error("StaticMeshes.Add: Id (" + id + ") bereits vorhanden");
    meshes_.emplace(id, Copies(meshes));
}

std::optional<StaticMeshes::MeshList> StaticMeshes::Get(const std::string& id) const {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) return std::nullopt;
    return Copies(it->second);
}

}  // namespace GameEngine2D
