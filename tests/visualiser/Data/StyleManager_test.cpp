// The style manager against two small styleables of its own: the template
// from their connectors, styles loaded at start, applying at once and as a
// fade, modifiers, and saving, renaming and deleting with the files checked.

#include "visualiser/Data/StyleManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Vector3.h"
#include "support/TestSupport.h"
#include "visualiser/Data.h"

namespace {

namespace fs = std::filesystem;
using Common::Vector3;
using GameEngine2D::NumberRange;
using namespace Vistrel;

// Grey is the starting value of every Color entry of the fake visual, so an array the style has
// not reached can be told apart from one it wrote. Red and Blue are the two ends of the colour
// ramp.
const Vector3 Grey(0.5f, 0.5f, 0.5f);
const Vector3 Red(1, 0, 0);
const Vector3 Blue(0, 0, 1);

// Runs the action and returns the message of the std::exception it throws, or "<no error>" when it
// returns normally. Tests can then compare exact error texts with EXPECT_EQ. Anything thrown that
// does not derive from std::exception passes through.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// A styleable whose connect points read and write its own fields, as the
// screen (id 0) and the visual (id 1) register theirs.
struct FakeStyleable : IStyleable {
    // Builds the connector for the given id and registers connect points whose setter and getter
    // lambdas capture this. The screen gets three points in its default group. Any other id gets
    // the visual's layout, which adds a second group. A copy of the object would keep a connector
    // that still writes the original's fields.
    explicit FakeStyleable(VT_ObjectID objectId)
        : id(objectId), connector(std::make_shared<StyleConnector>(objectId)) {
        const auto standard = connector->GetDefaultGroup();
        const NumberRange range{-100.0f, 100.0f, 2};
        // The early return keeps the screen's connector free of the visual's points. The template
        // test checks that each group holds exactly the items registered here, in this order.
        if (id == VT_ObjectID::Screen) {
            name = "screeny";
            standard->AddConnectVec3(
                "WischPosition", [this](const Vector3& v) { wischPosition = v; }, [this] { return wischPosition; },
                range);
            standard->AddConnectChar(
                "Label", [this](const std::string& t) { label = t; }, [this] { return label; });
            standard->AddConnectFloat(
                "Alpha", [this](float v) { alpha = v; }, [this] { return alpha; }, range);
            return;
        }
        // The name and the group form the section headers of the style files, as in
        // "[FBdPlane.Standard]" or "[FBdPlane.Dots]". The screen's headers are
        // "[screeny.Standard]".
        name = "FBdPlane";
        standard->AddConnectFloat(
            "SourceType", [this](float v) { sourceType = v; }, [this] { return sourceType; }, range);
        standard->AddConnectVec3(
            "Position", [this](const Vector3& v) { position = v; }, [this] { return position; }, range);
        standard->AddConnectVec3(
            "Rotation", [this](const Vector3& v) { rotation = v; }, [this] { return rotation; }, range);
        const auto dots = connector->AddConnectGroup("Dots");
        // The point's own count is 46, the same as the fake's starting array. The whole-array
        // setter stores the shared pointer it is given, not a copy of its contents. Because of
        // this, the element setter and getter work on whatever array was handed in last, and tests
        // can compare pointers with the style's item.
        dots->AddConnectVec3Array(
            "Color",
            [this](const StyleArray<Vector3>& a) {
                colors = a;
                ++colorSets;
            },
            [this] { return colors; }, [this](int32_t i, const Vector3& v) { (*colors)[i] = v; },
            [this](int32_t i) { return (*colors)[i]; }, range, 46);
        // The count of 3 matches both the fake's starting sizes and the three Sizes entries of
        // style b. Style b can therefore be applied without spreading.
        dots->AddConnectFloatArray(
            "Sizes", [this](const StyleArray<float>& a) { sizes = a; }, [this] { return sizes; },
            [this](int32_t i, float v) { (*sizes)[i] = v; }, [this](int32_t i) { return (*sizes)[i]; }, range, 3);
    }

    std::string GetName() const override { return name; }
    VT_ObjectID GetObjectId() const override { return id; }
    std::shared_ptr<StyleConnector> GetStyleConnector() const override { return connector; }
    // Counts the calls, so tests can tell an instant apply, which makes none here, from a fade,
    // which makes at least one during an update.
    void OnStyleChanged() override { ++changes; }

    std::string name;
    VT_ObjectID id;
    std::shared_ptr<StyleConnector> connector;
    int changes = 0;

    // These screen values and the visual values below are what the template captures when the
    // manager is built. Every style file that omits an item falls back to them.
    Vector3 wischPosition{1, 2, 3};
    std::string label = "hello";
    float alpha = 0.5f;

    float sourceType = 2.0f;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 170};
    StyleArray<Vector3> colors = std::make_shared<std::vector<Vector3>>(46, Grey);
    int colorSets = 0;
    StyleArray<float> sizes = std::make_shared<std::vector<float>>(std::vector<float>{1, 2, 3});
};

