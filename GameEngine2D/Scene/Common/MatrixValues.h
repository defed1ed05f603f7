#pragma once

#include <memory>

#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/_common.h"

namespace GameEngine2D {

class MeshDataAnimationJoint;

// The transform of one joint of a skinned mesh from Euler angles in
// degrees, chained to its parent joint.
class MatrixValues {
public:
    // Throws Common::IllegalArgument "joint is null".
    explicit MatrixValues(std::shared_ptr<MeshDataAnimationJoint> joint);
    virtual ~MatrixValues() = default;

    // Not owned; null for a root joint.
    virtual void SetParent(MatrixValues* parent) { parent_ = parent; }
    virtual const std::shared_ptr<MeshDataAnimationJoint>& Joint() const { return joint_; }
    virtual Common::Point3D Angles() const { return angles_; }
    virtual void SetAngles(const Common::Point3D& angles) { angles_ = angles; }
    virtual void SetMatrix(const Matrix& matrix) { matrix_ = matrix; }
    virtual void GetMatrix(Matrix& out) const { out = matrix_; }
    // Rotation about X, then Y, then Z (Rx * Ry * Rz), translated to the
    // joint's origin, combined with the parent's current matrix.
    virtual void CalcMatrix(Matrix& out);
    // The joint rotated about its own origin: parent * offset * rotation.
    virtual void CalcNodeMatrix(Matrix& out);

private:
    Matrix Rotation() const;

    Common::Point3D angles_{0.0f, 0.0f, 0.0f};
    Common::Point3D spare1_{0.0f, 0.0f, 0.0f};
    Common::Point3D spare2_{0.0f, 0.0f, 0.0f};
    std::shared_ptr<MeshDataAnimationJoint> joint_;
    MatrixValues* parent_ = nullptr;
    Matrix matrix_;
};

}  // namespace GameEngine2D
