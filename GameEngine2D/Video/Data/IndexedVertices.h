#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/IVertices.h"
#include "GameEngine2D/Video/Data/MeshObject.h"
#include "GameEngine2D/Video/Data/_common.h"

namespace GameEngine2D {

// One OBJ group: its own vertex, normal, texture-coordinate and (after
// skinning) colour lists, and triangles indexing into them. It is drawn
// through its vertex buffers, so Render and Release do nothing.
class IndexedVertices : public IVertices {
public:
    IndexedVertices(std::vector<Float3> vertices, std::vector<Float3> texCoords, std::vector<Float3> normals,
                    MeshObject object);

    void Render(Engine& engine) override;
    void Release(Engine& engine) override;
    // The value of the last CalcCenter, (0, 0, 0) before.
    Common::Point3D GetCenter() const override { return extent_; }
    // The size of the box that holds every vertex and the origin.
    virtual void CalcCenter();

    virtual const std::vector<Float3>& GetVertices() const { return vertices_; }
    // Both throw Common::Error for an index outside the list.
    virtual Float3 GetVertex(int index) const;
    virtual void SetVertex(int index, const Float3& vertex);
    virtual MeshObject& GetObject() { return object_; }
    virtual const MeshObject& GetObject() const { return object_; }
    virtual const std::vector<Float3>& GetTexCoords() const { return texCoords_; }
    virtual const std::vector<Float3>& GetColors() const { return colors_; }
    virtual void SetColors(std::vector<Float3> colors) { colors_ = std::move(colors); }
    virtual const std::vector<Float3>& GetNormals() const { return normals_; }

    // No normals, and no corner refers to one.
    virtual void ClearNormals();
    // One flat normal per triangle; a degenerate triangle gets (0, 0, 0).
    virtual void CalcNormals();

    // One entry per face corner, faces and corners in order. Indices are
    // checked (Common::Error); a corner without a texture coordinate or
    // normal gets (0, 0, 0).
    virtual std::vector<Float3> GetColorArray() const;
    virtual std::vector<Float3> GetVertexArray() const;
    virtual std::vector<Float3> GetNormalArray() const;
    virtual std::vector<Float3> GetTexCoordArray() const;

    // Uploads the group through the engine's factory; a group with corners
    // lacking normals gets flat normals first.
    virtual VboIDs CreateVbos(Engine& engine);

    // Throws Common::Error when a corner refers outside the group's lists
    // or has no vertex. Offsets turn local indices back into file numbers.
    void CheckIndices(int vertexOffset, int texCoordOffset, int normalOffset) const;

private:
    std::vector<Float3> vertices_;
    std::vector<Float3> normals_;
    std::vector<Float3> texCoords_;
    std::vector<Float3> colors_;
    MeshObject object_;
    Common::Point3D extent_{0.0f, 0.0f, 0.0f};
};

}  // namespace GameEngine2D
