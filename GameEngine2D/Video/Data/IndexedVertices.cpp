/*
 * Holds a mesh object's vertex, texture-coordinate and normal lists, plus faces whose corners
 * index into them, and turns them into GPU buffers. CreateVbos recomputes normals when any corner
 * lacks one and flattens each list into one entry per face corner with the Get…Array methods,
 * which range-check every index. Only after that does it ask the video factory to upload the
 * arrays. CheckIndices validates corner indices against the lists and reports them with
 * file-relative numbers. Render and Release do nothing here.
 */
#include "GameEngine2D/Video/Data/IndexedVertices.h"

#include <cmath>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;

namespace {

std::string IntText(int64_t value) { return Helper::IntToString(value, 0); }

// The entry of a corner index; indices come from files, so they are checked.
const Float3& At(const std::vector<Float3>& list, int index, const char* what) {
    // A negative index, or one at or past the list size, throws Common::Error naming the index,
    // the list size and which list it was.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        throw Common::Error("Index " + IntText(index) + " ungültig für " + IntText(static_cast<int64_t>(list.size())) +
                            " " + what);
    }
    return list[static_cast<size_t>(index)];
}

void CheckCorner(int index, size_t count, int offset, const char* what, bool required, const std::string& group) {
    // -1 marks an absent texture coordinate or normal and is accepted only when the list is
    // optional; for the vertex list it is reported as "(leer)".
    if (index == -1 && !required) return;
    if (index < 0 || static_cast<size_t>(index) >= count) {
        // File numbers count from 1 over the whole file.
        const std::string number = index == -1 ? std::string("(leer)") : IntText(int64_t{index} + offset + 1);
        // For example, index 4 in a group whose list follows 10 earlier entries is reported as 15.
        throw Common::Error("Ungültiger Index " + number + " für " + what + " in Objekt '" + group + "'");
    }
}

}  // namespace

IndexedVertices::IndexedVertices(std::vector<Float3> vertices, std::vector<Float3> texCoords,
                                 std::vector<Float3> normals, MeshObject object)
    : vertices_(std::move(vertices)),
      normals_(std::move(normals)),
      texCoords_(std::move(texCoords)),
      object_(std::move(object)) {
    MyLog::Info("Creating IndexedVertices");
    MyLog::Info("Created IndexedVertices: " + IntText(static_cast<int64_t>(object_.faces.size())) +
                " faces, Material: " + (object_.material ? object_.material->GetName() : std::string()));
}

void IndexedVertices::Render(Engine&) {}

void IndexedVertices::Release(Engine&) {}

void IndexedVertices::CalcCenter() {
    // Minimum and maximum start at 0, so the origin always lies inside the box; vertices spanning
    // x from 2 to 5 give an x extent of 5, not 3.
    float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
    float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
    for (const Float3& v : vertices_) {
        if (v.x < minX) minX = v.x;
        if (v.x > maxX) maxX = v.x;
        if (v.y < minY) minY = v.y;
        if (v.y > maxY) maxY = v.y;
        if (v.z < minZ) minZ = v.z;
        if (v.z > maxZ) maxZ = v.z;
    }
    extent_ = Common::Point3D(maxX - minX, maxY - minY, maxZ - minZ);
}

Float3 IndexedVertices::GetVertex(int index) const { return At(vertices_, index, "Vertices"); }

void IndexedVertices::SetVertex(int index, const Float3& vertex) {
    // This call is only a range check, so an out-of-range index throws before anything is written.
    At(vertices_, index, "Vertices");
    vertices_[static_cast<size_t>(index)] = vertex;
}

void IndexedVertices::ClearNormals() {
    // Every corner's normal index is reset to -1, so none of them points into the emptied list.
    normals_.clear();
    for (Face& face : object_.faces) {
        for (Index& corner : face.indices) corner.normal = -1;
    }
}