// Returns the same sample for every band request, so a modifier's effect can be computed by hand.
// For example, in style a it gives -1.5 + 0.5 × 0.8 = -1.1.
struct FixedBands : IBandSource {
    float GetBandAverage(bool, int32_t, int32_t) override { return sample; }
    float GetBandMax(bool, int32_t, int32_t) override { return sample; }
    float sample = 0.8f;
};

// Finds an item by visual id, group name and data id, then downcasts it to the typed item. The
// result is null if the stored type is not T. The chained calls assume the visual and the group
// exist.
template <class T>
std::shared_ptr<StyleDataItem<T>> ItemOf(const StyleDataPtr& style, VT_ObjectID id, const std::string& group,
                                         const std::string& dataId) {
    return std::dynamic_pointer_cast<StyleDataItem<T>>(style->GetVisual(id)->GetGroup(group)->GetItem(dataId));
}

// Keeps the list order, so comparisons check both membership and order.
std::vector<std::string> NamesOf(const std::vector<StyleDataPtr>& styles) {
    std::vector<std::string> names;
    for (const auto& style : styles) names.push_back(style->GetName());
    return names;
}

// Compares each component with EXPECT_FLOAT_EQ, which allows a few units in the last place. This
// lets fade and interpolation results match values computed in float.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// Members are built in declaration order. The temporary folder exists before the working directory
// moves into it, so the manager's relative "styles" folder and every file the tests write land
// there. The lookup lambda refers to screen and visual, which are declared before it.
class StyleManagerTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
    FakeStyleable screen{VT_ObjectID::Screen};
    FakeStyleable visual{VT_ObjectID::Visual};
    // Maps Screen and Visual to the two fakes and every other id to nullptr. A test case swaps
    // this function out to make the manager's construction fail.
    StyleableLookup lookup = [this](VT_ObjectID id) -> IStyleable* {
        return id == VT_ObjectID::Screen ? static_cast<IStyleable*>(&screen)
                                         : id == VT_ObjectID::Visual ? &visual : nullptr;
    };
    FixedBands bands;
    StyleChanger changer;
    StyleModifier modifier{bands, [] { return 0u; }};

    // Log output is switched on so that LogCapture sees the lines checked with PrintedEndsWith.
    StyleManagerTest() { Common::MyLog::ShowLog = true; }

    // Each call builds a new manager, which reads the styles folder as it is at that moment. Tests
    // call it a second time to check what a fresh start loads from the files written earlier.
    std::unique_ptr<StyleManager> Manager() { return std::make_unique<StyleManager>(lookup, changer, modifier); }

    // Lines joined with CR LF, as the writer ends them.
    static void WriteStyle(const std::string& name, const std::vector<std::string>& lines) {
        // Each line is written with its CR LF ending. An empty list yields an empty file, which
        // still loads as a style that holds only template values.
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        // Creates the folder on demand. A test that never writes a style keeps the folder absent.
        fs::create_directories("styles");
        TestSupport::WriteBytes("styles/" + name + ".txt", text);
    }
    static std::string ReadStyle(const std::string& name) {
        // The raw bytes are read unchanged, so CR LF endings survive and files can be compared
        // byte for byte before and after a failed save.
        const auto bytes = TestSupport::ReadBytes("styles/" + name + ".txt");
        return std::string(bytes.begin(), bytes.end());
    }
    static bool StyleFileExists(const std::string& name) { return fs::exists("styles/" + name + ".txt"); }
    static std::vector<std::string> StyleFolder() {
        std::vector<std::string> names;
        // Lists every entry, not only .txt files, and sorts the names. A stray file written by a
        // failed or misplaced save would therefore make the comparison fail.
        for (const auto& entry : fs::directory_iterator("styles")) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // a: position and a modifier on it, b: alpha and sizes, c: a label.
    static void WriteThreeStyles() {
        // The trailing empty string adds a blank line after the section, as the writer's own
        // output ends its sections.
        WriteStyle("a", {"[FBdPlane.Standard]", "Position#0 = 0.0000000;-1.5000000;0.0000000",
                         "Position#0modifier#0 = 1;0;8;0.0000000;0.0000000;0.0000000;0.5000000;0.0000000;"
                         "0.0000000;0.0000000;0.0000000;0.0000000;0.0000000;0.0000000",
                         ""});
        WriteStyle("b", {"[screeny.Standard]", "Alpha#0 = 0.2500000", "", "[FBdPlane.Dots]", "Sizes#0 = 4.0000000",
                         "Sizes#1 = 5.0000000", "Sizes#2 = 6.0000000", ""});
        WriteStyle("c", {"[screeny.Standard]", "Label#0 = calm", ""});
    }
};

