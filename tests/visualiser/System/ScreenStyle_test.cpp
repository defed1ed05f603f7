/*
 * Tests the screen's style item set and its validation without a renderer. A subclass replaces the
 * texture loader so that each load request is recorded and can be made to fail on demand. Texture
 * changes are then judged by the requests they produce and by the value kept afterwards. The tests
 * cover the item table, the blend pairs the setters refuse, and how the Textures item parses,
 * loads and keeps names.
 */
#include "visualiser/System/ScreenStyle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/MyLog.h"
#include "support/TestSupport.h"
#include "visualiser/Data/StyleConnector.h"

using Common::Vector3;
using GameEngine2D::NumberRange;
using namespace Vistrel;

namespace {

// Compares each component with gtest's float tolerance.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

class RecordingScreen : public ScreenStyle {
public:
    std::vector<std::pair<std::size_t, std::string>> loads;
    std::string failing;

protected:
    // Records the index and name of every request and reports failure only for the name held in
    // failing, so no texture file is read.
    bool LoadStyleTexture(std::size_t index, const std::string& name) override {
        loads.emplace_back(index, name);
        return name != failing;
    }
};

}  // namespace

TEST(ScreenStyle, StandardGroupPointsRangesNamesAndDefaults) {
    RecordingScreen screen;
    const auto connector = screen.MakeStyleConnector();
    EXPECT_EQ(connector->GetObjectId(), VT_ObjectID::Screen);
    ASSERT_EQ(connector->GetGroups().size(), 1u);
    struct Expected {
        std::string id;
        NumberRange range;
        std::string names;
        Vector3 value;
    };
    // One row per item in the order the group holds them: id, allowed range with decimals, the
    // semicolon-separated component names and the default.
    const std::vector<Expected> table = {
        {"Textures", {0, 0, 20}, "background;wischToTex(n/a)", {}},
        {"PictureVis", {-99, 99, 4}, "n/a (in develop)", {0, 1, 0}},
        {"WischVis", {-99, 99, 4}, "show;copyToWisch;n/a", {0, 1, 0}},
        {"VisualVis", {-99, 99, 4}, "show;copyToWisch;n/a", {1, 0, 0}},
        {"WischPosition", {-100, 100, 2}, "Wisch Position", {0, 0, 0}},
        {"WischRotate", {-100, 100, 2}, "Wisch Rotation", {0, 0, 0}},
        {"WischScale", {-100, 100, 2}, "Wisch Scale", {0, 0, 0}},
        {"visualBlend", {-300, 300, 0}, "sourceBlend;destBlend;n/a", {6, 7, 255}},
        {"wischBlend", {-300, 300, 0}, "sourceBlend;destBlend;n/a", {6, 7, 255}},
        {"wischPicBlend", {-300, 300, 0}, "n/a (in develop)", {6, 7, 255}},
    };
    const auto points = connector->GetDefaultGroup()->GetConnectDatas();
    ASSERT_EQ(points.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& e = table[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(points[i]->GetConnectId(), e.id);
        EXPECT_EQ(points[i]->GetRange().min, e.range.min);
        EXPECT_EQ(points[i]->GetRange().max, e.range.max);
        EXPECT_EQ(points[i]->GetRange().decimals, e.range.decimals);
        EXPECT_EQ(points[i]->GetComponentNames(), e.names);
        if (i == 0) {
            EXPECT_EQ(points[i]->AsSingle<std::string>().GetValue(), "cBlack.png;cTrans.png");
        } else {
            ExpectVector(points[i]->AsSingle<Vector3>().GetValue(), e.value);
            // Every setter reaches its value.
            const Vector3 v(1.0f + static_cast<float>(i), 2.0f, 3.0f);
            points[i]->AsSingle<Vector3>().SetValue(v);
            ExpectVector(points[i]->AsSingle<Vector3>().GetValue(), v);
        }
    }
    // WischRotate is row 5, so the screen's own getter must return the (6, 2, 3) set through its
    // item.
    ExpectVector(screen.GetWischRotate(), Vector3(6, 2, 3));
}

TEST(ScreenStyle, BlendPairsRefusedWithTheirItemNames) {
    using Set = void (ScreenStyle::*)(const Vector3&);
    using Get = Vector3 (ScreenStyle::*)() const;
    struct Case {
        Set set;
        Get get;
        std::string warning;
    };
    // Member pointers let one loop treat the three blend items alike: (14, 13, 0) is kept with no
    // log line, while (15, 7, 0) is refused, leaving the earlier value and logging the item's
    // warning.
    const std::vector<Case> cases = {
        {&ScreenStyle::SetVisualBlend, &ScreenStyle::GetVisualBlend, "VisualBlend, invalid Values"},
        {&ScreenStyle::SetWischBlend, &ScreenStyle::GetWischBlend, "WischBlend, invalid Values"},
        {&ScreenStyle::SetWischPicBlend, &ScreenStyle::GetWischPicBlend, "WischPicBlend, invalid Values"},
    };
    for (const auto& c : cases) {
        TestSupport::LogCapture log;
        ScreenStyle screen;
        (screen.*c.set)(Vector3(14, 13, 0));
        ExpectVector((screen.*c.get)(), Vector3(14, 13, 0));
        EXPECT_TRUE(log.Printed().empty());
        (screen.*c.set)(Vector3(15, 7, 0));
        ExpectVector((screen.*c.get)(), Vector3(14, 13, 0));
        EXPECT_TRUE(log.PrintedEndsWith(c.warning));
    }
}

TEST(ScreenStyle, TexturesLoadOnlyWhatChangedAndKeepNamesThatFailed) {
    TestSupport::LogCapture log;
    // Log output is switched on so the Textures setter's messages reach the capture.
    Common::MyLog::ShowLog = true;
    RecordingScreen screen;
    // Setting the current names logs the setter's start but requests no load, since neither name
    // changed; three names, or a malformed string, are refused with their own messages and also
    // load nothing.
    screen.SetTextures("cBlack.png;cTrans.png");
    EXPECT_TRUE(log.PrintedEndsWith("Screen, Setting Textures"));
    EXPECT_TRUE(screen.loads.empty());
    screen.SetTextures("a.png;b.png;c.png");
    EXPECT_TRUE(log.PrintedEndsWith("Screen.Textures needs 2 texture"));
    screen.SetTextures("a;");
    EXPECT_TRUE(log.PrintedEndsWith("Screen.Textures values.length != 4"));
    EXPECT_TRUE(screen.loads.empty());

    // A failed load at index 0 leaves the whole value unchanged, so the next set retries gone.png;
    // only names that differ from the stored value are requested, which is why cTrans.png is never
    // loaded and over.png loads at index 1.
    screen.failing = "gone.png";
    screen.SetTextures("gone.png;cTrans.png");
    EXPECT_EQ(screen.GetTextures(), "cBlack.png;cTrans.png");
    screen.failing.clear();
    screen.SetTextures("gone.png;over.png");
    EXPECT_EQ(screen.GetTextures(), "gone.png;over.png");
    const std::vector<std::pair<std::size_t, std::string>> loads = {
        {0, "gone.png"}, {0, "gone.png"}, {1, "over.png"}};
    EXPECT_EQ(screen.loads, loads);
}
