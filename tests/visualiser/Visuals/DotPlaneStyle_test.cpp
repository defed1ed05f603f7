/*
 * Checks DotPlaneStyle against a DotStyle and a PhyWorld built over a real GameEngine2D world.
 * After AddVisualStyleItems fills a StyleConnector, each test sets values through the connector's
 * groups and reads them back from the dot style, the physics data, the world or the masses.
 * RecordingPlane overrides the two hooks that would reach the back plane and the picture loader,
 * so blend and texture changes can be checked without a renderer. The DotStyle's draw function
 * always returns 7, which fixes every random start position. One test also builds the Data
 * singleton and resets it at the end.
 */
#include "visualiser/Visuals/DotPlaneStyle.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/Thread.h"
#include "GameEngine2D/Physics/World.h"
#include "support/TestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/System/PhyData.h"
#include "visualiser/System/PhyMass.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/Visuals/DotStyle.h"

using Common::Point3D;
using Common::Vector3;
using GameEngine2D::NumberRange;
using namespace Vistrel;

namespace {

// Compares component by component with EXPECT_FLOAT_EQ, which allows a few units of float
// rounding, so values such as 0.05f that are stored and read back still match.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// Records what would reach the back plane and the picture loader.
class RecordingPlane : public DotPlaneStyle {
public:
    using DotPlaneStyle::DotPlaneStyle;
    // Holds one entry per ApplyBackBlend call with its source and destination; alphas is filled in
    // step with it.
    std::vector<std::pair<int, int>> blends;
    std::vector<int> alphas;
    std::vector<std::pair<std::size_t, std::string>> loads;
    // Name for which LoadStyleTexture reports failure, so a test can make one picture fail to
    // load.
    std::string failing;

protected:
    void ApplyBackBlend(BlendPair pair, int32_t alpha) override {
        blends.emplace_back(pair.source, pair.destination);
        alphas.push_back(alpha);
    }
    // Records every load asked for and fails only for the name in failing, which shows which
    // indices were reloaded and what a failed load leaves behind.
    bool LoadStyleTexture(std::size_t index, const std::string& name) override {
        loads.emplace_back(index, name);
        return name != failing;
    }
};

struct DotPlaneStyleTest : ::testing::Test {
    TestSupport::LogCapture log;
    // The world starts with zero gravity; UsePhysic later sets gravity from its y and z.
    std::shared_ptr<GameEngine2D::World> world =
        std::make_shared<GameEngine2D::World>(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
    // Every draw returns 7, so each start position is (7, 7, 0), as the defaults test checks.
    std::shared_ptr<DotStyle> dots = std::make_shared<DotStyle>([] { return 7u; });
    std::shared_ptr<PhyWorld> phy = std::make_shared<PhyWorld>(world);
    // Declared after dots and phy because members are built in declaration order and the plane
    // takes both in its constructor.
    RecordingPlane plane{dots, phy};
    std::shared_ptr<StyleConnector> connector = std::make_shared<StyleConnector>(VT_ObjectID::Visual);

    DotPlaneStyleTest() {
        Common::MyLog::ShowLog = true;
        // Registers the plane's style items into connector; every Vec3 and Array lookup below
        // depends on this having run.
        plane.AddVisualStyleItems(*connector);
    }

    StyleConnectData<Vector3>& Vec3(const std::string& group, const std::string& id) {
        return connector->GetConnectGroup(group)->GetConnectData(id)->AsSingle<Vector3>();
    }
    StyleConnectDataArray<Vector3>& Array(const std::string& id) {
        return connector->GetConnectGroup("Dots")->GetConnectData(id)->AsArray<Vector3>();
    }
    // Dereferences phy's shared vector of masses and then its i-th entry; i is not checked here.
    PhyMass& Mass(int i) { return *(*phy->GetMasses())[i]; }
};

}  // namespace

TEST_F(DotPlaneStyleTest, GroupsPointsRangesNamesAndDefaults) {
    struct Expected {
        std::string group;
        std::string id;
        NumberRange range;
        std::string names;
        Vector3 value;
    };
    // Rows follow the group order Dot, Physic, Dots and the registration order within each group;
    // value is not read for Textures or for the Dots arrays.
    const std::vector<Expected> table = {
        {"Dot", "Visibility", {-100, 100, 2}, "init;influence;n/a", {0.5f, 1, 0}},
        {"Dot", "Size", {-10, 10, 2}, "init;influence;n/a", {0.5f, 1, 0}},
        {"Dot", "Color", {-10, 10, 2}, "init;influence;n/a", {0.5f, 1, 0}},
        {"Dot", "Textures", {0, 0, 20}, "shape;texCoord;pattern;back", {}},
        {"Dot", "ShapeBlendTypes", {-100, 100, 0}, "sourceBlend;destBlend;n/a", {1, 1, 0}},
        {"Dot", "TexCoordBlendTypes", {-300, 300, 0}, "sourceBlend;destBlend;Range", {6, 7, 0}},
        {"Dot", "TexCoordVis", {-10, 10, 2}, "init;influence;n/a", {0.5f, 0.5f, 0}},
        {"Dot", "BackBlendTypes", {0, 255, 0}, "sourceBlend;destBlend;alpha", {8, 6, 0}},
        {"Physic", "UsePhysic", {-100, 100, 3}, "on/off;gravity.x;gravity.y", {0, 0, 0}},
        {"Physic", "Mass", {-10, 10, 4}, "weight;weightInfluence;friction", {1, 0, 0.05f}},
        {"Physic", "ForceToPos", {-100, 100, 4}, "gravitation;spring;limitDestDirection", {0, 0, 1}},
        {"Physic", "ForceToDest", {-100, 100, 4}, "gravitation;spring;limitDestDirection", {0, 0, 1}},
        {"Physic", "ThreadValues", {-1000, 1000, 4}, "constant;length;friction", {1, 0.05f, 0.2f}},
        {"Physic", "FixDot", {-100, 100, 0}, "x;y;dotId", {0, 0, -1}},
        {"Physic", "BlastPoint", {-100, 100, 2}, "x;y;force", {50, 50, 0}},
        {"Physic", "MiscSettings", {0, 1, 2}, "connectThreadEnd;borderAbsorb;n/a", {0, 0, 0}},
        {"Dots", "Position", {-100, 100, 3}, "Dot Positions", {}},
        {"Dots", "PositionDest", {-100, 100, 3}, "Dot Position Destination", {}},
        {"Dots", "ColorSource", {-100, 100, 3}, "Dot Colors", {}},
        {"Dots", "Color", {-100, 100, 3}, "Dot Colors Destination", {}},
    };
    const auto& groups = connector->GetGroups();
    // Standard comes first and stays empty, followed by the three groups the plane adds.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->GetName(), "Standard");
    EXPECT_TRUE(groups[0]->GetConnectDatas().empty());
    // Flattening first lets the size check stop the test before table is indexed past its end.
    std::vector<StyleConnectDataPtr> points;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        for (const auto& p : groups[g]->GetConnectDatas()) points.push_back(p);
    }
    ASSERT_EQ(points.size(), table.size());
    std::size_t index = 0;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        for (const auto& p : groups[g]->GetConnectDatas()) {
            const auto& e = table[index++];
            SCOPED_TRACE(e.group + "." + e.id);
            EXPECT_EQ(groups[g]->GetName(), e.group);
            EXPECT_EQ(p->GetConnectId(), e.id);
            EXPECT_EQ(p->GetRange().min, e.range.min);
            EXPECT_EQ(p->GetRange().max, e.range.max);
            EXPECT_EQ(p->GetRange().decimals, e.range.decimals);
            EXPECT_EQ(p->GetComponentNames(), e.names);
            if (e.group == "Dots") {
                EXPECT_EQ(p->GetKind(), StyleConnectKind::Array);
                // Each array holds one entry per dot, 46 in all.
                EXPECT_EQ(p->GetCount(), 46);
                EXPECT_EQ(p->GetDataType(), Style_DataType::type_vector3);
            } else if (e.id == "Textures") {
                EXPECT_EQ(p->AsSingle<std::string>().GetValue(), "dot.png;dot.png;rnd.png;cTrans.png");
            } else {
                ExpectVector(p->AsSingle<Vector3>().GetValue(), e.value);
            }
        }
    }
    ExpectVector(Array("Color").GetValue(0), Vector3(1, 1, 1));
    ExpectVector(Array("ColorSource").GetValue(45), Vector3(0, 0, 0));
    // Draws of 7 give both the x and the y of dot 0's start position.
    ExpectVector(Array("Position").GetValue(0), Vector3(7, 7, 0));
}

