#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/StaticMeshes.h"

namespace Common {
class PackageFile;
}

namespace GameEngine2D {

class Engine;

// The factory's Wavefront reader: OBJ files into mesh groups, their MTL
// libraries into the factory's materials, groups into vertex buffers, and
// the per-file cache of the resulting meshes.
class MeshLoader {
public:
    // Where files missing on disk are looked up; may give null.
    using PackageSource = std::function<const Common::PackageFile*()>;

    // Throws Common::IllegalArgument "engine is null". The engine's factory
    // is looked up at each use, so the loader may be made with the factory.
    explicit MeshLoader(Engine* engine, PackageSource package = {});
    virtual ~MeshLoader() = default;
    MeshLoader(const MeshLoader&) = delete;
    MeshLoader& operator=(const MeshLoader&) = delete;

    // The file's groups as meshes, read and uploaded once; later calls give
    // copies sharing the vertex buffers.
    virtual std::vector<std::shared_ptr<MeshData>> GetStaticMesh(const std::string& objFile);
    // Throws Common::Error "iVerts is null" or "iVerts.Object.material is null".
    virtual std::shared_ptr<MeshData> CreateMeshData(const std::shared_ptr<IndexedVertices>& vertices,
                                                     const std::string& objFile);
    // The file's "o " groups in file order with group-local indices. Every
    // failure raises "Fehler beim erstellen von " + objFile + "\n" + reason.
    virtual std::vector<std::shared_ptr<IndexedVertices>> CreateVerts(const std::string& objFile);
    // Up to three numbers separated by blanks or tabs; missing ones are NaN.
    // Throws Common::Error for text that is not a number.
    static Float3 ParseFloat3(std::string_view text);
    // Reads an MTL library into the factory's materials, named objName + "."
    // + material name. Failures raise "Fehler in Materialdatei: " + mtlPath
    // + "\n" + reason.
    virtual void LoadMtl(const std::string& objName, const std::string& mtlPath);

    StaticMeshes& GetStaticMeshes() { return staticMeshes_; }

private:
    std::vector<std::string> ReadLines(const std::string& path) const;

    Engine* engine_;
    PackageSource package_;
    StaticMeshes staticMeshes_;
};

}  // namespace GameEngine2D