void IndexedVertices::CalcNormals() {
    ClearNormals();
    for (Face& face : object_.faces) {
        // Faces with fewer than three corners get no normal and keep the -1 set by ClearNormals.
        if (face.indices.size() < 3) continue;
        const Float3& a = At(vertices_, face.indices[0].vertex, "Vertices");
        const Float3& b = At(vertices_, face.indices[1].vertex, "Vertices");
        const Float3& c = At(vertices_, face.indices[2].vertex, "Vertices");
        const Float3 u = a.Subtract(b);
        const Float3 v = b.Subtract(c);
        // Cross product of a−b and b−c, giving one normal per face from its first three corners.
        Float3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        const float length = n.Length();
        if (length == 0.0f || !std::isfinite(length)) {
            // A degenerate triangle has no direction of its own.
            n = Float3(0.0f, 0.0f, 0.0f);
        } else {
            const float scale = 1.0f / length;
            n = Float3(n.x * scale, n.y * scale, n.z * scale);
        }
        const float normalised = n.Length();
        // Rounding can leave a normalised length slightly off 1. Such cases, and zero normals, are
        // only logged.
        if (normalised != 1.0f) MyLog::Info("result.Length: " + Helper::FloatToString(normalised, 7));
        const int position = static_cast<int>(normals_.size());
        normals_.push_back(n);
        // Only the first three corners get the new index. Further corners of a polygon keep -1 and
        // later come out as zero vectors in GetNormalArray.
        for (size_t i = 0; i < 3; ++i) face.indices[i].normal = position;
    }
    MyLog::Info("Calced " + IntText(static_cast<int64_t>(normals_.size())) + " normals");
}

std::vector<Float3> IndexedVertices::GetColorArray() const {
    std::vector<Float3> result;
    for (const Face& face : object_.faces) {
        // Colours are looked up by each corner's vertex index, so there is one colour per vertex.
        for (const Index& corner : face.indices) result.push_back(At(colors_, corner.vertex, "Colors"));
    }
    return result;
}

std::vector<Float3> IndexedVertices::GetVertexArray() const {
    std::vector<Float3> result;
    for (const Face& face : object_.faces) {
        for (const Index& corner : face.indices) result.push_back(At(vertices_, corner.vertex, "Vertices"));
    }
    return result;
}

std::vector<Float3> IndexedVertices::GetNormalArray() const {
    std::vector<Float3> result;
    for (const Face& face : object_.faces) {
        for (const Index& corner : face.indices) {
            // A corner without a normal yields a zero vector rather than an error.
            result.push_back(corner.normal == -1 ? Float3(0.0f, 0.0f, 0.0f) : At(normals_, corner.normal, "Normals"));
        }
    }
    return result;
}

std::vector<Float3> IndexedVertices::GetTexCoordArray() const {
    std::vector<Float3> result;
    for (const Face& face : object_.faces) {
        for (const Index& corner : face.indices) {
            result.push_back(corner.texCoord == -1 ? Float3(0.0f, 0.0f, 0.0f)
                                                   : At(texCoords_, corner.texCoord, "TexCoords"));
        }
    }
    return result;
}

VboIDs IndexedVertices::CreateVbos(Engine& engine) {
    bool missingNormal = false;
    int corners = 0;
    for (const Face& face : object_.faces) {
        for (const Index& corner : face.indices) {
            // A single corner without a normal is enough to replace all normals, including ones
            // passed to the constructor, with computed face normals.
            missingNormal = missingNormal || corner.normal == -1;
            ++corners;
        }
    }
    if (missingNormal) CalcNormals();

    // Every array is built (and checked) before anything is uploaded.
    const std::vector<Float3> vertexArray = GetVertexArray();
    const std::vector<Float3> normalArray = GetNormalArray();
    // Texture coordinates and colours are optional; an empty list gives no array and a buffer id
    // of 0.
    const std::vector<Float3> texCoordArray = texCoords_.empty() ? std::vector<Float3>() : GetTexCoordArray();
    const std::vector<Float3> colorArray = colors_.empty() ? std::vector<Float3>() : GetColorArray();

    Factory* factory = engine.GetFactory();
    if (!factory) throw Common::Error("factory is null");
    const uint32_t vertexVbo = factory->CreateVertexVbo(vertexArray);
    const uint32_t normalVbo = factory->CreateNormalVbo(normalArray);
    const uint32_t texCoordVbo = texCoords_.empty() ? 0u : factory->CreateTexCoordVbo(texCoordArray);
    const uint32_t colorVbo = colors_.empty() ? 0u : factory->CreateColorVbo(colorArray);
    // corners is the number of face corners, which matches the entry count of each uploaded array.
    return VboIDs(corners, vertexVbo, normalVbo, texCoordVbo, colorVbo);
}

void IndexedVertices::CheckIndices(int vertexOffset, int texCoordOffset, int normalOffset) const {
    for (const Face& face : object_.faces) {
        for (const Index& corner : face.indices) {
            CheckCorner(corner.vertex, vertices_.size(), vertexOffset, "Vertex", true, object_.name);
            CheckCorner(corner.texCoord, texCoords_.size(), texCoordOffset, "Texturkoordinate", false, object_.name);
            CheckCorner(corner.normal, normals_.size(), normalOffset, "Normale", false, object_.name);
        }
    }
}

}  // namespace GameEngine2D
