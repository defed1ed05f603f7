#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shader.h"
#include "GameEngine2D/Video/ShaderFactory.h"

namespace GameEngine2D {

class MeshData;

// The engine's registry of named GLSL programs. It alone deletes program and
// shader objects (in Dispose), because clones and nodes share their ids.
class Shaders {
public:
    Shaders();
    virtual ~Shaders() = default;
    Shaders(const Shaders&) = delete;
    Shaders& operator=(const Shaders&) = delete;

    // Deletes every program and shader object and empties the registry.
    // A second call does nothing more.
    virtual void Dispose();
    // The skinning program for a mesh, stored under name.
    virtual std::shared_ptr<ProgramObject> CreateDefaultProgram(const std::string& name,
                                                               const std::shared_ptr<MeshData>& mesh);
    // Compiles the non-empty sources and links them under name, replacing a
    // program of that name. Errors are logged as "Fehler in CreateShader: "
    // + text and raised again with the same text.
    virtual void CreateShader(const std::string& name, const std::string& vertexSource,
                              const std::string& fragmentSource);
    // Throws Common::Error "angeforderter programObject '" + name +
    // "' ist nicht vorhanden".
    virtual std::shared_ptr<ProgramObject> GetProgramObject(const std::string& name) const;

    ShaderFactory& GetFactory() { return factory_; }

private:
    std::map<std::string, std::shared_ptr<Shader>> shaders_;
    std::map<std::string, std::shared_ptr<ProgramObject>> programs_;
    // Programs replaced under their name: nodes may still draw with them,
    // so they live until Dispose.
    std::vector<std::shared_ptr<ProgramObject>> replaced_;
    ShaderFactory factory_;
};

}  // namespace GameEngine2D
