// Skinning files as pure code: sphere weights, the nearest centre, the
// second joint's share, the rest-frame pass and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/FactorySkinning.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;

namespace {

// Runs the action and returns the message of any Common::Error it throws, or "<no error>" when it
// returns normally; other exception types are not caught and reach gtest.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// Each component is compared with a tolerance of 1e-5 because the weights behind these values are
// float arithmetic such as 0.05 or 1.09.
void ExpectNear3(const Float3& actual, float x, float y, float z) {
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}

class Skinning : public ::testing::Test {
protected:
    // A mesh file path whose skin file holds text.
    std::string MeshWithSkin(const std::string& text) {
        // Only the skin file is written; the returned mesh path names a file that is never
        // created, so these tests rely on the skin path derived from it and nothing else.
        TestSupport::WriteBytes(dir.File("body.skin"), text);
        return dir.File("body.obj");
    }

    // Builds a vertex list from positions alone, with empty normal and texture-coordinate lists
    // and a default MeshObject, which is all DoSkinning needs here.
    static IndexedVertices Points(std::vector<Float3> points) {
        return IndexedVertices(std::move(points), {}, {}, MeshObject{});
    }

    // gtest makes a new fixture for each TEST_F, so every test writes body.skin into its own
    // temporary directory.
    TestSupport::TempDir dir;
};

}  // namespace

// Only the last extension of the file name is replaced: a dot in a directory such as v1.2 is left
// alone, a name without extension gets .skin appended, and x.tar.obj keeps its .tar.
TEST(FactorySkinningPath, IsTheMeshPathWithTheSkinExtension) {
    EXPECT_EQ(FactorySkinning::SkinPathFor("a/b/model.obj"), "a/b/model.skin");
    EXPECT_EQ(FactorySkinning::SkinPathFor("model"), "model.skin");
    EXPECT_EQ(FactorySkinning::SkinPathFor("daten//v1.2/model"), "daten//v1.2/model.skin");
    EXPECT_EQ(FactorySkinning::SkinPathFor("x.tar.obj"), "x.tar.skin");
}

TEST_F(Skinning, IsUsedOnlyWhenTheSkinFileExists) {
    // No body.skin has been written yet at this point, so the mesh has no skin.
    EXPECT_FALSE(FactorySkinning(dir.File("body.obj")).HasSkin());
    // The group is written with CRLF line endings, so the header and key lines are still
    // recognised with a trailing carriage return.
    const std::string mesh = MeshWithSkin("[Arm]\r\nPosition = 0;0;0\r\n");
    FactorySkinning skinning(mesh);
    EXPECT_TRUE(skinning.HasSkin());
    EXPECT_EQ(skinning.GetSkinFile(), dir.File("body.skin"));
}

TEST_F(Skinning, OneJointWeighsVerticesByDistanceFromItsSphere) {
    FactorySkinning skinning(MeshWithSkin("[Arm]\n"
                                          "Position = 0;0;0\n"
                                          "CirclePos1 = 0;0;0\n"
                                          "CircleRadius1 = 10\n"
                                          "CircleRaiseTo1 = 5\n"));
    IndexedVertices iv = Points({Float3(3, 0, 0), Float3(0, 7.5f, 0), Float3(0, 0, 12), Float3(10, 0, 0)});
    TestSupport::LogCapture log;
    // ShowLog is a static switch, so once set here it stays on for later tests in the same
    // process.
    Common::MyLog::ShowLog = true;
    const auto joints = skinning.DoSkinning(iv);
    // Each colour holds two bone slots: the integer part of x and of y is a joint index and the
    // fraction times ten is its weight, so 1.05 is joint 1 at 0.5. The weight falls linearly from
    // 1 at CircleRaiseTo to 0 at CircleRadius: (10 - 7.5) / (10 - 5) = 0.5.
    const auto& colors = iv.GetColors();
    ASSERT_EQ(colors.size(), 4u);
    ExpectNear3(colors[0], 0.0f, 1.1f, 0);    // inside raiseTo: fully on joint 1
    ExpectNear3(colors[1], 0.05f, 1.05f, 0);  // halfway: 50 %
    ExpectNear3(colors[2], 0.1f, 0, 0);       // outside: fully on the root
    ExpectNear3(colors[3], 0.1f, 1.0f, 0);    // on the surface: 0 %
    EXPECT_TRUE(log.PrintedEndsWith("Ratio is 50.00"));
    EXPECT_TRUE(log.PrintedEndsWith("Joint 'Arm' start"));
    EXPECT_TRUE(log.PrintedEndsWith("1 Circles found"));
    EXPECT_TRUE(log.PrintedEndsWith("Joint 'Arm' done. 4 vertices calced."));
    EXPECT_TRUE(log.PrintedEndsWith("skinning done. 4 colors calced."));

    // A joint named Root is placed at index 0, ahead of the groups read from the file, so group
    // indices in the colours start at 1.
    ASSERT_EQ(joints->GetJoints().size(), 2u);
    EXPECT_EQ(joints->GetJoints()[0]->GetName(), "Root");
    EXPECT_EQ(joints->GetJoints()[1]->GetName(), "Arm");
}

