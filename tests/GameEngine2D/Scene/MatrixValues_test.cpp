/*
 * Tests MatrixValues, which turns a joint's position, a set of angles and an optional parent into
 * a 4x4 matrix. GetMatrix hands back the stored matrix, which is the identity until CalcMatrix has
 * run. CalcMatrix writes the result into its argument and also keeps it, so a later GetMatrix
 * returns the same values. The elements are read as columns of four, with the translation in
 * elements 12 to 14 and the image of the x axis in 0 to 2. A child chained with SetParent uses its
 * parent's result, so the parent is calculated first.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Scene/Common/MatrixValues.h"
#include "GameEngine2D/Video/Data/MeshDataAnimationJoint.h"

using namespace GameEngine2D;
using Common::Point3D;

namespace {

// Every joint is named "j"; only its position matters to MatrixValues here.
std::shared_ptr<MeshDataAnimationJoint> Joint(float x, float y, float z) {
    return std::make_shared<MeshDataAnimationJoint>("j", Point3D(x, y, z));
}

void ExpectMatrix(const Matrix& m, const std::array<float, 16>& expected) {
    // All 16 elements are compared within 1e-6, and a failure names the element.
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << "element " << i;
}

}  // namespace

TEST(MatrixValuesTest, StartsAsIdentityAndTranslatesToItsJoint) {
    MatrixValues values(Joint(1, 2, 3));
    Matrix m;
    values.GetMatrix(m);
    ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    values.CalcMatrix(m);
    // CalcMatrix puts the joint's position (1,2,3) into elements 12 to 14.
    ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    Matrix stored;
    values.GetMatrix(stored);
    ExpectMatrix(stored, m.m);
}

TEST(MatrixValuesTest, AnglesRotateLikeOpenGlAboutXThenYThenZ) {
    struct Case {
        Point3D angles;
        std::array<float, 3> xAxisTo;
    };
    // Elements 0 to 2 show where the x axis goes. About z it goes onto y, about y onto -z, and
    // about x it stays put.
    const Case cases[] = {
        {Point3D(0, 0, 90), {0, 1, 0}},
        {Point3D(0, 90, 0), {0, 0, -1}},
        {Point3D(90, 0, 0), {1, 0, 0}},
    };
    for (const Case& k : cases) {
        MatrixValues values(Joint(0, 0, 0));
        values.SetAngles(k.angles);
        Matrix m;
        values.CalcMatrix(m);
        EXPECT_NEAR(m[0], k.xAxisTo[0], 1e-6f);
        EXPECT_NEAR(m[1], k.xAxisTo[1], 1e-6f);
        EXPECT_NEAR(m[2], k.xAxisTo[2], 1e-6f);
        // The bottom right element stays 1 in every case.
        EXPECT_EQ(m[15], 1.0f);
    }
    // About X by 90: the y axis goes onto z.
    MatrixValues values(Joint(0, 0, 0));
    values.SetAngles(Point3D(90, 0, 0));
    Matrix m;
    values.CalcMatrix(m);
    // Element 6 is the z part of the y axis's image.
    EXPECT_NEAR(m[6], 1.0f, 1e-6f);
}

TEST(MatrixValuesTest, ChildJointIsChainedToItsParent) {
    MatrixValues parent(Joint(1, 0, 0));
    MatrixValues child(Joint(3, 0, 0));
    child.SetParent(&parent);
    Matrix m;
    // The parent is calculated first. m is then overwritten with the child's result.
    parent.CalcMatrix(m);
    child.CalcMatrix(m);
    // Offset (2, 0, 0) from the parent, then the parent's own translation.
    ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1});
    // The node form matches when nothing is rotated.
    Matrix node;
    child.CalcNodeMatrix(node);
    ExpectMatrix(node, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1});
    // A null joint is refused.
    EXPECT_THROW(MatrixValues(nullptr), Common::IllegalArgument);
}
