#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameEngine2D {

class Shader;

// A linked GLSL program with the callback that sets its uniforms each time
// the engine selects it. Clones share the program object, so only the
// shader registry deletes it (Shaders::Dispose), never a destructor.
class ProgramObject {
public:
    using UniformCallback = std::function<void()>;

    // Attaches the shaders in order and links; throws Common::Error
    // "Could not link the shaders in ProgramObject." (the program object is
    // deleted again). Null entries are skipped.
    explicit ProgramObject(const std::vector<std::shared_ptr<Shader>>& shaders);
    virtual ~ProgramObject() = default;
    ProgramObject(const ProgramObject&) = delete;
    ProgramObject& operator=(const ProgramObject&) = delete;

    // Same program object, no callback; nothing is compiled or linked.
    virtual std::shared_ptr<ProgramObject> Clone() const;
    // Throws Common::Error "ShaderProgram, Variable '" + name +
    // "' wurde nicht im Shader gefunden" when the program has no such uniform.
    virtual int GetUniformLocation(const std::string& name) const;
    virtual void SetUniformCallback(UniformCallback callback) { uniformCallback_ = std::move(callback); }
    virtual void ApplyUniforms();
    virtual uint32_t GetId() const { return id_; }

    // Deletes the program object (only the registry calls this).
    void Delete();

private:
    struct CloneTag {};
    ProgramObject(uint32_t id, CloneTag) : id_(id) {}

    uint32_t id_ = 0;
    UniformCallback uniformCallback_;
};

}  // namespace GameEngine2D
