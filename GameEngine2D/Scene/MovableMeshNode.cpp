/*
 * Draws a jointed mesh with a skinning shader program. The constructor creates the program, looks
 * up its bones and lightPosition uniforms, and makes one MatrixValues per animation joint. Draw
 * recomputes every joint matrix in index order, uploads them as the bones uniform and draws the
 * mesh's vertex buffers as triangles.
 */
#include "GameEngine2D/Scene/MovableMeshNode.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"

namespace GameEngine2D {

namespace {

const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

}  // namespace

MovableMeshNode::MovableMeshNode(const std::string& name, const Common::Point3D& position,
                                 std::shared_ptr<MeshData> mesh, Shaders* shaders)
    : Node(Logged(name), position, Common::Point3D(0, 0, 0)), mesh_(std::move(mesh)) {
    if (!mesh_) throw Common::IllegalArgument("mesh is null");
    if (!shaders) throw Common::IllegalArgument("shaders is null");
    shader_ = shaders->CreateDefaultProgram(name, mesh_);
    bonesLocation_ = shader_->GetUniformLocation("bones");
    lightPositionLocation_ = shader_->GetUniformLocation("lightPosition");
    const auto animation = mesh_->GetAnimation();
    // A mesh without animation gets zero joints, so Draw uploads an empty bone array.
    jointCount_ = animation ? static_cast<int>(animation->GetJoints().size()) : 0;
    Common::MyLog::Info("Joints Count asdfasdf " + std::to_string(jointCount_));
    matrices_.resize(static_cast<size_t>(jointCount_));
    for (int i = 0; i < jointCount_; ++i) {
        // No parents are set here; joints stay roots until SetParent is called through Joint().
        jointMatrices_.push_back(std::make_unique<MatrixValues>(animation->GetJoints()[static_cast<size_t>(i)]));
    }
}

MatrixValues& MovableMeshNode::Joint(int index) {
    if (index < 0 || index >= jointCount_) {
        throw Common::IllegalArgument("joint " + std::to_string(index) + " outside 0.." +
                                      std::to_string(jointCount_ - 1));
    }
    return *jointMatrices_[static_cast<size_t>(index)];
}

void MovableMeshNode::Draw(GameEngine& engine) {
    Engine* renderer = engine.Video();
    const auto material = mesh_->GetMaterial();
    renderer->BindMaterial(material);
    renderer->UseProgram(shader_);
    // The loop runs in index order, so a joint whose parent has a higher index reads the parent's
    // matrix from the previous draw.
    for (size_t i = 0; i < jointMatrices_.size(); ++i) jointMatrices_[i]->CalcMatrix(matrices_[i]);
    renderer->SetUniformMatrix4fv(bonesLocation_, matrices_);
    renderer->SetUniform3f(lightPositionLocation_, lightPosition_);
    renderer->DrawVbo(mesh_->GetVboIds(), BasicShapeType::Triangles);
    // The program and material are released in reverse order of binding.
    renderer->UseProgram(nullptr);
    renderer->UnbindMaterial(material);
}

}  // namespace GameEngine2D
