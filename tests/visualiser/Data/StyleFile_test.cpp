/*
 * Tests for reading and writing style text files under a styles folder in the working directory.
 * The fixture moves the working directory into a temporary folder and maps object ids to two fake
 * styleables whose names become section prefixes. It also builds a template style, which LoadStyle
 * fills from a file. Saving writes one "[name.group]" section per group with CRLF line endings and
 * "id#index = value" lines, a spread line after each value and modifier lines after value 0;
 * loading matches lines to template items by key. Further tests cover number formatting, the
 * modifier line format, malformed input, failed saves, name checks, listing and deleting.
 */
#include "visualiser/Data/DataPackage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Vector3.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Common::Vector3;
using namespace Vistrel;

// Supplies a fixed name and object id, returns no connector and ignores change notices.
struct FakeStyleable : IStyleable {
    FakeStyleable(std::string n, VT_ObjectID i) : name(std::move(n)), id(i) {}
    std::string GetName() const override { return name; }
    VT_ObjectID GetObjectId() const override { return id; }
    std::shared_ptr<StyleConnector> GetStyleConnector() const override { return nullptr; }
    void OnStyleChanged() override {}
    std::string name;
    VT_ObjectID id;
};

template <class T>
StyleArray<T> Array(std::vector<T> values) {
    return std::make_shared<std::vector<T>>(std::move(values));
}

template <class T>
std::shared_ptr<StyleDataItem<T>> ItemOf(const StyleDataPtr& style, VT_ObjectID id, const std::string& group,
                                         const std::string& dataId) {
    return std::dynamic_pointer_cast<StyleDataItem<T>>(style->GetVisual(id)->GetGroup(group)->GetItem(dataId));
}

// Builds a Vec3 modifier with zero threshold, step and random range, so a test chooses only the
// mode, band and factor.
std::shared_ptr<StyleDataModifier> Modifier(Modifier_Mode mode, int from, int to, Vector3 factor) {
    return std::make_shared<StyleDataModifier>(Style_DataType::type_vector3, mode, from, to, 0.0f, 0.0f, factor,
                                               Vector3(0, 0, 0), Vector3(0, 0, 0));
}

// Wraps a modifier list in the shared array that SetModifiers takes.
ModifierArray Modifiers(std::vector<StyleDataModifierPtr> list) {
    return std::make_shared<std::vector<StyleDataModifierPtr>>(std::move(list));
}

// Turns raw file bytes into a string so whole files, CR bytes included, can be compared with
// EXPECT_EQ.
std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class StyleFileTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    // dir is declared first, so it is constructed and its folder exists before the working
    // directory moves into it. Every relative "styles" path then lands inside the temporary
    // folder.
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
    FakeStyleable screen{"screeny", VT_ObjectID::Screen};
    FakeStyleable visual{"FBdPlane", VT_ObjectID::Visual};
    // Resolves Screen to "screeny" and Visual to "FBdPlane", which gives section names such as
    // [FBdPlane.Dots]. Any other id yields null.
    StyleableLookup lookup = [this](VT_ObjectID id) -> IStyleable* {
        return id == VT_ObjectID::Screen ? static_cast<IStyleable*>(&screen)
                                         : id == VT_ObjectID::Visual ? &visual : nullptr;
    };

    // What the style manager builds from the two connectors.
    static StyleDataPtr Template() {
        auto style = std::make_shared<StyleData>("empty");
        auto screenStd = style->AddVisual(VT_ObjectID::Screen)->AddGroup("Standard");
        screenStd->AddVec3("WischPosition", Array<Vector3>({Vector3(1, 2, 3)}));
        screenStd->AddCharArray("Label", Array<std::string>({"hello"}));
        auto visual = style->AddVisual(VT_ObjectID::Visual);
        auto standard = visual->AddGroup("Standard");
        standard->AddFloat("SourceType", Array<float>({2.0f}));
        standard->AddVec3("Position", Array<Vector3>({Vector3(0, 0, 0)}));
        auto dots = visual->AddGroup("Dots");
        // These arrays have four values, so a file that supplies two shows that the loaded array
        // is replaced rather than merged.
        dots->AddVec3("Color", Array<Vector3>(std::vector<Vector3>(4, Vector3(0.5f, 0.5f, 0.5f))));
        dots->AddVec3("ColorSource", Array<Vector3>(std::vector<Vector3>(4, Vector3(0.25f, 0.25f, 0.25f))));
        dots->AddFloat("Sizes", Array<float>({1.0f, 2.0f, 3.0f}));
        return style;
    }

    // LoadStyle gets a clone of a fresh template, fills it from styles/<name>.txt and gives it the
    // file's name.
    StyleDataPtr Load(const std::string& name) { return DataPackage::LoadStyle(Template()->Clone(), name, lookup); }

    static void WriteStyleFile(const std::string& name, const std::string& text) {
        fs::create_directories("styles");
        TestSupport::WriteBytes("styles/" + name + ".txt", text);
    }
    static std::string ReadStyleFile(const std::string& name) {
        return Text(TestSupport::ReadBytes("styles/" + name + ".txt"));
    }
};

