/*
 * Stores linked programs by name and frees GL objects only in Dispose. CreateShader compiles the
 * given stages, links them and files the program under its name. A program it replaces moves to
 * replaced_, so nodes still holding it keep a live id. CreateDefaultProgram feeds this the
 * factory's skinning texts.
 */
#include "GameEngine2D/Video/Shaders.h"

#include <exception>

#include "Common/Error.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

using Common::MyLog;

Shaders::Shaders() = default;

void Shaders::Dispose() {
    // Holders of these same shared pointers see id 0 afterwards; clones keep their copied id.
    for (auto& entry : programs_) {
        if (entry.second) entry.second->Delete();
    }
    for (auto& program : replaced_) {
        if (program) program->Delete();
    }
    for (auto& entry : shaders_) {
        if (entry.second) entry.second->Delete();
    }
    programs_.clear();
    replaced_.clear();
    shaders_.clear();
}

std::shared_ptr<ProgramObject> Shaders::CreateDefaultProgram(const std::string& name,
                                                             const std::shared_ptr<MeshData>& mesh) {
    // Both sources come from the factory, so the default program has a vertex and a fragment
    // stage.
    CreateShader(name, factory_.GetSkinningVertexShader(mesh), factory_.GetLitFogFragmentShader(mesh));
    return GetProgramObject(name);
}

void Shaders::CreateShader(const std::string& name, const std::string& vertexSource,
                           const std::string& fragmentSource) {
    // made collects each compiled stage so the catch can free the ones already compiled when a
    // later step throws.
    std::vector<std::shared_ptr<Shader>> made;
    try {
        if (!vertexSource.empty()) made.push_back(std::make_shared<Shader>(vertexSource, ShaderType::Vertex));
        if (!fragmentSource.empty()) {
            made.push_back(std::make_shared<Shader>(fragmentSource, ShaderType::Fragment));
        }
        // A link failure throws here; ProgramObject has already freed its own object.
        auto program = std::make_shared<ProgramObject>(made);
        auto existing = programs_.find(name);
        // Creating "x" twice leaves one entry in programs_ and the first program in replaced_.
        if (existing != programs_.end()) {
            replaced_.push_back(existing->second);
            existing->second = program;
        } else {
            programs_.emplace(name, program);
        }
    } catch (const std::exception& e) {
        // Anything derived from std::exception is raised again as a new Common::Error carrying the
        // same what() text.
        for (auto& shader : made) shader->Delete();
        const std::string text = e.what();
        MyLog::Info("Fehler in CreateShader: " + text);
        throw Common::Error(text);
    }
    // Attached shaders stay alive inside the linked program until it goes.
    for (auto& shader : made) shader->Delete();
}

std::shared_ptr<ProgramObject> Shaders::GetProgramObject(const std::string& name) const {
    // A lookup never adds an entry; an unknown name throws instead of returning null.
    auto it = programs_.find(name);
    if (it == programs_.end()) {
        throw Common::Error("angeforderter programObject '" + name + "' ist nicht vorhanden");
    }
    return it->second;
}

}  // namespace GameEngine2D