// Each point writes straight through to the object that owns the value: the dot style, the physics
// data or the blast point.
TEST_F(DotPlaneStyleTest, PointsReachTheirOwners) {
    Vec3("Dot", "Visibility").SetValue(Vector3(0.1f, 0.2f, 0));
    ExpectVector(dots->GetVisibility(), Vector3(0.1f, 0.2f, 0));
    Vec3("Dot", "Size").SetValue(Vector3(2, 0, 0));
    ExpectVector(dots->GetDotSize(), Vector3(2, 0, 0));
    Vec3("Dot", "Color").SetValue(Vector3(1, 2, 0));
    ExpectVector(dots->GetColorFactors(), Vector3(1, 2, 0));
    Vec3("Dot", "TexCoordVis").SetValue(Vector3(0.3f, 0.4f, 0));
    ExpectVector(dots->GetTexCoordVis(), Vector3(0.3f, 0.4f, 0));
    Vec3("Dot", "TexCoordBlendTypes").SetValue(Vector3(1, 1, 128));
    ExpectVector(dots->GetTexCoordBlendTypes(), Vector3(1, 1, 128));

    const auto data = phy->GetPhyData();
    Vec3("Physic", "Mass").SetValue(Vector3(2, 1, 0.1f));
    ExpectVector(data->GetMass(), Vector3(2, 1, 0.1f));
    Vec3("Physic", "ForceToPos").SetValue(Vector3(1, 2, 0));
    ExpectVector(data->GetForceToPos(), Vector3(1, 2, 0));
    Vec3("Physic", "ForceToDest").SetValue(Vector3(3, 4, 1));
    ExpectVector(data->GetForceToDest(), Vector3(3, 4, 1));
    Vec3("Physic", "ThreadValues").SetValue(Vector3(5, 0.5f, 0.3f));
    // Only the stiffness is checked; the x of ThreadValues lands in the spring data.
    EXPECT_EQ(data->GetSpringData()->stiffness, 5.0f);
    Vec3("Physic", "FixDot").SetValue(Vector3(30, 40, 5));
    ExpectVector(data->GetFixDot(), Vector3(30, 40, 5));
    Vec3("Physic", "BlastPoint").SetValue(Vector3(20, 30, 2));
    // Setting a blast point enables it, and its x of 20 becomes the point's x.
    EXPECT_TRUE(phy->GetBlastPoint()->IsEnabled());
    EXPECT_EQ(phy->GetBlastPoint()->GetPoint().x, 20.0f);

    auto colors = std::make_shared<std::vector<Vector3>>(46, Vector3(1, 0, 0));
    Array("Color").SetValues(colors);
    // The array object itself is handed over, so the very same pointer comes back.
    EXPECT_EQ(dots->GetColors(), colors);
    Array("ColorSource").SetValue(2, Vector3(0, 0, 1));
    ExpectVector(dots->GetColorSourceAt(2), Vector3(0, 0, 1));
}

