/*
 * Computes joint matrices for skinning from Euler angles in degrees and the joint's position. Each
 * object keeps its last result in matrix_, and both Calc methods read the parent's matrix_ as last
 * computed. A parent must therefore be calculated before its children in a pass for them to see
 * the current frame.
 */
#include "GameEngine2D/Scene/Common/MatrixValues.h"

#include <cmath>

#include "Common/Error.h"
#include "GameEngine2D/Video/Data/MeshDataAnimationJoint.h"

namespace GameEngine2D {

namespace {

// Degrees-to-radians factor: an angle of 90 becomes about 1.5708.
constexpr float kDegToRad = 0.0174532924f;

Matrix Identity() {
    Matrix m;
    m.m.fill(0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

}  // namespace

MatrixValues::MatrixValues(std::shared_ptr<MeshDataAnimationJoint> joint)
    : joint_(std::move(joint)), matrix_(Identity()) {
    if (!joint_) throw Common::IllegalArgument("joint is null");
}

Matrix MatrixValues::Rotation() const {
    const Common::Point3D a = angles_.Scale(kDegToRad);
    const float sx = std::sin(a.X()), cx = std::cos(a.X());
    const float sy = std::sin(a.Y()), cy = std::cos(a.Y());
    const float sz = std::sin(a.Z()), cz = std::cos(a.Z());
    Matrix m;
    // Column-major layout, with the translation in 12..14. Example: angles (0, 0, 90) give m[0]≈0,
    // m[1]=1, m[4]=-1 and m[5]≈0, which turns the X axis onto Y.
    m[0] = cy * cz;
    m[1] = sx * sy * cz + cx * sz;
    m[2] = -cx * sy * cz + sx * sz;
    m[3] = 0.0f;
    m[4] = -cy * sz;
    m[5] = -sx * sy * sz + cx * cz;
    m[6] = cx * sy * sz + sx * cz;
    m[7] = 0.0f;
    m[8] = sy;
    m[9] = -sx * cy;
    m[10] = cx * cy;
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    return m;
}

void MatrixValues::CalcMatrix(Matrix& out) {
    Matrix m = Rotation();
    const Common::Point3D& p = joint_->GetPosition();
    m[12] = p.X();
    m[13] = p.Y();
    m[14] = p.Z();
    if (parent_) {
        const Matrix& pm = parent_->matrix_;
        // The joint's position is made relative to the parent's translation before the parent
        // matrix is applied: a joint at (2, 0, 0) under a parent at (1, 0, 0) gives an offset of
        // (1, 0, 0).
        m[12] -= pm[12];
        m[13] -= pm[13];
        m[14] -= pm[14];
        m = m.Multiply(pm);
    }
    matrix_ = m;
    out = m;
}

void MatrixValues::CalcNodeMatrix(Matrix& out) {
    if (!parent_) {
        CalcMatrix(out);
        return;
    }
    const Matrix& pm = parent_->matrix_;
    const Common::Point3D& p = joint_->GetPosition();
    Matrix offset = Identity();
    offset[12] = p.X() - pm[12];
    offset[13] = p.Y() - pm[13];
    offset[14] = p.Z() - pm[14];
    matrix_ = pm.Multiply(offset).Multiply(Rotation());
    out = matrix_;
}

}  // namespace GameEngine2D
