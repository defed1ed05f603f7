#pragma once

#include <memory>
#include <string>

namespace GameEngine2D {

class MeshData;

// The engine's built-in GLSL texts for skinned meshes. The mesh only names
// the log line; the texts are the same for every mesh.
class ShaderFactory {
public:
    virtual ~ShaderFactory() = default;

    // Two bones per vertex, decoded from the vertex colour (index + weight / 10).
    virtual std::string GetSkinningVertexShader(const std::shared_ptr<MeshData>& mesh) const;
    // The same, each bone acting about its own translation.
    virtual std::string GetSkinningVertexShaderRotated(const std::shared_ptr<MeshData>& mesh) const;
    // Textured, lit by light 0, alpha from the fog.
    virtual std::string GetLitFogFragmentShader(const std::shared_ptr<MeshData>& mesh) const;
};

}  // namespace GameEngine2D