TEST_F(DotPlaneStyleTest, BackBlendTypesCheckedThenGivenToTheBackPlane) {
    struct Case {
        Vector3 v;
        bool accepted;
        int s, d, alpha;
    };
    // The cases show the accepted ranges: sources up to 14 and destinations up to 13 pass, while a
    // source of 15, a destination of 14 or a value of -1 fails. Fractions are cut toward zero
    // before they reach the plane, so 13.9 gives 13, 2.5 gives 2 and an alpha of -4.5 gives -4.
    // Alpha itself is not range checked, so 300 passes, and the stored vector keeps the values
    // exactly as given.
    const std::vector<Case> cases = {
        {{14, 13, 128}, true, 14, 13, 128}, {{15, 0, 0}, false, 0, 0, 0},  {{0, 14, 0}, false, 0, 0, 0},
        {{-1, 0, 0}, false, 0, 0, 0},       {{13.9f, 2.5f, 300}, true, 13, 2, 300}, {{8, 6, 0}, true, 8, 6, 0},
        {{8, 6, -4.5f}, true, 8, 6, -4},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the log check sees only this case's message.
        TestSupport::LogCapture caseLog;
        plane.blends.clear();
        plane.alphas.clear();
        // Taken before the set so the test can show that a refused value leaves the old one.
        const Vector3 before = plane.GetBackBlendTypes();
        Vec3("Dot", "BackBlendTypes").SetValue(c.v);
        EXPECT_EQ(caseLog.PrintedEndsWith("BackBlendTypes, invalid Values"), !c.accepted);
        if (c.accepted) {
            ExpectVector(plane.GetBackBlendTypes(), c.v);
            ASSERT_EQ(plane.blends.size(), 1u);
            EXPECT_EQ(plane.blends[0], std::make_pair(c.s, c.d));
            EXPECT_EQ(plane.alphas[0], c.alpha);
        } else {
            ExpectVector(plane.GetBackBlendTypes(), before);
            EXPECT_TRUE(plane.blends.empty());
        }
    }
}

