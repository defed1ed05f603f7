/*
 * Skins one mesh on the processor. EndUpdate first lets the bone tree compute its matrices under
 * an identity transform, then moves each triangle corner by its bone's matrix and sends the faces
 * to the renderer one at a time. Draw does nothing, so all drawing happens after the child bones
 * have been updated.
 */
#include "GameEngine2D/Scene/DynamicMeshNode.h"

#include <vector>

#include "Common/Error.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

namespace {

Float3 Transform(const Matrix& m, const Float3& p) {
    return Float3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                  m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Bounds-checked read: index 7 into five entries throws "vertex 7 outside 0..4".
Float3 At(const std::vector<Float3>& list, int index, const char* what) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        throw Common::Error(std::string(what) + " " + std::to_string(index) + " outside 0.." +
                            std::to_string(static_cast<long>(list.size()) - 1));
    }
    return list[static_cast<size_t>(index)];
}

}  // namespace

DynamicMeshNode::DynamicMeshNode(const std::string& name, const Common::Point3D& position,
                                 std::shared_ptr<IndexedVertices> vertices)
    : BoneNode(name, position, nullptr), vertices_(std::move(vertices)) {
    if (!vertices_) throw Common::IllegalArgument("vertices is null");
}

void DynamicMeshNode::Dispose(GameEngine& engine) {
    allBones_.clear();
    BoneNode::Dispose(engine);
    vertices_->Release(*engine.Video());
}

void DynamicMeshNode::EndUpdate(GameEngine& engine) {
    Engine* renderer = engine.Video();
    // Identity is pushed so bone matrices are computed without this node's own transform.
    renderer->PushIdentity();
    UpdateMatrices(engine);
    renderer->PopMatrix();

    const auto material = vertices_->GetObject().material;
    renderer->BindMaterial(material);
    bool hasNormals = true;
    bool hasTexCoords = true;
    const auto& positions = vertices_->GetVertices();
    const auto& normals = vertices_->GetNormals();
    const auto& texCoords = vertices_->GetTexCoords();
    std::vector<Float3> p(3), n(3), t(3);
    // Only the first three corners of each face are read, so a face with more corners is drawn as
    // its first triangle.
    for (const Face& face : vertices_->GetObject().faces) {
        if (face.indices.size() < 3) throw Common::Error("face with fewer than three corners");
        for (size_t c = 0; c < 3; ++c) {
            const Index& corner = face.indices[c];
            p[c] = At(positions, corner.vertex, "vertex");
            // The flags are declared outside the face loop. Once any corner lacks a normal, this
            // face and every later one are drawn without normals, and texture coordinates behave
            // the same way.
            if (corner.normal < 0) {
                hasNormals = false;
            } else if (hasNormals) {
                n[c] = At(normals, corner.normal, "normal");
            }
            if (corner.texCoord < 0) {
                hasTexCoords = false;
            } else if (hasTexCoords) {
                t[c] = At(texCoords, corner.texCoord, "texture coordinate");
            }
            // The bone number is kept as a 16-bit value; all ones means none.
            const int bone = static_cast<int16_t>(corner.unused);
            if (bone >= 0) {
                if (static_cast<size_t>(bone) >= allBones_.size()) {
                    throw Common::Error("bone " + std::to_string(bone) + " is not a bone of " + Name());
                }
                Matrix m;
                allBones_[static_cast<size_t>(bone)]->GetMatrix(m);
                // Only positions are moved by the bone; normals are passed through unchanged.
                p[c] = Transform(m, p[c]);
            }
        }
        renderer->DrawFace(p, hasTexCoords ? t : std::vector<Float3>{}, hasNormals ? n : std::vector<Float3>{});
    }
    renderer->UnbindMaterial(material);
    Node::EndUpdate(engine);
}

}  // namespace GameEngine2D
