#pragma once

#include <cstdint>
#include <string>

namespace GameEngine2D {

// Kinds of shader objects; the numbers are what callers pass.
enum class ShaderType : int {
    Vertex = 0,
    Fragment = 1,
};

// One compiled GLSL stage (ARB shader objects). The object is released by
// Delete, never by the destructor: the GL context may be gone by then.
class Shader {
public:
    // Compiles source; throws Common::Error "Unknown Shadertype " + n or
    // "Could not compile shader '" + source + "'." (the object is deleted).
    Shader(const std::string& source, ShaderType type);
    virtual ~Shader() = default;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    virtual uint32_t GetId() const { return id_; }
    const std::string& GetSource() const { return source_; }
    // Deletes the shader object once; a shader attached to a linked program
    // lives on until the program is deleted.
    void Delete();

    // The info log of a shader or program object; empty when there is none.
    static std::string InfoLog(uint32_t object);

private:
    uint32_t id_ = 0;
    std::string source_;
};

}  // namespace GameEngine2D