TEST_F(DotPlaneStyleTest, TexturesLoadOnlyWhatChanged) {
    auto& textures = connector->GetConnectGroup("Dot")->GetConnectData("Textures")->AsSingle<std::string>();
    // Setting the current list again loads nothing but still logs.
    textures.SetValue(textures.GetValue());
    EXPECT_TRUE(plane.loads.empty());
    EXPECT_TRUE(log.PrintedEndsWith("FBdPlane, Setting Textures"));

    // Too few names and a single unsplit name give different messages, and neither loads anything.
    textures.SetValue("a.png;b.png");
    EXPECT_TRUE(log.PrintedEndsWith("NewPlane.Textures needs 4 textures"));
    textures.SetValue("abc");
    EXPECT_TRUE(log.PrintedEndsWith("NewPlane.Textures values.length != 4"));
    EXPECT_TRUE(plane.loads.empty());

    plane.failing = "missing.png";
    // Only indices whose name differs from the current list are loaded: 0 and 2 here, not 1 or 3.
    textures.SetValue("star.png;dot.png;missing.png;cTrans.png");
    const std::vector<std::pair<std::size_t, std::string>> loads = {{0, "star.png"}, {2, "missing.png"}};
    EXPECT_EQ(plane.loads, loads);
    // The failed load at index 2 keeps the old name there, while the successful load at index 0 is
    // kept.
    EXPECT_EQ(textures.GetValue(), "star.png;dot.png;rnd.png;cTrans.png");
    plane.failing.clear();
    // Index 0 already holds star.png, so only index 2 is loaded again, and this time the load
    // succeeds.
    textures.SetValue("star.png;dot.png;missing.png;cTrans.png");
    EXPECT_EQ(textures.GetValue(), "star.png;dot.png;missing.png;cTrans.png");
}