TEST_F(StyleManagerTest, TheTemplateHoldsEveryConnectPointWithItsValuesAtCreation) {
    WriteStyle("plain", {});
    const auto manager = Manager();
    // The array is changed after construction, so the template must already hold its own copy. The
    // final pointer comparison confirms this.
    visual.colors->front() = Red;  // later changes of the styleable are not in the template

    ASSERT_EQ(NamesOf(manager->GetStyles()), std::vector<std::string>{"plain"});
    const auto style = manager->GetStyles().front();
    // Loading styles applies none of them; nothing is current until SetStyle or SetStyleData is
    // called.
    EXPECT_EQ(manager->GetCurrentStyle(), nullptr);

    // Visuals follow the screen-then-visual order, whatever the order of the files.
    const auto visuals = style->GetVisuals();
    ASSERT_EQ(visuals.size(), 2u);
    EXPECT_EQ(visuals[0]->GetObjectId(), VT_ObjectID::Screen);
    EXPECT_EQ(visuals[1]->GetObjectId(), VT_ObjectID::Visual);

    struct Expected {
        size_t visual;
        std::string group;
        std::vector<std::pair<std::string, Style_DataType>> items;
    };
    const std::vector<Expected> table = {
        {0, "Standard",
         {{"WischPosition", Style_DataType::type_vector3},
          {"Label", Style_DataType::type_char},
          {"Alpha", Style_DataType::type_float}}},
        {1, "Standard",
         {{"SourceType", Style_DataType::type_float},
          {"Position", Style_DataType::type_vector3},
          {"Rotation", Style_DataType::type_vector3}}},
        {1, "Dots", {{"Color", Style_DataType::type_vector3}, {"Sizes", Style_DataType::type_float}}},
    };
    // Counts the groups consumed per visual, so table rows must list each visual's groups in their
    // registered order. The checks after the loop make sure no extra group was created.
    size_t groupIndex[2] = {0, 0};
    for (const auto& row : table) {
        const auto& groups = visuals[row.visual]->GetGroups();
        ASSERT_LT(groupIndex[row.visual], groups.size());
        const auto& group = groups[groupIndex[row.visual]++];
        EXPECT_EQ(group->GetName(), row.group);
        ASSERT_EQ(group->GetItems().size(), row.items.size()) << row.group;
        for (size_t i = 0; i < row.items.size(); ++i) {
            const auto& item = group->GetItems()[i];
            EXPECT_EQ(item->GetDataId(), row.items[i].first);
            EXPECT_EQ(item->GetDataType(), row.items[i].second) << item->GetDataId();
            // Template items carry no spreading and no modifiers. Only a loaded or edited style
            // adds them.
            EXPECT_EQ(item->GetDataSpreading(), nullptr) << item->GetDataId();
            EXPECT_EQ(item->GetModifierCount(), 0) << item->GetDataId();
        }
    }
    EXPECT_EQ(groupIndex[0], visuals[0]->GetGroups().size());
    EXPECT_EQ(groupIndex[1], visuals[1]->GetGroups().size());

    using VS = std::vector<std::string>;
    using VF = std::vector<float>;
    EXPECT_EQ(*ItemOf<std::string>(style, VT_ObjectID::Screen, "Standard", "Label")->GetValues(), VS{"hello"});
    EXPECT_EQ(*ItemOf<float>(style, VT_ObjectID::Screen, "Standard", "Alpha")->GetValues(), VF{0.5f});
    ExpectVector(ItemOf<Vector3>(style, VT_ObjectID::Screen, "Standard", "WischPosition")->GetValue(0),
                 Vector3(1, 2, 3));
    ExpectVector(ItemOf<Vector3>(style, VT_ObjectID::Visual, "Standard", "Rotation")->GetValue(0),
                 Vector3(0, 0, 170));
    EXPECT_EQ(*ItemOf<float>(style, VT_ObjectID::Visual, "Dots", "Sizes")->GetValues(), (VF{1, 2, 3}));
    const auto color = ItemOf<Vector3>(style, VT_ObjectID::Visual, "Dots", "Color");
    ASSERT_EQ(color->GetCount(), 46);
    ExpectVector(color->GetValue(0), Grey);
    // The template's Color array is a separate vector from the styleable's. This is why writing
    // Red into the styleable did not reach the style.
    EXPECT_NE(color->GetValues(), visual.colors);
}