TEST_F(Skinning, TheNearerCentreDecidesAndTheFirstWinsATie) {
    FactorySkinning skinning(MeshWithSkin("[Arm]\n"
                                          "Position = 0;0;0\n"
                                          "CirclePos1 = 0;0;0\n"
                                          "CircleRadius1 = 10\n"
                                          "CirclePos2 = 4;0;0\n"
                                          "CircleRadius2 = 10\n"
                                          "CircleRaiseTo2 = 0\n"));
    // (3,0,0) is 3 from the first centre and 1 from the second, and the second has CircleRaiseTo
    // 0: (10 - 1) / (10 - 0) = 0.9. (2,0,0) is 2 from both, and the first sphere, which sets no
    // CircleRaiseTo, gives (10 - 2) / 10 = 0.8, as if its raise-to were 0.
    IndexedVertices iv = Points({Float3(3, 0, 0), Float3(2, 0, 0)});
    skinning.DoSkinning(iv);
    ExpectNear3(iv.GetColors()[0], 0.01f, 1.09f, 0);  // 1 from the second centre: 90 %
    ExpectNear3(iv.GetColors()[1], 0.02f, 1.08f, 0);  // 2 from both: the first sphere
}

TEST_F(Skinning, TheSecondJointTakesItsShareAndFurtherJointsOnlyJoinTheList) {
    FactorySkinning skinning(MeshWithSkin("[Upper]\n"
                                          "Position = 0;0;0\n"
                                          "CirclePos = 0;0;0\n"
                                          "CircleRadius = 10\n"
                                          "CircleRaiseTo = 0\n"
                                          "[Lower]\n"
                                          "Position = 0;0;0\n"
                                          "CirclePos = 100;0;0\n"
                                          "CircleRadius = 10\n"
                                          "CircleRaiseTo = 5\n"
                                          "[Hand]\n"
                                          "Position = 7;8;9\n"
                                          "CirclePos = 0;0;0\n"
                                          "CircleRadius = 1000\n"));
    // Hand's sphere of radius 1000 covers all four vertices, yet no expected colour names joint 3:
    // only the first two groups weigh vertices here.
    IndexedVertices iv = Points({
        Float3(0, 0, 0),    // joint 1 only, fully
        Float3(100, 0, 0),  // joint 2 fully
        Float3(93, 0, 0),   // joint 2 at 60 %, nothing from joint 1: taken from the root
        Float3(50, 0, 0),   // in neither: the root
    });
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    const auto joints = skinning.DoSkinning(iv);
    const auto& c = iv.GetColors();
    ExpectNear3(c[0], 0.0f, 1.1f, 0);
    ExpectNear3(c[1], 2.1f, 0, 0);
    // (93,0,0) is 7 from Lower's centre: (10 - 7) / (10 - 5) = 0.6. The root's 0.1 loses 0.06 and
    // keeps 0.04 in x, and y becomes 2 + 0.06.
    ExpectNear3(c[2], 0.04f, 2.06f, 0);
    ExpectNear3(c[3], 0.1f, 0, 0);
    // The full share replaces the whole colour with joint 2 at weight 1, which is 2 + 100 × 0.001
    // = 2.1, printed through Float3::ToString.
    EXPECT_TRUE(log.PrintedEndsWith("new full color " + Float3(2.0f + 100.0f * 0.001f, 0, 0).ToString()));
    EXPECT_TRUE(log.PrintedEndsWith("color was 0.1000000|0.0000000|0.0000000"));

    ASSERT_EQ(joints->GetJoints().size(), 4u);
    EXPECT_EQ(joints->GetJoints()[3]->GetName(), "Hand");
    EXPECT_TRUE(joints->GetJoints()[3]->GetPosition().Equals(Common::Point3D(7, 8, 9)));
}

