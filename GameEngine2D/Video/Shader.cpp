/*
 * Compiles one GLSL stage through ARB shader objects, logs the compiler's output whether or not it
 * succeeds, and frees the object itself when compilation fails. InfoLog also serves ProgramObject
 * for link logs.
 */
#include "GameEngine2D/Video/Shader.h"

#include <GL/glew.h>

#include <vector>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

using Common::MyLog;

std::string Shader::InfoLog(uint32_t object) {
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0) return std::string();
    // The buffer is one longer than the reported length and starts zeroed, so it stays terminated
    // whatever the driver writes.
    std::vector<GLcharARB> text(static_cast<size_t>(length) + 1u, '\0');
    GLsizei written = 0;
    glGetInfoLogARB(object, length, &written, text.data());
    // written is clamped to 0..length, so an odd count from the driver cannot read past the
    // buffer; length 12 and written 11 give 11 characters.
    if (written < 0) written = 0;
    if (written > length) written = length;
    return std::string(text.data(), static_cast<size_t>(written));
}

Shader::Shader(const std::string& source, ShaderType type) : source_(source) {
    MyLog::Info("Create Shader");
    GLenum kind = 0;
    // A value outside 0 and 1, such as ShaderType(2), throws before any GL object exists, so
    // nothing needs deleting.
    switch (static_cast<int>(type)) {
        case 0: kind = GL_VERTEX_SHADER_ARB; break;
        case 1: kind = GL_FRAGMENT_SHADER_ARB; break;
        default:
            throw Common::Error("Unknown Shadertype " + Common::Helper::IntToString(static_cast<int>(type), 0));
    }
    id_ = glCreateShaderObjectARB(kind);
    const GLcharARB* text = source_.c_str();
    // One string and null lengths: GL reads the source up to its terminating zero.
    glShaderSourceARB(id_, 1, &text, nullptr);
    glCompileShaderARB(id_);
    GLint status = 0;
    glGetObjectParameterivARB(id_, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    // The log is read before the status check, so warnings from a successful compile are logged
    // too.
    const std::string log = InfoLog(id_);
    MyLog::Info(log);
    if (status == 0) {
        // A failed stage is never handed out, so nobody else could free it.
        Delete();
        throw Common::Error("Could not compile shader '" + source_ + "'.");
    }
    MyLog::Info("Created Shader ok");
}

void Shader::Delete() {
    if (id_ == 0) return;
    glDeleteObjectARB(id_);
    id_ = 0;
}

}  // namespace GameEngine2D
