/*
 * Tests StyleableVisual without a GL context. Each test builds a TestVisual, whose overrides count
 * how often they are reached. The fixture first creates the Data context from an empty settings
 * file inside a temporary working folder, and resets it afterwards. The tests check four things:
 * the connector puts the Standard group of five single points before the subclass's group;
 * SourceType keeps only whole values from 0 to 2; writes to the transform points reach the node,
 * the OnMoved event and the scale override; and the Speed point is written through to Data's
 * memory decay.
 */
#include "visualiser/Visuals/StyleableVisual.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "support/TestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleConnector.h"

using Common::Point3D;
using Common::Vector3;
using GameEngine2D::NumberRange;
using namespace Vistrel;

namespace {

// This value is fed in as a source type to show that a non-number is stored as 0.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A visual as the dot plane builds one: id 1, its speed default, its own
// group after "Standard"; it records what reaches its overrides.
class TestVisual : public StyleableVisual {
public:
    // The id, speed and scale are set before CreateStyleConnector because the Standard points read
    // them when they are built. The first test expects exactly these values in its points.
    TestVisual() : StyleableVisual("FBdPlane", Point3D(0.0f, -20.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f)) {
        SetObjectIdValue(VT_ObjectID::Visual);
        SetSpeedValue(Vector3(0.5f, 0.05f, 0.0f));
        SetScale(Point3D(1.0f, 1.0f, 1.0f));
        CreateStyleConnector();
    }
    void AddStyleItems(StyleConnector& connector) override {
        // This records how many groups exist when the override runs. The first test expects 1,
        // which shows the Standard group is added before the subclass gets its turn.
        groupsBefore = static_cast<int>(connector.GetGroups().size());
        connector.AddConnectGroup("Dot");
    }
    void OnStyleChanged() override { ++changes; }
    // The count lets a test prove that a write to the Scale point reaches this virtual override
    // and does not stop in the base class.
    void SetObjectScale(const Vector3& v) override {
        ++scaleSets;
        StyleableVisual::SetObjectScale(v);
    }

    int groupsBefore = 0;
    int changes = 0;
    int scaleSets = 0;
};

struct StyleableVisualTest : ::testing::Test {
    TestSupport::TempDir dir;
    // Members are built in declaration order, so the temporary folder exists before the working
    // directory is switched into it.
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;

    StyleableVisualTest() {
        // The first test checks printed log lines, so logging is switched on before anything is
        // created.
        Common::MyLog::ShowLog = true;
        std::filesystem::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", dir.File("Vera.ttf"));
        // The working directory is already the temporary folder, so the relative name
        // settings.txt, read on the next line, resolves there.
        TestSupport::WriteBytes("settings.txt", "");
        Common::ConfigFile settings("settings.txt");
        // No engine or video is passed, which keeps these tests free of any window or GL context.
        Data::Create(nullptr, settings, nullptr);
    }
    // Data is a global reached through Data::Get, so it is reset here to let the next test's
    // Create start fresh.
    ~StyleableVisualTest() override { Data::Reset(); }
};

// EXPECT_FLOAT_EQ allows a few ULPs of difference, so values such as 0.05f compare equal after
// being stored and read back.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

}  // namespace

TEST_F(StyleableVisualTest, StandardGroupComesFirstWithItsFivePoints) {
    auto visual = std::make_shared<TestVisual>();
    EXPECT_TRUE(log.PrintedEndsWith("CreateStyleConnector for FBdPlane"));
    EXPECT_TRUE(log.PrintedEndsWith("CreateStyleConnector end"));
    const auto connector = visual->GetStyleConnector();
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->GetObjectId(), VT_ObjectID::Visual);
    // One group is present before AddStyleItems runs: the Standard group.
    EXPECT_EQ(visual->groupsBefore, 1);
    ASSERT_EQ(connector->GetGroups().size(), 2u);
    EXPECT_EQ(connector->GetGroups()[0]->GetName(), "Standard");
    EXPECT_EQ(connector->GetGroups()[1]->GetName(), "Dot");

    struct Expected {
        std::string id;
        Style_DataType type;
        NumberRange range;
        std::string names;
    };
    // Each range is given as {min, max, decimals}, the three fields checked below. The rows follow
    // the order of the Standard group's points.
    const std::vector<Expected> table = {
        {"SourceType", Style_DataType::type_float, {0, 2, 0}, "Datasource (deactivated)"},
        {"Position", Style_DataType::type_vector3, {-1000, 1000, 0}, "Object Position"},
        {"Rotation", Style_DataType::type_vector3, {0, 360, 0}, "Object Rotation"},
        {"Scale", Style_DataType::type_vector3, {0, 40, 2}, "Object Scale"},
        {"Speed", Style_DataType::type_vector3, {0, 2, 2}, "Speed.x/.y"},
    };
    const auto points = connector->GetDefaultGroup()->GetConnectDatas();
    ASSERT_EQ(points.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].id);
        EXPECT_EQ(points[i]->GetConnectId(), table[i].id);
        EXPECT_EQ(points[i]->GetDataType(), table[i].type);
        EXPECT_EQ(points[i]->GetKind(), StyleConnectKind::Single);
        EXPECT_EQ(points[i]->GetRange().min, table[i].range.min);
        EXPECT_EQ(points[i]->GetRange().max, table[i].range.max);
        EXPECT_EQ(points[i]->GetRange().decimals, table[i].range.decimals);
        EXPECT_EQ(points[i]->GetComponentNames(), table[i].names);
    }
    // The values the template reads.
    EXPECT_EQ(points[0]->AsSingle<float>().GetValue(), 0.0f);
    ExpectVector(points[1]->AsSingle<Vector3>().GetValue(), Vector3(0, -20, 0));
    ExpectVector(points[2]->AsSingle<Vector3>().GetValue(), Vector3(0, 0, 0));
    ExpectVector(points[3]->AsSingle<Vector3>().GetValue(), Vector3(1, 1, 1));
    ExpectVector(points[4]->AsSingle<Vector3>().GetValue(), Vector3(0.5f, 0.05f, 0));
}