TEST_F(DotPlaneStyleTest, UsePhysicSwitchesOnOnceAndSetsGravity) {
    auto homes = std::make_shared<std::vector<Vector3>>(46, Vector3(20, 30, 0));
    auto dests = std::make_shared<std::vector<Vector3>>(46, Vector3(60, 70, 0));
    // Homes and destinations are set on the dot style before switching on, because switching on
    // copies them into the masses.
    dots->SetPositions(homes);
    dots->SetDestinations(dests);
    auto& use = Vec3("Physic", "UsePhysic");

    // 0.999 is below 1, so physics stays off and no mass becomes active.
    use.SetValue(Vector3(0.999f, 0, 0));
    EXPECT_FALSE(plane.IsPhysicsOn());
    EXPECT_FALSE(Mass(0).GetMass()->IsActive());

    // The y and z of the value become the world's x and y gravity, and the gravity's z stays 0.
    use.SetValue(Vector3(1, 2, 3));
    EXPECT_TRUE(plane.IsPhysicsOn());
    EXPECT_EQ(world->Gravity().X(), 2.0f);
    EXPECT_EQ(world->Gravity().Y(), 3.0f);
    EXPECT_EQ(world->Gravity().Z(), 0.0f);
    ExpectVector(plane.GetUsePhysic(), Vector3(1, 2, 3));
    for (int i = 0; i < 46; ++i) {
        EXPECT_TRUE(Mass(i).GetMass()->IsActive());
        EXPECT_EQ(Mass(i).GetHome().x, 20.0f);
        EXPECT_EQ(Mass(i).GetDestination().y, 70.0f);
    }

    // Switching on again does not reset the masses.
    Mass(4).GetMass()->SetVelocity(Point3D(5, 0, 0));
    // Physics is already on, so the masses keep their state; gravity is still taken from y and z,
    // which are zero here.
    use.SetValue(Vector3(1, 0, 0));
    EXPECT_EQ(Mass(4).GetMass()->Velocity().X(), 5.0f);
    EXPECT_FALSE(world->HasGravity());

    // Off only clears the flag; on again resets.
    use.SetValue(Vector3(0, 0, 0));
    EXPECT_FALSE(plane.IsPhysicsOn());
    EXPECT_TRUE(Mass(4).GetMass()->IsActive());
    use.SetValue(Vector3(1, 0, 0));
    // Switching on from off resets each mass, so the velocity of 5 is gone.
    EXPECT_EQ(Mass(4).GetMass()->Velocity().X(), 0.0f);
}

TEST_F(DotPlaneStyleTest, SpectrumReachesThePhysicsOnlyWhileOn) {
    std::vector<float> bands(46, 1.0f);
    phy->GetPhyData()->SetMass(Vector3(1, 2, 0.05f));
    // With physics off the bands are ignored, and the mass stays at its weight of 1.
    plane.ApplySpectrumToPhysics(bands);
    EXPECT_EQ(Mass(0).GetMass()->MassValue(), 1.0f);
    plane.SetUsePhysic(Vector3(1, 0, 0));
    plane.ApplySpectrumToPhysics(bands);
    // The mass is the weight plus weightInfluence times the band: 1 + 2 * 1 = 3.
    EXPECT_EQ(Mass(0).GetMass()->MassValue(), 3.0f);
    // 45 bands for 46 masses are refused with IllegalArgument.
    EXPECT_THROW(plane.ApplySpectrumToPhysics(std::vector<float>(45, 0.0f)), Common::IllegalArgument);
}

TEST_F(DotPlaneStyleTest, SpectrumFromThePeakMemory) {
    TestSupport::TempDir dir;
    // The scoped working directory makes relative names such as settings.txt and the copied font
    // resolve inside the temporary directory, and it is left again at the end of scope.
    TestSupport::ScopedWorkingDir cwd(dir.Path());
    std::filesystem::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", dir.File("Vera.ttf"));
    TestSupport::WriteBytes("settings.txt", "");
    Common::ConfigFile settings("settings.txt");
    // Data is a singleton; it is reset at the end of the test so that no later test sees it.
    Data& data = Data::Create(nullptr, settings, nullptr);
    std::vector<float> spectrum(46, 0.5f);
    data.SetMemoryShape(Vector3(1, 0, 0));
    // Feeds 0.5 into every band of the data memory; the expected mass is computed from GetCurrent
    // rather than from 0.5 directly.
    data.GetDataMemory().Update(&spectrum, 0);
    phy->GetPhyData()->SetMass(Vector3(1, 2, 0.05f));

    plane.ApplySpectrumToPhysics();  // off: nothing
    EXPECT_EQ(Mass(0).GetMass()->MassValue(), 1.0f);
    plane.SetUsePhysic(Vector3(1, 0, 0));
    plane.ApplySpectrumToPhysics();
    EXPECT_FLOAT_EQ(Mass(0).GetMass()->MassValue(), 1.0f + 2.0f * data.GetDataMemory().GetCurrent()[0]);
    // Guards against a current value of 0, which would let the equality above pass with nothing
    // applied.
    EXPECT_NE(Mass(0).GetMass()->MassValue(), 1.0f);
    Data::Reset();
}