// Both groups' spheres reach both vertices here, so joint 2's share must come out of a joint-1
// weight that is sometimes smaller than it.
TEST_F(Skinning, TheSecondJointNeverLeavesANegativeWeight) {
    // Joint 1 holds the first vertex at 50 % and joint 2 wants 80 %; the
    // second is 80 % on joint 1 and joint 2 wants 10 %.
    FactorySkinning skinning(MeshWithSkin("[A]\n"
                                          "Position = 0;0;0\n"
                                          "CirclePos = 0;0;0\n"
                                          "CircleRadius = 10\n"
                                          "CircleRaiseTo = 0\n"
                                          "[B]\n"
                                          "Position = 0;0;0\n"
                                          "CirclePos = 7;0;0\n"
                                          "CircleRadius = 10\n"
                                          "CircleRaiseTo = 0\n"));
    IndexedVertices iv = Points({Float3(5, 0, 0), Float3(-2, 0, 0)});
    skinning.DoSkinning(iv);
    // 1.05 - 0.08 would name joint 0 with a weight of 9.7: held at joint 1, weight 0.
    ExpectNear3(iv.GetColors()[0], 1.0f, 2.08f, 0);
    // 1.08 - 0.01: joint 1 keeps 70 %.
    ExpectNear3(iv.GetColors()[1], 1.07f, 2.01f, 0);
}

TEST_F(Skinning, VerticesMoveIntoTheRestFrameOfTheirJoints) {
    FactorySkinning skinning(MeshWithSkin("[Arm]\n"
                                          "Position = 0;2;0\n"
                                          "CirclePos = 0;2;0\n"
                                          "CircleRadius = 4\n"
                                          "CircleRaiseTo = 2\n"));
    // Each vertex is moved back by its weight times the joint's Position. (3,2,0) is 3 from the
    // centre: (4 - 3) / (4 - 2) = 0.5, so it moves by half of (0,2,0).
    IndexedVertices iv = Points({Float3(0, 2, 0), Float3(3, 2, 0), Float3(10, 10, 10)});
    skinning.DoSkinning(iv);
    ExpectNear3(iv.GetVertices()[0], 0, 0, 0);       // fully on the arm: y - 2
    ExpectNear3(iv.GetVertices()[1], 3, 1, 0);       // half on the arm: y - 1
    ExpectNear3(iv.GetVertices()[2], 10, 10, 10);    // on the root at the origin
}

TEST_F(Skinning, AFileWithoutGroupsLeavesEveryVertexOnTheRoot) {
    // The text has no [group] header, so no joint beyond Root is made and every vertex keeps its
    // position.
    FactorySkinning skinning(MeshWithSkin("// nothing here\n"));
    IndexedVertices iv = Points({Float3(1, 2, 3), Float3(4, 5, 6)});
    const auto joints = skinning.DoSkinning(iv);
    ASSERT_EQ(iv.GetColors().size(), 2u);
    for (const Float3& c : iv.GetColors()) ExpectNear3(c, 0.1f, 0, 0);
    ExpectNear3(iv.GetVertices()[1], 4, 5, 6);
    EXPECT_EQ(joints->GetJoints().size(), 1u);
}

