#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Video/Surfaces.h"

namespace GameEngine2D {

// Positions, normals, texture coordinates (u, v, unused) and vertex colours.
struct Float3 {
    float x = std::numeric_limits<float>::quiet_NaN();
    float y = std::numeric_limits<float>::quiet_NaN();
    float z = std::numeric_limits<float>::quiet_NaN();

    Float3() = default;
    Float3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    Float3 Subtract(const Float3& other) const { return Float3(x - other.x, y - other.y, z - other.z); }
    float Length() const;
    // x|y|z, seven decimals each.
    std::string ToString() const;
};
static_assert(sizeof(Float3) == 12, "Float3 is uploaded as three packed floats");

// 16 floats in OpenGL's element order (as glGetFloatv returns them).
struct Matrix {
    std::array<float, 16> m;

    Matrix() { m.fill(std::numeric_limits<float>::quiet_NaN()); }

    float& operator[](size_t i) { return m[i]; }
    float operator[](size_t i) const { return m[i]; }
    const float* Data() const { return m.data(); }

    Matrix CopyTo() const { return *this; }
    // r[i*4 + j] = sum over k of this[i*4 + k] * other[k*4 + j].
    Matrix Multiply(const Matrix& other) const;
};
static_assert(sizeof(Matrix) == 64, "Matrix is uploaded as 16 packed floats");

// One step of a chain for Engine::ComputeModelMatrix.
class RotTrans {
public:
    RotTrans(std::optional<Common::Point3D> rotation, std::optional<Common::Point3D> translation)
        : rotation_(std::move(rotation)), translation_(std::move(translation)) {}
    virtual ~RotTrans() = default;

    virtual const std::optional<Common::Point3D>& GetRotation() const { return rotation_; }
    virtual const std::optional<Common::Point3D>& GetTranslation() const { return translation_; }

private:
    std::optional<Common::Point3D> rotation_;  // degrees about x, y, z
    std::optional<Common::Point3D> translation_;
};

// The colours of a material or a light.
class LightColors {
public:
    virtual ~LightColors() = default;

    void CopyFrom(const LightColors& other) {
        ambient = other.ambient;
        diffuse = other.diffuse;
        specular = other.specular;
    }

    Common::Color ambient{0, 0, 0, 255};
    Common::Color diffuse{0, 0, 0, 255};
    Common::Color specular{0, 0, 0, 255};
};

// Primitive kinds of shapes and vertex buffers.
enum class BasicShapeType : int {
    Points = 1,
    Lines = 2,
    LineStrip = 3,
    LineLoop = 4,
    Triangles = 5,
    TriangleStrip = 6,
    TriangleFan = 7,
    Quads = 8,
    QuadStrip = 9,
    Polygon = 10,
};

// A frame buffer with its depth buffer and colour textures (attachment i is
// tile i).
class FboIDs {
public:
    // Throws Common::Error "FboIDs, surfaces is null".
    FboIDs(uint32_t fboId, uint32_t depthRenderbufferId, std::shared_ptr<Surfaces> colorTextures);
    virtual ~FboIDs() = default;

    const uint32_t fboId;
    const uint32_t depthRenderbufferId;
    const std::shared_ptr<Surfaces> colorTextures;
};

// Vertex buffers of one mesh group; 0 means absent.
struct VboIDs {
    VboIDs(int vertexCount_, uint32_t vertexVbo_, uint32_t normalVbo_, uint32_t texCoordVbo_, uint32_t colorVbo_)
        : vertexVbo(vertexVbo_),
          normalVbo(normalVbo_),
          texCoordVbo(texCoordVbo_),
          colorVbo(colorVbo_),
          vertexCount(vertexCount_) {}

    uint32_t vertexVbo;
    uint32_t normalVbo;
    uint32_t texCoordVbo;
    uint32_t colorVbo;
    int vertexCount;
};

// One face corner: indices into the group's own lists, -1 when absent.
struct Index {
    int vertex = -1;
    int texCoord = -1;
    int normal = -1;
    uint16_t unused = 0xFFFF;
};

// The corners of one triangle.
struct Face {
    std::vector<Index> indices;
};

}  // namespace GameEngine2D
