/*
 * Creates and links a program object from compiled shader stages, writes the driver's info logs to
 * the log, and looks up uniforms by name. Clones wrap the same id without relinking. Delete zeroes
 * id_, so a later call on the same object does nothing.
 */
#include "GameEngine2D/Video/ProgramObject.h"

#include <GL/glew.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Shader.h"

namespace GameEngine2D {

using Common::MyLog;

ProgramObject::ProgramObject(const std::vector<std::shared_ptr<Shader>>& shaders) {
    MyLog::Info("Create new ProgramObject, Shader.Count: " +
                Common::Helper::IntToString(static_cast<int64_t>(shaders.size()), 0));
    // id_ is set before any attach, so the Delete on link failure frees exactly this object.
    id_ = glCreateProgramObjectARB();
    for (const auto& shader : shaders) {
        if (shader) glAttachObjectARB(id_, shader->GetId());
    }
    glLinkProgramARB(id_);
    GLint status = 0;
    glGetObjectParameterivARB(id_, GL_OBJECT_LINK_STATUS_ARB, &status);
    // The info log is written before the object is freed, so the reason for the failure is not
    // lost.
    if (status == 0) {
        MyLog::Info(Shader::InfoLog(id_));
        // A failed program is never handed out, so nobody else could free it.
        Delete();
        throw Common::Error("Could not link the shaders in ProgramObject.");
    }
    // The validation result is not checked; only its log is written.
    glValidateProgramARB(id_);
    MyLog::Info(Shader::InfoLog(id_));
    MyLog::Info("Linking successful.");
}

std::shared_ptr<ProgramObject> ProgramObject::Clone() const {
    return std::shared_ptr<ProgramObject>(new ProgramObject(id_, CloneTag{}));
}

int ProgramObject::GetUniformLocation(const std::string& name) const {
    const GLint location = glGetUniformLocationARB(id_, name.c_str());
    // GL returns -1 for a name the linked program has no active uniform for, including one the
    // linker dropped as unused.
    if (location == -1) {
        throw Common::Error("ShaderProgram, Variable '" + name + "' wurde nicht im Shader gefunden");
    }
    return location;
}

void ProgramObject::ApplyUniforms() {
    if (uniformCallback_) uniformCallback_();
}

void ProgramObject::Delete() {
    // Zero means never created or already deleted.
    if (id_ == 0) return;
    glDeleteObjectARB(id_);
    id_ = 0;
}

}  // namespace GameEngine2D