TEST_F(StyleManagerTest, EveryTxtFileOfTheStyleFolderIsLoadedAtStartInNameOrder) {
    WriteThreeStyles();
    WriteStyle("d", {"[screeny.Standard]", "Alpha#0 = 9.0000000", ""});
    // The folder now holds a ".bak" file and a directory named "old.txt". Neither may become a
    // style, so only a, b and c are expected.
    fs::rename("styles/d.txt", "styles/d.bak");
    fs::create_directories("styles/old.txt");

    const auto manager = Manager();

    ASSERT_EQ(NamesOf(manager->GetStyles()), (std::vector<std::string>{"a", "b", "c"}));
    const auto a = manager->GetStyle("a");
    const auto b = manager->GetStyle("b");
    ExpectVector(ItemOf<Vector3>(a, VT_ObjectID::Visual, "Standard", "Position")->GetValue(0), Vector3(0, -1.5f, 0));
    EXPECT_EQ(ItemOf<Vector3>(a, VT_ObjectID::Visual, "Standard", "Position")->GetModifierCount(), 1);
    // Items missing from a file keep the values of the template.
    EXPECT_FLOAT_EQ(ItemOf<float>(a, VT_ObjectID::Screen, "Standard", "Alpha")->GetValue(0), 0.5f);
    EXPECT_FLOAT_EQ(ItemOf<float>(b, VT_ObjectID::Screen, "Standard", "Alpha")->GetValue(0), 0.25f);
    EXPECT_EQ(*ItemOf<float>(b, VT_ObjectID::Visual, "Dots", "Sizes")->GetValues(), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(ItemOf<std::string>(manager->GetStyle("c"), VT_ObjectID::Screen, "Standard", "Label")->GetValue(0),
              "calm");
    // Loaded styles share nothing with each other.
    EXPECT_NE(ItemOf<Vector3>(a, VT_ObjectID::Visual, "Dots", "Color")->GetValues(),
              ItemOf<Vector3>(b, VT_ObjectID::Visual, "Dots", "Color")->GetValues());
    // The renamed file is not loaded, and the lookup by name is case-sensitive: "A" does not find
    // "a".
    EXPECT_EQ(manager->GetStyle("d"), nullptr);
    EXPECT_EQ(manager->GetStyle("A"), nullptr);
    EXPECT_EQ(manager->GetCurrentStyle(), nullptr);
}

TEST_F(StyleManagerTest, WithoutAStyleFolderThereAreNoStyles) {
    EXPECT_TRUE(Manager()->GetStyles().empty());
    EXPECT_FALSE(fs::exists("styles"));
}

TEST_F(StyleManagerTest, ABrokenStyleFileEndsConstruction) {
    // Position has only two components where a vector needs three. Reading this one file throws,
    // so no manager exists at all rather than one without that style.
    WriteStyle("broken", {"[FBdPlane.Standard]", "Position#0 = 1.0000000;2.0000000", ""});
    EXPECT_THROW(Manager(), Common::Error);
}

TEST_F(StyleManagerTest, ConstructionNeedsBothStyleablesAndTheirConnectors) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::string error;
    };
    // Each case breaks one part of the setup and expects its exact message. An empty lookup
    // function gives the same message as a lookup that returns nullptr.
    const std::vector<Case> cases = {
        {"no screen", [&] { lookup = [&](VT_ObjectID id) -> IStyleable* {
                               return id == VT_ObjectID::Visual ? &visual : nullptr;
                           }; },
         "visualNode is null"},
        {"no visual", [&] { lookup = [&](VT_ObjectID id) -> IStyleable* {
                               return id == VT_ObjectID::Screen ? &screen : nullptr;
                           }; },
         "visualNode is null"},
        {"no lookup", [&] { lookup = nullptr; }, "visualNode is null"},
        {"no connector", [&] { visual.connector = nullptr; }, "StyleConnector of VT_ObjectID 1 is null"},
    };
    // Every case mutates the shared fixture, so the originals are saved here and restored after
    // each case. Without this, one break would carry over into the next case.
    const auto savedLookup = lookup;
    const auto savedConnector = visual.connector;
    for (const auto& c : cases) {
        c.breakIt();
        EXPECT_EQ(ErrorOf([&] { Manager(); }), c.error) << c.what;
        lookup = savedLookup;
        visual.connector = savedConnector;
    }
}