TEST_F(StyleableVisualTest, SourceTypeKeepsOnlyZeroToTwo) {
    auto visual = std::make_shared<TestVisual>();
    // Each pair is (value set, value kept). Inputs are truncated: 2.99 keeps 2 and 0.7 keeps 0.
    // Anything outside 0 to 2, or NaN, becomes 0 rather than being clamped, so 3.0 keeps 0 and not
    // 2.
    const std::vector<std::pair<float, int>> cases = {{-0.5f, 0}, {3.0f, 0}, {NaN, 0},  {2.99f, 2}, {0.7f, 0},
                                                      {1.0f, 1},  {2.0f, 2}, {1e9f, 0}, {-1e9f, 0}};
    for (const auto& [value, expected] : cases) {
        // Each case starts from 2, so an expected 0 shows the old value was replaced and not left
        // in place.
        visual->SetSourceType(2.0f);
        visual->SetSourceType(value);
        EXPECT_EQ(static_cast<int>(visual->GetSourceType()), expected) << value;
        // The enum getter and the float getter must agree on the stored value.
        EXPECT_EQ(visual->GetSourceTypeValue(), static_cast<float>(expected)) << value;
    }
}

TEST_F(StyleableVisualTest, TransformPointsMoveTheNode) {
    auto visual = std::make_shared<TestVisual>();
    int moved = 0;
    visual->OnMoved().Add(this, "count", [&moved] { ++moved; });
    auto group = visual->GetStyleConnector()->GetDefaultGroup();
    group->GetConnectData("Position")->AsSingle<Vector3>().SetValue(Vector3(1, 2, 3));
    // A single write to the Position point fires OnMoved exactly once.
    EXPECT_EQ(moved, 1);
    ExpectVector(visual->GetObjectPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(visual->Position().Z(), 3.0f);

    group->GetConnectData("Rotation")->AsSingle<Vector3>().SetValue(Vector3(0, 180, 90));
    ExpectVector(visual->GetObjectRotation(), Vector3(0, 180, 90));
    EXPECT_EQ(visual->Rotation().Y(), 180.0f);

    // Through the connector the override is reached.
    group->GetConnectData("Scale")->AsSingle<Vector3>().SetValue(Vector3(2, 3, 1));
    EXPECT_EQ(visual->scaleSets, 1);
    ExpectVector(visual->GetObjectScale(), Vector3(2, 3, 1));
    // Passing std::nullopt returns the scale to (1, 1, 1).
    visual->SetScale(std::nullopt);
    ExpectVector(visual->GetObjectScale(), Vector3(1, 1, 1));
}

TEST_F(StyleableVisualTest, SpeedReachesThePeakMemoryEveryTime) {
    auto visual = std::make_shared<TestVisual>();
    auto speed = visual->GetStyleConnector()->GetDefaultGroup()->GetConnectData("Speed");
    speed->AsSingle<Vector3>().SetValue(Vector3(0.3f, 0.02f, 0.0f));
    // Writing Speed through the connector also sets Data's memory decay to the same vector.
    ExpectVector(Data::Get().GetMemoryDecay(), Vector3(0.3f, 0.02f, 0.0f));
    ExpectVector(visual->GetSpeed(), Vector3(0.3f, 0.02f, 0.0f));
    // The memory decay is overwritten, and then the same speed is set again. The decay comes back,
    // which shows SetSpeed writes it even when the speed is unchanged.
    Data::Get().SetMemoryDecay(Vector3(9, 9, 9));
    visual->SetSpeed(Vector3(0.3f, 0.02f, 0.0f));  // unchanged value
    ExpectVector(Data::Get().GetMemoryDecay(), Vector3(0.3f, 0.02f, 0.0f));
}

TEST_F(StyleableVisualTest, StyleableViewReachesTheSubclass) {
    auto visual = std::make_shared<TestVisual>();
    // Calls through the IStyleable reference must reach TestVisual by virtual dispatch.
    IStyleable& styleable = *visual;
    EXPECT_EQ(styleable.GetName(), "FBdPlane");
    EXPECT_EQ(styleable.GetObjectId(), VT_ObjectID::Visual);
    EXPECT_EQ(styleable.GetStyleConnector(), visual->GetStyleConnector());
    styleable.OnStyleChanged();
    EXPECT_EQ(visual->changes, 1);
}