TEST_F(DotPlaneStyleTest, DotPositionsFollowIntoThePhysicsWhileOn) {
    Array("Position").SetValue(3, Vector3(11, 12, 0));
    // While physics is off, a new dot position reaches only the dot style, and mass 3 keeps its
    // home x of 50.
    EXPECT_EQ(Mass(3).GetHome().x, 50.0f);  // off: the masses keep theirs
    ExpectVector(dots->GetPositionAt(3), Vector3(11, 12, 0));

    plane.SetUsePhysic(Vector3(1, 0, 0));
    Array("Position").SetValue(3, Vector3(21, 22, 0));
    // Once physics is on, single entries are forwarded to the matching mass.
    EXPECT_EQ(Mass(3).GetHome().x, 21.0f);
    Array("PositionDest").SetValue(5, Vector3(31, 32, 0));
    EXPECT_EQ(Mass(5).GetDestination().y, 32.0f);
    ExpectVector(Array("PositionDest").GetValue(5), Vector3(31, 32, 0));

    auto homes = std::make_shared<std::vector<Vector3>>(46, Vector3(40, 41, 0));
    // Whole arrays are forwarded too, to every mass.
    Array("Position").SetValues(homes);
    EXPECT_EQ(dots->GetPositions(), homes);
    for (int i = 0; i < 46; ++i) EXPECT_EQ(Mass(i).GetHome().y, 41.0f);
    auto dests = std::make_shared<std::vector<Vector3>>(46, Vector3(60, 61, 0));
    Array("PositionDest").SetValues(dests);
    for (int i = 0; i < 46; ++i) EXPECT_EQ(Mass(i).GetDestination().x, 60.0f);
}

TEST_F(DotPlaneStyleTest, MiscSettingsCloseTheRopeAndStoreTheAbsorption) {
    auto& misc = Vec3("Physic", "MiscSettings");
    misc.SetValue(Vector3(1, 0.5f, 0));
    // Set twice to show that closing the rope does not add a second closing spring: the count is
    // 46, not 47.
    misc.SetValue(Vector3(1, 0.5f, 0));
    EXPECT_EQ(phy->GetRope()->SpringCount(), 46);
    ExpectVector(misc.GetValue(), Vector3(1, 0.5f, 0));
    ExpectVector(phy->GetPhyData()->GetMiscSettings(), Vector3(1, 0.5f, 0));
    misc.SetValue(Vector3(0, 0.5f, 0));
    // An x of 0 opens the rope again, leaving one spring fewer than there are dots.
    EXPECT_EQ(phy->GetRope()->SpringCount(), 45);
}

TEST(DotPlaneStyle, RefusesMissingParts) {
    auto world = std::make_shared<GameEngine2D::World>(Point3D(0.0f, 0.0f, 0.0f), 0.0f);
    // A missing part of either kind makes the constructor throw.
    EXPECT_THROW(DotPlaneStyle(nullptr, std::make_shared<PhyWorld>(world)), Common::IllegalArgument);
    EXPECT_THROW(DotPlaneStyle(std::make_shared<DotStyle>([] { return 0u; }), nullptr), Common::IllegalArgument);
}