TEST_F(StyleFileTest, WritesSectionsKeysAndNumbersExactly) {
    auto style = std::make_shared<StyleData>("calm");
    style->AddVisual(VT_ObjectID::Screen)
        ->AddGroup("Standard")
        ->AddVec3("WischPosition", Array<Vector3>({Vector3(0, 0, 0)}));
    auto visual = style->AddVisual(VT_ObjectID::Visual);
    auto standard = visual->AddGroup("Standard");
    standard->AddFloat("SourceType", Array<float>({0.0f}));
    standard->AddVec3("Position", Array<Vector3>({Vector3(0, -1.5f, 0)}))
        ->SetModifiers(Modifiers({Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 0.5f, 0))}));
    auto color = visual->AddGroup("Dots")->AddVec3("Color", Array<Vector3>({Vector3(1, 0, 0), Vector3(0, 0, 1)}));
    color->SetDataSpreading(Array<float>({0.0f, 1.0f}));

    DataPackage::SaveStyle(style, lookup);

    // Traced format: vector components are joined by ';' with seven decimals each. The modifier
    // line comes right after Position#0, with fields mode;from;to;threshold;step followed by
    // factor, random-from and random-to as x;y;z; maxRaw is written as 1. A spread line follows
    // each Color value, and an empty CRLF line closes each section.
    EXPECT_EQ(ReadStyleFile("calm"),
              "[screeny.Standard]\r\n"
              "WischPosition#0 = 0.0000000;0.0000000;0.0000000\r\n"
              "\r\n"
              "[FBdPlane.Standard]\r\n"
              "SourceType#0 = 0.0000000\r\n"
              "Position#0 = 0.0000000;-1.5000000;0.0000000\r\n"
              "Position#0modifier#0 = 1;0;8;0.0000000;0.0000000;0.0000000;0.5000000;0.0000000;0.0000000;0.0000000;"
              "0.0000000;0.0000000;0.0000000;0.0000000\r\n"
              "\r\n"
              "[FBdPlane.Dots]\r\n"
              "Color#0 = 1.0000000;0.0000000;0.0000000\r\n"
              "Color#0spread = 0.0000000\r\n"
              "Color#1 = 0.0000000;0.0000000;1.0000000\r\n"
              "Color#1spread = 1.0000000\r\n"
              "\r\n");

    // Read back, the item has both colours at both positions.
    auto loaded = Load("calm");
    auto item = ItemOf<Vector3>(loaded, VT_ObjectID::Visual, "Dots", "Color");
    ASSERT_EQ(item->GetCount(), 2);
    EXPECT_EQ(item->GetValue(1).z, 1.0f);
    EXPECT_EQ(*item->GetDataSpreading(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(ItemOf<Vector3>(loaded, VT_ObjectID::Visual, "Standard", "Position")->GetModifierCount(), 1);
}

TEST_F(StyleFileTest, NumbersHaveSevenDecimalsRoundedHalfUpFromTheFloat) {
    struct Case {
        float value;
        const char* text;
    };
    // -0.0 keeps its sign and 1e10 switches to exponent form. 123.456f prints its float value
    // 123.4560013, not the decimal literal. 0.00000015f rounds up to 0.0000002, and -0.00000004f
    // rounds to -0.0000000.
    const Case cases[] = {
        {0.1f, "0.1000000"},       {-2.0f, "-2.0000000"},      {123.456f, "123.4560013"},
        {0.0f, "0.0000000"},       {-0.0f, "-0.0000000"},      {1e10f, "1.0000000e+10"},
        {0.00000015f, "0.0000002"}, {-0.00000004f, "-0.0000000"}, {1234.5f, "1234.5000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataPackage::NumberToString(c.value), c.text) << c.value;
    }
}

TEST_F(StyleFileTest, SpreadEntriesFollowEachValueAndReadBack) {
    auto style = Template()->Clone();
    style->SetName("spread");
    auto color = ItemOf<Vector3>(style, VT_ObjectID::Visual, "Dots", "Color");
    color->SetValues(Array<Vector3>({Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}));
    color->SetDataSpreading(Array<float>({0.0f, 0.5f, 1.0f}));
    DataPackage::SaveStyle(style, lookup);

    const std::string file = ReadStyleFile("spread");
    const std::string expected =
        "[FBdPlane.Dots]\r\n"
        "Color#0 = 1.0000000;0.0000000;0.0000000\r\nColor#0spread = 0.0000000\r\n"
        "Color#1 = 0.0000000;1.0000000;0.0000000\r\nColor#1spread = 0.5000000\r\n"
        "Color#2 = 0.0000000;0.0000000;1.0000000\r\nColor#2spread = 1.0000000\r\n"
        "ColorSource#0 = ";
    // Each spread line sits right after its value, and ColorSource begins only after the last
    // Color spread, so items are written one after another in group order.
    EXPECT_NE(file.find(expected), std::string::npos) << file;

    auto item = ItemOf<Vector3>(Load("spread"), VT_ObjectID::Visual, "Dots", "Color");
    ASSERT_EQ(item->GetCount(), 3);
    EXPECT_EQ(item->GetValue(1).y, 1.0f);
    EXPECT_EQ(*item->GetDataSpreading(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST_F(StyleFileTest, SaveLoadSaveGivesIdenticalBytes) {
    auto style = Template()->Clone();
    style->SetName("rich");
    // Spaces at both ends, '=', ';' and a non-ASCII letter are all expected back unchanged after
    // loading.
    ItemOf<std::string>(style, VT_ObjectID::Screen, "Standard", "Label")->SetValue(0, " spaced = text; ü ");
    ItemOf<float>(style, VT_ObjectID::Visual, "Standard", "SourceType")->SetValue(0, -0.0f);
    auto position = ItemOf<Vector3>(style, VT_ObjectID::Visual, "Standard", "Position");
    // 1e11f is written in exponent form and 0.3333333f with seven decimals. Both must read back to
    // the same float, or the second save would not match byte for byte.
    position->SetValue(0, Vector3(-1.2345678f, 1e11f, 0.3333333f));
    auto second = std::make_shared<StyleDataModifier>(Style_DataType::type_vector3, Modifier_Mode::avgMem, 5, 46,
                                                      0.75f, 0.125f, Vector3(1, -2, 3), Vector3(-0.5f, 0, 0.001f),
                                                      Vector3(0.5f, 0.002f, 1));
    position->SetModifiers(Modifiers({Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 0.5f, 0)), second}));
    auto sizes = ItemOf<float>(style, VT_ObjectID::Visual, "Dots", "Sizes");
    sizes->SetValues(Array<float>({0.1f, 0.7f}));
    sizes->SetDataSpreading(Array<float>({0.0f, 1.0f}));
    DataPackage::SaveStyle(style, lookup);
    const std::string first = ReadStyleFile("rich");

    auto loaded = Load("rich");
    EXPECT_EQ(ItemOf<std::string>(loaded, VT_ObjectID::Screen, "Standard", "Label")->GetValue(0),
              " spaced = text; ü ");
    EXPECT_EQ(ItemOf<Vector3>(loaded, VT_ObjectID::Visual, "Standard", "Position")->GetModifierCount(), 2);
    // Saving the loaded style again must give the first file's bytes, so a round trip loses and
    // reformats nothing.
    DataPackage::SaveStyle(loaded, lookup);
    EXPECT_EQ(ReadStyleFile("rich"), first);
    EXPECT_NE(first.find("SourceType#0 = -0.0000000\r\n"), std::string::npos);
    // avgMem is written as mode 2, followed by the other thirteen fields in order.
    EXPECT_NE(first.find("Position#0modifier#1 = 2;5;46;0.7500000;0.1250000;1.0000000;-2.0000000;3.0000000;"
                         "-0.5000000;0.0000000;0.0010000;0.5000000;0.0020000;1.0000000\r\n"),
              std::string::npos);
}

TEST_F(StyleFileTest, ModifiersOfAMultiValueItemAreWrittenOnceUnderIndexZero) {
    auto style = Template()->Clone();
    style->SetName("multi");
    auto position = ItemOf<Vector3>(style, VT_ObjectID::Visual, "Standard", "Position");
    position->SetValues(Array<Vector3>({Vector3(0, 0, 0), Vector3(1, 1, 1)}));
    position->SetModifiers(Modifiers({Modifier(Modifier_Mode::avgRaw, 0, 4, Vector3(1, 1, 1))}));
    DataPackage::SaveStyle(style, lookup);
    const std::string file = ReadStyleFile("multi");
    // avgRaw is written as mode 0. Position has two values, but its modifiers follow only
    // Position#0.
    EXPECT_NE(file.find("Position#0 = 0.0000000;0.0000000;0.0000000\r\nPosition#0modifier#0 = 0;0;4;"),
              std::string::npos);
    EXPECT_EQ(file.find("Position#1modifier"), std::string::npos);
}

TEST_F(StyleFileTest, AnEntryBelongsToTheItemWhoseIdEqualsItsKeyUpToTheFirstHash) {
    WriteStyleFile("keys",
                   "[FBdPlane.Dots]\r\n"
                   "ColorSource#0 = 0.0000000;0.0000000;1.0000000\r\n"
                   "Color = 9.0000000;9.0000000;9.0000000\r\n"
                   "Colors#0 = 8.0000000;8.0000000;8.0000000\r\n"
                   "color#0 = 7.0000000;7.0000000;7.0000000\r\n"
                   "Color#5 = 1.0000000;0.0000000;0.0000000\r\n"
                   "Color#2 = 0.0000000;1.0000000;0.0000000\r\n"
                   "Color#0spread#x = 0.2500000\r\n"
                   "Unknown#0 = 5\r\n");
    // Traced: ColorSource#0 goes only to ColorSource. "Color" with no hash, "Colors#0" and
    // lower-case "color#0" give Color no value. Color#5 and Color#2 become values 0 and 1,
    // Color#0spread#x still counts as a spread line, and Unknown#0 is ignored.
    auto style = Load("keys");
    auto color = ItemOf<Vector3>(style, VT_ObjectID::Visual, "Dots", "Color");
    ASSERT_EQ(color->GetCount(), 2);  // file order, index digits ignored
    EXPECT_EQ(color->GetValue(0).x, 1.0f);
    EXPECT_EQ(color->GetValue(1).y, 1.0f);
    // One spread line gives a one-element spreading array, even though Color now holds two values.
    EXPECT_EQ(*color->GetDataSpreading(), std::vector<float>{0.25f});
    auto source = ItemOf<Vector3>(style, VT_ObjectID::Visual, "Dots", "ColorSource");
    ASSERT_EQ(source->GetCount(), 1);
    EXPECT_EQ(source->GetValue(0).z, 1.0f);
    // ColorSource has no spread lines, so its spreading stays null.
    EXPECT_EQ(source->GetDataSpreading(), nullptr);
}

TEST_F(StyleFileTest, MissingItemsKeepTheTemplateValuesAndUnknownSectionsAreSkipped) {
    WriteStyleFile("partial",
                   "[nobody.Standard]\r\nSourceType#0 = 1.0000000\r\n\r\n"
                   "[FBdPlane.Nothing]\r\nSourceType#0 = 1.0000000\r\n\r\n"
                   "[FBdPlane]\r\nSourceType#0 = 0.5000000\r\n\r\n"
                   "[screeny.Standard]\r\nLabel#0 = \r\n");
    // Traced: "nobody" has no styleable and FBdPlane.Nothing names no such group, so both sections
    // are logged and their SourceType lines ignored. The dotless FBdPlane section sets SourceType
    // to 0.5, and an empty Label value reads as an empty string.
    auto style = Load("partial");
    EXPECT_EQ(style->GetName(), "partial");
    EXPECT_TRUE(log.PrintedEndsWith("Visual nobody.Standard is unkown"));
    EXPECT_TRUE(log.PrintedEndsWith("StyleGroup Nothing of FBdPlane.Nothing is unkown"));
    // A section without "." is the group "Standard".
    EXPECT_EQ(ItemOf<float>(style, VT_ObjectID::Visual, "Standard", "SourceType")->GetValue(0), 0.5f);
    EXPECT_EQ(ItemOf<std::string>(style, VT_ObjectID::Screen, "Standard", "Label")->GetValue(0), "");
    auto wisch = ItemOf<Vector3>(style, VT_ObjectID::Screen, "Standard", "WischPosition");
    // Items the file never mentions keep their template values: here z stays 3, and Sizes keeps
    // its array with no spreading.
    EXPECT_EQ(wisch->GetValue(0).z, 3.0f);
    auto sizes = ItemOf<float>(style, VT_ObjectID::Visual, "Dots", "Sizes");
    EXPECT_EQ(*sizes->GetValues(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(sizes->GetDataSpreading(), nullptr);
}

TEST_F(StyleFileTest, AMissingFileGivesTheTemplateUnderTheName) {
    auto style = Load("ghost");
    EXPECT_EQ(style->GetName(), "ghost");
    EXPECT_EQ(ItemOf<std::string>(style, VT_ObjectID::Screen, "Standard", "Label")->GetValue(0), "hello");
    EXPECT_EQ(ItemOf<Vector3>(style, VT_ObjectID::Visual, "Dots", "Color")->GetCount(), 4);
    // A missing file is not an error, but a null template is.
    EXPECT_THROW(DataPackage::LoadStyle(nullptr, "ghost", lookup), Common::Error);
}

TEST_F(StyleFileTest, ModifiersOnArrayItemsAreDroppedOnReading) {
    const std::string line = "1;0;8;0;0;0;0.5;0;0;0;0;0;0;0";
    WriteStyleFile("arrays", "[FBdPlane.Dots]\r\nColor#0modifier#0 = " + line +
                                 "\r\n[FBdPlane.Standard]\r\nPosition#0modifier#0 = " + line +
                                 "\r\nPosition#0modifier#1 = " + "3;1;2;0;0;0;0;0;0;0;0;0;0;0" + "\r\n");
    auto style = Load("arrays");
    // Color holds four template values, so its modifier line is dropped and logged. Position holds
    // one value and keeps both of its modifiers.
    EXPECT_EQ(ItemOf<Vector3>(style, VT_ObjectID::Visual, "Dots", "Color")->GetModifierCount(), 0);
    EXPECT_TRUE(log.PrintedEndsWith("Modifiers of 'Color' dropped: only single values take modifiers"));
    auto position = ItemOf<Vector3>(style, VT_ObjectID::Visual, "Standard", "Position");
    ASSERT_EQ(position->GetModifierCount(), 2);
    // Mode 3 in the second line reads as maxMem.
    EXPECT_EQ((*position->GetModifiers())[1]->GetMode(), Modifier_Mode::maxMem);
}

TEST_F(StyleFileTest, MalformedValuesAndModifierLinesRaise) {
    // Two components for a Vec3 value make the load throw.
    WriteStyleFile("broken", "[FBdPlane.Standard]\r\nPosition#0 = 1;2\r\n");
    EXPECT_THROW(Load("broken"), Common::Error);
    // Three fields where a modifier line needs fourteen.
    WriteStyleFile("broken2", "[FBdPlane.Standard]\r\nPosition#0modifier#0 = 1;2;3\r\n");
    try {
        Load("broken2");
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "invalid Modifier(Vec3) data: 1;2;3");
    }
}

TEST_F(StyleFileTest, ModifierLinesRoundTripInTheirFieldOrder) {
    const std::string line =
        "2;3;17;0.5000000;0.2500000;1.0000000;2.0000000;3.0000000;-0.1000000;-0.2000000;-0.3000000;0.4000000;"
        "0.5000000;0.6000000";
    // The fields are mode, band from, band to, threshold and step, then factor, random-from and
    // random-to as x;y;z. Mode 2 reads as avgMem.
    auto modifier = DataPackage::ParseModifier(line);
    EXPECT_EQ(modifier->GetDataType(), Style_DataType::type_vector3);
    EXPECT_EQ(modifier->GetMode(), Modifier_Mode::avgMem);
    EXPECT_EQ(modifier->GetBandFrom(), 3);
    EXPECT_EQ(modifier->GetBandTo(), 17);
    EXPECT_EQ(modifier->GetThreshold(), 0.5f);
    EXPECT_EQ(modifier->GetStep(), 0.25f);
    EXPECT_EQ(modifier->GetFactor().y, 2.0f);
    EXPECT_EQ(modifier->GetRandomFrom().z, -0.3f);
    EXPECT_EQ(modifier->GetRandomTo().x, 0.4f);
    // Written back, the line equals the input, because every number in it already has seven
    // decimals.
    EXPECT_EQ(DataPackage::ModifierToString(*modifier), line);

    // Bad numbers read as the readers read them; only the field count is checked.
    auto lenient = DataPackage::ParseModifier("abc;0;8;x;0;0;0.5;0;0;0;0;0;0;0");
    // "abc" and "x" both read as 0, so the mode is avgRaw and the threshold is 0.
    EXPECT_EQ(lenient->GetMode(), Modifier_Mode::avgRaw);
    EXPECT_EQ(lenient->GetThreshold(), 0.0f);
}

TEST_F(StyleFileTest, MalformedModifierLinesAreRefusedWithTheMessage) {
    // An empty line, thirteen fields, fifteen fields and comma separators are each refused, with
    // the whole line quoted in the message.
    const std::string lines[] = {"", "1;0;8;0;0;0;0.5;0;0;0;0;0;0", "1;0;8;0;0;0;0.5;0;0;0;0;0;0;0;0",
                                 "1,0,8,0,0,0,0.5,0,0,0,0,0,0,0"};
    for (const auto& line : lines) {
        try {
            DataPackage::ParseModifier(line);
            ADD_FAILURE() << "no error for " << line;
        } catch (const Common::Error& e) {
            EXPECT_EQ(std::string(e.what()), "invalid Modifier(Vec3) data: " + line);
        }
    }
    // A float-typed modifier is refused when it is turned into a line.
    StyleDataModifier floatModifier(Style_DataType::type_float, Modifier_Mode::avgRaw, 0, 1, 0, 0, Vector3(0, 0, 0),
                                    Vector3(0, 0, 0), Vector3(0, 0, 0));
    try {
        DataPackage::ModifierToString(floatModifier);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "modifier.DataType (0) is not support");
    }
}

TEST_F(StyleFileTest, FailedSavesLeaveTheOldFileAsItWas) {
    WriteStyleFile("keep", "old bytes\r\n");
    auto mismatch = Template()->Clone();
    mismatch->SetName("keep");
    auto color = ItemOf<Vector3>(mismatch, VT_ObjectID::Visual, "Dots", "Color");
    color->SetValues(Array<Vector3>({Vector3(0, 0, 0), Vector3(1, 1, 1)}));
    // Two values against three spreads: the save is refused, and the existing file must still hold
    // its old bytes.
    color->SetDataSpreading(Array<float>({0.0f, 0.5f, 1.0f}));
    try {
        DataPackage::SaveStyle(mismatch, lookup);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "styleData.data.length mismatch to itemData.DataSpreading.length");
    }
    EXPECT_EQ(ReadStyleFile("keep"), "old bytes\r\n");

    // A CR or LF inside a text value would break the line format, so such labels are refused and
    // the old file stays as it was.
    for (const char* text : {"two\nlines", "carriage\rreturn"}) {
        auto broken = Template()->Clone();
        broken->SetName("keep");
        ItemOf<std::string>(broken, VT_ObjectID::Screen, "Standard", "Label")->SetValue(0, text);
        EXPECT_THROW(DataPackage::SaveStyle(broken, lookup), Common::Error);
        EXPECT_EQ(ReadStyleFile("keep"), "old bytes\r\n");
    }
    EXPECT_THROW(DataPackage::SaveStyle(nullptr, lookup), Common::Error);
    // Only keep.txt remains in the folder, so none of the failed saves left another file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("styles"), fs::directory_iterator()), 1);
}

TEST_F(StyleFileTest, NamesThatCannotBeFileNamesAreRefusedBeforeAnyFileIsTouched) {
    fs::create_directories("styles/sub");
    TestSupport::WriteBytes("styles/sub/x.txt", "keep");
    TestSupport::WriteBytes("outside.txt", "keep");
    // Refused names: empty, either kind of path separator, parent references, a leading dot, and
    // the control characters TAB, NUL and DEL.
    const std::string names[] = {"", "sub/x", "..\\outside", "../outside", ".hidden", "..", "tab\tname",
                                 std::string("nul\0x", 5), "del\x7f"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto style = Template()->Clone();
        style->SetName(name);
        try {
            DataPackage::SaveStyle(style, lookup);
            ADD_FAILURE() << "saved";
        } catch (const Common::Error& e) {
            // A NUL byte ends what() early on both sides.
            EXPECT_STREQ(e.what(), ("Style name '" + name + "' can't be used as a file name").c_str());
        }
        // Delete and load apply the same name check, so none of these calls reaches sub/x.txt or
        // outside.txt.
        EXPECT_THROW(DataPackage::DeleteStyleFile(name), Common::Error);
        EXPECT_THROW(Load(name), Common::Error);
    }
    EXPECT_EQ(Text(TestSupport::ReadBytes("styles/sub/x.txt")), "keep");
    EXPECT_EQ(Text(TestSupport::ReadBytes("outside.txt")), "keep");
    // A dot inside the name, spaces, '&', non-ASCII letters and a leading dash are all accepted.
    for (const char* fine : {"calm", "a.b", "Ruhe & Sturm ü", "-x"}) {
        EXPECT_NO_THROW(DataPackage::CheckStyleName(fine)) << fine;
    }
}

TEST_F(StyleFileTest, SavingCreatesTheStyleFolder) {
    auto style = Template()->Clone();
    style->SetName("first");
    // The temporary directory starts empty, so the save itself must create the styles folder.
    DataPackage::SaveStyle(style, lookup);
    EXPECT_TRUE(fs::is_regular_file("styles/first.txt"));
}

TEST_F(StyleFileTest, ListsOnlyTxtFilesSortedByName) {
    EXPECT_TRUE(DataPackage::GetStyleNames().empty());  // no folder yet
    fs::create_directories("styles/old.txt");  // a folder
    // The folder named old.txt, calm.bak and notes are not listed, and neither are ".txt" and
    // ".hidden.txt".
    for (const char* file : {"wild.txt", "calm.txt", "calm.bak", "Zeta.txt", ".txt", ".hidden.txt", "notes"}) {
        TestSupport::WriteBytes(std::string("styles/") + file, "");
    }
    // Names are sorted byte-wise, so upper-case Zeta comes before calm.
    EXPECT_EQ(DataPackage::GetStyleNames(), (std::vector<std::string>{"Zeta", "calm", "wild"}));
    // Listing logs each name it appends, and a final line when it returns.
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("appending wild"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("GetStyleNames Return"));
}

TEST_F(StyleFileTest, DeletesExistingFilesAndRefusesMissingOnes) {
    WriteStyleFile("gone", "");
    DataPackage package;
    // StyleFileExists is called on an instance, while DeleteStyleFile is static.
    EXPECT_TRUE(package.StyleFileExists("gone"));
    DataPackage::DeleteStyleFile("gone");
    EXPECT_FALSE(fs::exists("styles/gone.txt"));
    EXPECT_FALSE(package.StyleFileExists("gone"));
    try {
        // A second delete of the same name throws, and the path is quoted in the message exactly
        // as shown.
        DataPackage::DeleteStyleFile("gone");
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "file styles//gone.txt not found");
    }
}

}  // namespace