TEST_F(StyleManagerTest, SetStyleAppliesTheStoredStyleItselfAtOnce) {
    WriteThreeStyles();
    const auto manager = Manager();

    // With a zero duration the style is applied at once. The returned pointer is the stored style
    // itself, not a copy.
    const auto applied = manager->SetStyle("b", 0.0f);

    EXPECT_EQ(applied, manager->GetStyle("b"));
    EXPECT_EQ(manager->GetCurrentStyle(), applied);
    EXPECT_FLOAT_EQ(screen.alpha, 0.25f);
    // Items that b leaves out come from the template, which equals the fakes' starting values, so
    // they look unchanged.
    EXPECT_EQ(screen.label, "hello");
    ExpectVector(screen.wischPosition, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(visual.sourceType, 2.0f);
    // Arrays of the point's own count are handed over, not copied: later
    // edits of the item show in the styleable.
    EXPECT_EQ(visual.sizes, ItemOf<float>(applied, VT_ObjectID::Visual, "Dots", "Sizes")->GetValues());
    EXPECT_EQ(visual.colors, ItemOf<Vector3>(applied, VT_ObjectID::Visual, "Dots", "Color")->GetValues());
    EXPECT_EQ(*visual.sizes, (std::vector<float>{4, 5, 6}));
    // An instant apply starts no fade and makes no OnStyleChanged call.
    EXPECT_FALSE(changer.IsChanging());
    EXPECT_EQ(visual.changes, 0);
    EXPECT_TRUE(log.PrintedEndsWith("SetStyle: b"));
    EXPECT_TRUE(log.PrintedEndsWith("Setting Style b duration: 0.00"));

    // Switching to c resets the alpha to the template's 0.5, because every style holds a value for
    // every item and c's file has no Alpha line.
    manager->SetStyle("c", 0.0f);
    EXPECT_EQ(screen.label, "calm");
    EXPECT_FLOAT_EQ(screen.alpha, 0.5f);  // c holds the template's value
}

TEST_F(StyleManagerTest, ArrayItemsAreResampledToThePointsCountWithTheirSpreading) {
    // Two colours sit at spread positions 0 and 1. Applying them to a point whose count is 46 has
    // to resample them.
    WriteStyle("ramp", {"[FBdPlane.Dots]", "Color#0 = 1.0000000;0.0000000;0.0000000", "Color#0spread = 0.0000000",
                        "Color#1 = 0.0000000;0.0000000;1.0000000", "Color#1spread = 1.0000000", ""});
    const auto manager = Manager();
    // output i lies at i / 46 between the positions 0 and 1: the last of 46
    // values never reaches the last colour.
    const auto expected = [](int i) {
        const float c = 46.0f;
        // The zero terms cancel, leaving t = i / 46. For i = 23, t = 0.5 and the colour is (0.5,
        // 0, 0.5). For i = 45, t ≈ 0.978, so z stays below 1.
        const float t = (1.0f / (1.0f * c - 0.0f * c)) * (static_cast<float>(i) - 0.0f * c);
        return Vector3(Red.x * (1.0f - t) + Blue.x * t, Red.y * (1.0f - t) + Blue.y * t,
                       Red.z * (1.0f - t) + Blue.z * t);
    };

    for (const float duration : {0.0f, 1.0f}) {
        // The colours are reset before each pass, so the faded pass cannot pass on values left by
        // the instant one.
        visual.colors = std::make_shared<std::vector<Vector3>>(46, Grey);
        manager->SetStyle("ramp", duration);
        // After 1000, a one-second fade has finished, so both passes compare the final values. For
        // a zero duration the update has nothing to do.
        changer.Update(1000);

        ASSERT_EQ(visual.colors->size(), 46u) << duration;
        ExpectVector((*visual.colors)[0], Red);
        ExpectVector((*visual.colors)[23], expected(23));
        ExpectVector((*visual.colors)[45], expected(45));
        EXPECT_LT((*visual.colors)[45].z, 1.0f);
        // The style keeps its two values.
        EXPECT_EQ(ItemOf<Vector3>(manager->GetStyle("ramp"), VT_ObjectID::Visual, "Dots", "Color")->GetCount(), 2);
    }
}

TEST_F(StyleManagerTest, AnArrayItemOfAnotherCountWithoutSpreadingIsRefusedWhenApplied) {
    // The file has two colours and no spread lines. Two values cannot be mapped onto 46 without
    // positions, so both instant and faded applies throw the same message. The styleable's colours
    // stay Grey.
    WriteStyle("short", {"[FBdPlane.Dots]", "Color#0 = 1.0000000;0.0000000;0.0000000",
                         "Color#1 = 0.0000000;0.0000000;1.0000000", ""});
    const auto manager = Manager();
    EXPECT_EQ(ErrorOf([&] { manager->SetStyle("short", 0.0f); }), "CalcValuesLinear, dataSpreading is null");
    EXPECT_EQ(ErrorOf([&] { manager->SetStyle("short", 2.0f); }), "CalcValuesLinear, dataSpreading is null");
    ExpectVector((*visual.colors)[0], Grey);
}

TEST_F(StyleManagerTest, AnUnknownStyleIsNotFoundAndChangesNothing) {
    WriteThreeStyles();
    const auto manager = Manager();
    manager->SetStyle("b", 0.0f);

    // An unknown name throws before anything changes: b stays current and no fade starts. A null
    // style is refused the same way.
    EXPECT_EQ(ErrorOf([&] { manager->SetStyle("calm", 2.0f); }), "Style 'calm' not found");
    EXPECT_EQ(manager->GetCurrentStyle(), manager->GetStyle("b"));
    EXPECT_FALSE(changer.IsChanging());
    EXPECT_EQ(ErrorOf([&] { manager->SetStyleData(nullptr, 0.0f); }), "styleData is null");
    EXPECT_EQ(manager->GetCurrentStyle(), manager->GetStyle("b"));
}

TEST_F(StyleManagerTest, AFadeMovesNumbersOverItsDurationAndSetsTextsAtOnce) {
    WriteStyle("x", {});
    const auto manager = Manager();
    // An edited copy, as the control panel hands it over.
    const auto style = manager->GetStyle("x")->Clone();
    ItemOf<float>(style, VT_ObjectID::Screen, "Standard", "Alpha")->SetValue(0, 1.5f);
    ItemOf<std::string>(style, VT_ObjectID::Screen, "Standard", "Label")->SetValue(0, "faded");
    ItemOf<Vector3>(style, VT_ObjectID::Visual, "Standard", "Rotation")->SetValue(0, Vector3(0, 0, -170));

    // Texts cannot be interpolated and are set at once. Numbers start from the styleable's current
    // values, so the alpha is still 0.5 right after the call.
    manager->SetStyleData(style, 2.0f);

    EXPECT_EQ(manager->GetCurrentStyle(), style);
    EXPECT_EQ(screen.label, "faded");
    EXPECT_FLOAT_EQ(screen.alpha, 0.5f);
    EXPECT_TRUE(changer.IsChanging());

    // Alpha moves from 0.5 to 1.5, so at ease one half it is 0.5 + 1.0 × 0.5 = 1.0. The rotation
    // goes from 170 to -170 across 180, a 20-degree turn, rather than the 340-degree turn back
    // through 0.
    changer.Update(1000);  // half way, where the sine ease is at one half
    EXPECT_FLOAT_EQ(screen.alpha, 1.0f);
    EXPECT_FLOAT_EQ(visual.rotation.z, 180.0f);  // the short way round
    EXPECT_GT(visual.changes, 0);

    changer.Update(1000);
    EXPECT_FALSE(changer.IsChanging());
    EXPECT_FLOAT_EQ(screen.alpha, 1.5f);
    ExpectVector(visual.rotation, Vector3(0, 0, -170));
    EXPECT_TRUE(log.PrintedEndsWith("Setting Style x duration: 2.00"));
}

TEST_F(StyleManagerTest, ApplyingAtOnceStopsAFadeStillRunning) {
    WriteStyle("far", {"[screeny.Standard]", "Alpha#0 = 10.0000000", "", "[FBdPlane.Standard]",
                       "Position#0 = 10.0000000;0.0000000;0.0000000", ""});
    WriteStyle("near", {"[screeny.Standard]", "Alpha#0 = 0.2500000", ""});
    const auto manager = Manager();

    // Zero, negative zero, a negative value and NaN must all count as "at once".
    for (const float duration : {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        manager->SetStyle("far", 2.0f);
        // A quarter of the way into the two-second fade toward far. The reached x is checked later
        // to show the fade had really moved the position.
        changer.Update(500);
        ASSERT_TRUE(changer.IsChanging());
        const Vector3 reached = visual.position;

        manager->SetStyle("near", duration);
        EXPECT_FLOAT_EQ(screen.alpha, 0.25f) << duration;
        EXPECT_FALSE(changer.IsChanging()) << duration;
        // A long update after the instant apply must not resume the stopped fade. The alpha and
        // the position keep near's values.
        changer.Update(2000);
        EXPECT_FLOAT_EQ(screen.alpha, 0.25f) << duration;
        // near holds the template's position, (0, 0, 0).
        ExpectVector(visual.position, Vector3(0, 0, 0));
        EXPECT_GT(reached.x, 0.0f);
    }
}

TEST_F(StyleManagerTest, TheAppliedStylesModifiersReplaceThoseOfThePreviousOne) {
    WriteThreeStyles();
    WriteStyle("spin", {"[FBdPlane.Standard]", "Rotation#0 = 0.0000000;0.0000000;10.0000000",
                        "Rotation#0modifier#0 = 0;0;4;0.0000000;0.0000000;0.0000000;0.0000000;10.0000000;0.0000000;"
                        "0.0000000;0.0000000;0.0000000;0.0000000;0.0000000",
                        ""});
    const auto manager = Manager();

    // The same checks run for an instant apply and for a fade, so replacing modifiers does not
    // depend on the duration.
    for (const float duration : {0.0f, 2.0f}) {
        manager->SetStyle("a", duration);
        ASSERT_EQ(modifier.GetModifiers().size(), 1u) << duration;
        EXPECT_EQ(modifier.GetModifiers()[0]->GetConnectData()->GetConnectId(), "Position");
        changer.Update(30);
        // The changer update keeps the fade running. The modifier update that follows sets the
        // position from a's stored y plus factor × sample, so the fade's value does not show.
        modifier.Update(30);
        // The modifier wins over the fade: stored value plus factor x sample.
        ExpectVector(visual.position, Vector3(0, -1.5f + 0.5f * 0.8f, 0));

        manager->SetStyle("spin", duration);
        ASSERT_EQ(modifier.GetModifiers().size(), 1u) << duration;
        EXPECT_EQ(modifier.GetModifiers()[0]->GetConnectData()->GetConnectId(), "Rotation");

        // Style b has no modifiers, so applying it clears the list.
        manager->SetStyle("b", 0.0f);
        EXPECT_TRUE(modifier.GetModifiers().empty()) << duration;
    }
}

TEST_F(StyleManagerTest, SaveNewStyleWritesItsFileAndAppendsIt) {
    WriteThreeStyles();
    const auto manager = Manager();
    manager->SetStyle("b", 0.0f);
    auto style = manager->GetStyle("a")->Clone();
    style->SetName("d");
    ItemOf<float>(style, VT_ObjectID::Screen, "Standard", "Alpha")->SetValue(0, 0.75f);

    // The same pointer is returned and added at the end of the list, not in sorted order. The
    // current style stays b.
    EXPECT_EQ(manager->SaveNewStyle(style), style);

    EXPECT_EQ(NamesOf(manager->GetStyles()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(manager->GetStyle("d"), style);
    EXPECT_EQ(manager->GetCurrentStyle(), manager->GetStyle("b"));
    const std::string text = ReadStyle("d");
    // The file begins with the screen's section and its first item. Numbers are written with seven
    // decimals and CR LF endings.
    EXPECT_EQ(text.rfind("[screeny.Standard]\r\nWischPosition#0 = 1.0000000;2.0000000;3.0000000\r\n", 0), 0u);
    EXPECT_NE(text.find("Alpha#0 = 0.7500000\r\n"), std::string::npos);
    EXPECT_NE(text.find("Position#0modifier#0 = 1;0;8;"), std::string::npos);

    // What was written is what the next start loads.
    const auto reloaded = Manager()->GetStyle("d");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FLOAT_EQ(ItemOf<float>(reloaded, VT_ObjectID::Screen, "Standard", "Alpha")->GetValue(0), 0.75f);
    EXPECT_EQ(ItemOf<Vector3>(reloaded, VT_ObjectID::Visual, "Standard", "Position")->GetModifierCount(), 1);
}

TEST_F(StyleManagerTest, SaveNewStyleRefusesTakenAndUnusableNamesBeforeWriting) {
    WriteThreeStyles();
    const auto manager = Manager();
    const std::string before = ReadStyle("a");
    const auto files = StyleFolder();

    auto taken = manager->GetStyle("b")->Clone();
    taken->SetName("a");
    // The refusal comes before writing, so a.txt is byte for byte what it was.
    EXPECT_EQ(ErrorOf([&] { manager->SaveNewStyle(taken); }), "Can't Add Style a, Style already exists");
    EXPECT_EQ(ReadStyle("a"), before);

    // The empty name, a hidden name, path separators of both kinds, a parent reference and a line
    // break are each refused. The folder comparison afterwards shows that nothing was written,
    // including outside the folder.
    for (const std::string name : {"", ".hidden", "../escape", "sub/dir", "back\\slash", "line\nbreak"}) {
        auto style = manager->GetStyle("b")->Clone();
        style->SetName(name);
        EXPECT_THROW(manager->SaveNewStyle(style), Common::Error) << name;
    }
    EXPECT_EQ(ErrorOf([&] { manager->SaveNewStyle(nullptr); }), "can't SaveNewStyle, styleData is null");

    EXPECT_EQ(StyleFolder(), files);
    EXPECT_FALSE(fs::exists("escape.txt"));
    EXPECT_EQ(NamesOf(manager->GetStyles()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(StyleManagerTest, SaveOverStyleUnderTheSameNameRewritesTheFileAndReplacesTheEntry) {
    WriteThreeStyles();
    const auto manager = Manager();
    auto edited = manager->GetStyle("b")->Clone();
    ItemOf<float>(edited, VT_ObjectID::Screen, "Standard", "Alpha")->SetValue(0, 0.125f);

    // Under its own name the edited clone replaces the entry at b's index and becomes the current
    // style. Its file is rewritten in place.
    EXPECT_EQ(manager->SaveOverStyle(edited, "b"), edited);

    EXPECT_EQ(manager->GetStyles()[1], edited);
    EXPECT_EQ(manager->GetCurrentStyle(), edited);
    EXPECT_NE(ReadStyle("b").find("Alpha#0 = 0.1250000\r\n"), std::string::npos);
    EXPECT_EQ(StyleFolder(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(StyleManagerTest, SaveOverStyleRenamesOntoAFreeNameAndDeletesTheOldFile) {
    WriteThreeStyles();
    const auto manager = Manager();
    auto edited = manager->GetStyle("a")->Clone();

    // The list keeps the renamed style at a's former index. The folder loses a.txt and gains
    // e.txt, so a fresh load lists e last, in name order.
    manager->SaveOverStyle(edited, "e");

    EXPECT_EQ(edited->GetName(), "e");
    EXPECT_EQ(NamesOf(manager->GetStyles()), (std::vector<std::string>{"e", "b", "c"}));
    EXPECT_EQ(manager->GetStyles()[0], edited);
    EXPECT_EQ(manager->GetCurrentStyle(), edited);
    EXPECT_EQ(StyleFolder(), (std::vector<std::string>{"b.txt", "c.txt", "e.txt"}));
    const auto reloaded = Manager();
    EXPECT_EQ(NamesOf(reloaded->GetStyles()), (std::vector<std::string>{"b", "c", "e"}));
    const auto position = ItemOf<Vector3>(reloaded->GetStyle("e"), VT_ObjectID::Visual, "Standard", "Position");
    ExpectVector(position->GetValue(0), Vector3(0, -1.5f, 0));
    EXPECT_EQ(position->GetModifierCount(), 1);
}

TEST_F(StyleManagerTest, SaveOverStyleNeverLosesAStyle) {
    WriteThreeStyles();
    const auto manager = Manager();
    manager->SetStyle("c", 0.0f);
    const std::string a = ReadStyle("a");
    const std::string b = ReadStyle("b");

    // Onto another stored style's name.
    auto edited = manager->GetStyle("a")->Clone();
    // Another stored style's name is refused, and the clone keeps its own name.
    EXPECT_EQ(ErrorOf([&] { manager->SaveOverStyle(edited, "b"); }), "can't SaveOverStyle, style 'b' already exists");
    EXPECT_EQ(edited->GetName(), "a");

    // A style that can't be written keeps its old name.
    ItemOf<Vector3>(edited, VT_ObjectID::Visual, "Dots", "Color")
        ->SetDataSpreading(std::make_shared<std::vector<float>>(std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(ErrorOf([&] { manager->SaveOverStyle(edited, "f"); }),
              "styleData.data.length mismatch to itemData.DataSpreading.length");
    EXPECT_EQ(edited->GetName(), "a");
    EXPECT_EQ(ErrorOf([&] { manager->SaveOverStyle(edited, "a"); }),
              "styleData.data.length mismatch to itemData.DataSpreading.length");

    // A new name that can't be a file name.
    EXPECT_THROW(manager->SaveOverStyle(manager->GetStyle("a")->Clone(), "../a"), Common::Error);

    // A style whose name the manager does not list cannot be saved over anything.
    auto stranger = manager->GetStyle("a")->Clone();
    stranger->SetName("zzz");
    EXPECT_EQ(ErrorOf([&] { manager->SaveOverStyle(stranger, "a"); }), "can't SaveOverStyle, no style 'zzz' found");
    EXPECT_EQ(ErrorOf([&] { manager->SaveOverStyle(nullptr, "a"); }), "can't SaveOverStyle, styleData is null");

    // None of the failures above changed a file, the list or the current style.
    EXPECT_EQ(StyleFolder(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(ReadStyle("a"), a);
    EXPECT_EQ(ReadStyle("b"), b);
    EXPECT_EQ(NamesOf(manager->GetStyles()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(manager->GetCurrentStyle(), manager->GetStyle("c"));
}

TEST_F(StyleManagerTest, DeleteStyleRemovesFileAndEntryAndAppliesTheFirstRemaining) {
    WriteThreeStyles();
    const auto manager = Manager();
    // Style a is current, is still fading, and carries a modifier when it is deleted.
    manager->SetStyle("a", 2.0f);

    // The first remaining style, b, is applied at once. The fade stops, a's modifier is cleared
    // and b's alpha shows right away.
    manager->DeleteStyle("a");

    EXPECT_EQ(StyleFolder(), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(NamesOf(manager->GetStyles()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(manager->GetCurrentStyle(), manager->GetStyle("b"));
    EXPECT_FLOAT_EQ(screen.alpha, 0.25f);  // at once
    EXPECT_FALSE(changer.IsChanging());
    EXPECT_TRUE(modifier.GetModifiers().empty());
}

TEST_F(StyleManagerTest, DeleteStyleRefusesWhatItCannotDelete) {
    WriteThreeStyles();
    const auto manager = Manager();

    EXPECT_EQ(ErrorOf([&] { manager->DeleteStyle("calm"); }), "Style 'calm' not found");

    fs::remove("styles/b.txt");
    // A missing file is refused, and the entry stays listed. The message shows the path as the
    // manager builds it.
    EXPECT_EQ(ErrorOf([&] { manager->DeleteStyle("b"); }), "file styles//b.txt not found");
    EXPECT_EQ(NamesOf(manager->GetStyles()), (std::vector<std::string>{"a", "b", "c"}));

    manager->DeleteStyle("c");
    manager->DeleteStyle("a");
    ASSERT_EQ(NamesOf(manager->GetStyles()), std::vector<std::string>{"b"});
    // The file is written again, so the refusal that follows comes from b being the last style,
    // not from a missing file.
    WriteStyle("b", {});
    // The last style cannot be deleted, and both its file and its entry remain.
    EXPECT_EQ(ErrorOf([&] { manager->DeleteStyle("b"); }), "Can't delete Style b, it is the last one");
    EXPECT_TRUE(StyleFileExists("b"));
    EXPECT_EQ(NamesOf(manager->GetStyles()), std::vector<std::string>{"b"});
}

TEST_F(StyleManagerTest, TheContextHasNoManagerUntilTheStyleablesExist) {
    // The context is built from a font file and an empty settings file copied into the temporary
    // working directory.
    ASSERT_TRUE(fs::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", "Vera.ttf"));
    TestSupport::WriteBytes("settings.txt", "");
    Common::ConfigFile settings("settings.txt");
    Data& data = Data::Create(nullptr, settings, nullptr);

    EXPECT_EQ(data.GetStyleManager(), nullptr);
    // Without a screen and a visual there is nothing to build the template from.
    EXPECT_THROW(data.CreateStyleManager(), std::exception);
    EXPECT_EQ(data.GetStyleManager(), nullptr);
    // Clears what Create set up, so later tests start without this context.
    Data::Reset();
}

}  // namespace