TEST_F(Skinning, RefusesAJointWithoutPosition) {
    // The first text has no Position key at all; the second has one whose value is not three
    // numbers. Both are refused the same way.
    for (const char* text : {"[Arm]\nCirclePos = 0;0;0\n", "[Arm]\nPosition = 1\n"}) {
        SCOPED_TRACE(text);
        FactorySkinning skinning(MeshWithSkin(text));
        IndexedVertices iv = Points({Float3(0, 0, 0)});
        // The error names the group whose Position is missing.
        EXPECT_EQ(ErrorOf([&] { skinning.DoSkinning(iv); }), "Skinninggroup Arm without Position");
    }
}

TEST_F(Skinning, SphereValuesBeforeAnyCentreAndUnreadableCentresAreIgnored) {
    FactorySkinning skinning(MeshWithSkin("[Arm]\n"
                                          "Position = 0;0;0\n"
                                          "CircleRadius0 = 50\n"
                                          "CirclePos1 = here\n"
                                          "CircleRadius1 = 50\n"
                                          "CirclePos2 = 0;0;0\n"
                                          "CircleRadius2 = 1\n"));
    // If CircleRadius1 = 50 had been kept for a sphere at the origin, (20,0,0) would carry weight.
    // It stays fully on the root, while the origin lies at distance 0 inside CirclePos2's sphere
    // and gets joint 1 at full weight.
    IndexedVertices iv = Points({Float3(0, 0, 0), Float3(20, 0, 0)});
    TestSupport::LogCapture log;
    skinning.DoSkinning(iv);
    // These warnings are checked without setting ShowLog in this test.
    EXPECT_TRUE(log.PrintedEndsWith("Skinninggroup Arm: CircleRadius0 before any CirclePos ignored"));
    EXPECT_TRUE(log.PrintedEndsWith("Skinninggroup Arm: CirclePos1 is not a position"));
    ExpectNear3(iv.GetColors()[0], 0.0f, 1.1f, 0);
    ExpectNear3(iv.GetColors()[1], 0.1f, 0, 0);
}

TEST_F(Skinning, EveryTruncationOfASkinFileEitherSkinsOrFailsCleanly) {
    // Two groups whose prefixes cut through headers, keys and values, including cuts that leave a
    // group without Position or leave a number half written.
    const std::string full =
        "[Upper]\nPosition = 0;1;0\nCirclePos1 = 0;0;0\nCircleRadius1 = 10\nCircleRaiseTo1 = 5\n"
        "[Lower]\nPosition = 1;0;0\nCirclePos1 = 4;0;0\nCircleRadius1 = 3\nCircleRaiseTo1 = 1\n";
    // The bound is inclusive, so the empty file and the complete file are both tried.
    for (size_t length = 0; length <= full.size(); ++length) {
        FactorySkinning skinning(MeshWithSkin(full.substr(0, length)));
        IndexedVertices iv = Points({Float3(0, 0, 0), Float3(4, 0, 0), Float3(8, 0, 0)});
        try {
            const auto joints = skinning.DoSkinning(iv);
            ASSERT_EQ(iv.GetColors().size(), 3u);
            for (const Float3& c : iv.GetColors()) {
                // Every encoded bone names a joint of the list.
                EXPECT_GE(c.x, 0.0f);
                // An index at or beyond the joint count would point past the joint list that a
                // bone matrix array is built from.
                EXPECT_LT(std::floor(c.x), static_cast<float>(joints->GetJoints().size()));
                EXPECT_LT(std::floor(c.y), static_cast<float>(joints->GetJoints().size()));
            }
        } catch (const Common::Error& e) {
            // The only accepted failure is the missing-Position error; any other Common::Error
            // fails the test with its message.
            EXPECT_NE(std::string(e.what()).find(" without Position"), std::string::npos) << e.what();
        }
    }
}
