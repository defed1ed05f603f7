#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine2D/Scene/Common/MatrixValues.h"
#include "GameEngine2D/Scene/Node.h"
#include "GameEngine2D/Video/Data/_common.h"

namespace GameEngine2D {

class MeshData;
class ProgramObject;
class Shaders;

// A jointed mesh deformed by the skinning program, one matrix per joint.
class MovableMeshNode : public Node {
public:
    // Logs "new Node: " + name. Builds the skinning program under name.
    // Throws Common::IllegalArgument "mesh is null" and "shaders is null".
    MovableMeshNode(const std::string& name, const Common::Point3D& position, std::shared_ptr<MeshData> mesh,
                    Shaders* shaders);

    void Dispose(GameEngine&) override {}
    void Draw(GameEngine& engine) override;

    virtual void SetLightPosition(const Common::Point3D& p) { lightPosition_ = Float3(p.X(), p.Y(), p.Z()); }
    virtual void SetJointValues(std::vector<std::any> values) { jointValues_ = std::move(values); }
    virtual void SetShader(std::shared_ptr<ProgramObject> shader) { shader_ = std::move(shader); }
    virtual std::shared_ptr<ProgramObject> Shader() const { return shader_; }
    // Throws Common::IllegalArgument for an index outside the joints.
    virtual MatrixValues& Joint(int index);
    virtual std::shared_ptr<MeshData> Mesh() const { return mesh_; }

    int JointCount() const { return jointCount_; }
    const std::vector<Matrix>& Matrices() const { return matrices_; }

private:
    std::shared_ptr<MeshData> mesh_;
    std::shared_ptr<ProgramObject> shader_;
    int bonesLocation_ = -1;
    int lightPositionLocation_ = -1;
    std::vector<std::any> jointValues_;
    Float3 lightPosition_;
    std::vector<std::unique_ptr<MatrixValues>> jointMatrices_;
    std::vector<Matrix> matrices_;
    int jointCount_ = 0;
};

}  // namespace GameEngine2D
