#pragma once

#include <limits>
#include <memory>
#include <string>

#include "GameEngine2D/Video/Data/MeshDataAnimation.h"

namespace GameEngine2D {

class IndexedVertices;

// One sphere of influence of a joint: full weight up to raiseTo, falling to
// nothing at radius.
class SkinningCircle {
public:
    virtual ~SkinningCircle() = default;

    float x = std::numeric_limits<float>::quiet_NaN();
    float y = std::numeric_limits<float>::quiet_NaN();
    float z = std::numeric_limits<float>::quiet_NaN();
    float radius = 0.0f;
    float raiseTo = 0.0f;
};

// Binds a mesh group to the skeleton of the ".skin" file next to its OBJ
// file: two bones per vertex, encoded in the vertex colour as bone index +
// weight / 10, and the vertices moved into the bones' rest frame.
class FactorySkinning {
public:
    // The skin file is the mesh path with ".skin" for its extension; it is
    // used only when it exists on disk.
    explicit FactorySkinning(const std::string& meshFile);
    virtual ~FactorySkinning() = default;

    virtual bool HasSkin() const { return !skinFile_.empty(); }
    // Writes the bone colours into the group, moves its vertices and returns
    // the joints ("Root" first). Throws Common::Error "Skinninggroup " +
    // name + " without Position".
    virtual std::shared_ptr<MeshDataAnimation> DoSkinning(IndexedVertices& vertices);

    const std::string& GetSkinFile() const { return skinFile_; }
    // The skin path for a mesh path, whether or not the file exists.
    static std::string SkinPathFor(const std::string& meshFile);

private:
    std::string skinFile_;
};

}  // namespace GameEngine2D
