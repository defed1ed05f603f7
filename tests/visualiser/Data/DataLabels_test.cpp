/*
 * Checks the label list. Text, picture and style labels are appended in order with zeroed position
 * and fades. Bad indices and a null group throw IllegalArgument without changing anything.
 * SaveLabel writes a ConfigGroup with the common entries first and the kind's entries after them.
 * LoadLabel reads such groups back, also through a saved ConfigFile; a broken group is reported as
 * two warnings and does not throw, and only a null group leaves as an error. Each test gets a
 * fresh list and log capture, and helpers turn groups into ordered key and value pairs.
 */
#include "visualiser/Data/DataLabels.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/GameUtil/ConfigFile.h"
#include "support/TestSupport.h"

namespace {

using Common::ConfigFile;
using Common::ConfigGroup;
using Common::Vector3;
using namespace Vistrel;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Keeps the entries in the group's own order, so comparing two results also checks the order in
// which SaveLabel wrote them.
Entries EntriesOf(const ConfigGroup& group) {
    Entries out;
    for (const auto& data : group.DataList()) out.emplace_back(data->Key(), data->Value());
    return out;
}

// Adds the entries in the given order, which lets a test leave keys out or give them bad values.
ConfigGroup GroupOf(const std::string& name, const Entries& entries) {
    ConfigGroup group(name);
    for (const auto& [key, value] : entries) group.AddData(key, value);
    return group;
}

// The texts of the printed warnings, in order.
std::vector<std::string> Warnings(const TestSupport::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.Printed()) {
        // Keeps the text after the 9-character marker "Warning| " and skips lines without the
        // marker.
        const size_t at = line.find("Warning| ");
        if (at != std::string::npos) out.push_back(line.substr(at + 9));
    }
    return out;
}

void ExpectVector(const Vector3& v, float x, float y, float z) {
    // Exact float equality, so a value that does not come back bit for bit through saving and
    // loading fails.
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

class DataLabelsTest : public ::testing::Test {
protected:
    // Declared before labels, so it is created first and captures everything logged during the
    // list's lifetime.
    TestSupport::LogCapture log;
    DataLabels labels;
};

TEST_F(DataLabelsTest, AddedLabelsKeepTheirKindOrderAndDefaults) {
    EXPECT_EQ(labels.GetLabelCount(), 0);
    EXPECT_TRUE(labels.GetLabels().empty());
    auto text = labels.AddTextLabel("Vera.ttf", 24, "Hallo", Vector3(1, 0.5f, 0));
    auto pic = labels.AddPicLabel("logo.png");
    auto style = labels.AddStyleLabel("Nebel");
    ASSERT_EQ(labels.GetLabelCount(), 3);
    EXPECT_EQ(labels.GetLabel(0), text);
    EXPECT_EQ(labels.GetLabel(1), pic);
    EXPECT_EQ(labels.GetLabel(2), style);
    // Each Add method fixes the kind. GetLabelType reports it, and SaveLabel writes it as
    // LabelType 0, 1 or 2.
    EXPECT_EQ(text->GetLabelType(), Label_Type::Text);
    EXPECT_EQ(pic->GetLabelType(), Label_Type::Picture);
    EXPECT_EQ(style->GetLabelType(), Label_Type::Style);
    EXPECT_EQ(text->GetFont(), "Vera.ttf");
    EXPECT_EQ(text->GetFontSize(), 24);
    EXPECT_EQ(text->GetText(), "Hallo");
    ExpectVector(text->GetColor(), 1, 0.5f, 0);
    EXPECT_EQ(pic->GetPicFile(), "logo.png");
    EXPECT_EQ(style->GetStyleName(), "Nebel");
    for (const LabelPtr& label : labels.GetLabels()) {
        ExpectVector(label->GetPosition(), 0, 0, 0);
        ExpectVector(label->GetFadeInData(), 0, 0, 0);
        ExpectVector(label->GetFadeOutData(), 0, 0, 0);
    }
}

TEST_F(DataLabelsTest, RemovingMovesLaterLabelsUp) {
    labels.AddPicLabel("a");
    auto b = labels.AddPicLabel("b");
    auto c = labels.AddPicLabel("c");
    // Removing index 0 shifts b and c down to indices 0 and 1 as the same objects.
    labels.RemoveLabel(0);
    ASSERT_EQ(labels.GetLabelCount(), 2);
    EXPECT_EQ(labels.GetLabel(0), b);
    EXPECT_EQ(labels.GetLabel(1), c);
}

TEST_F(DataLabelsTest, IndicesOutsideTheListAreRefused) {
    labels.AddPicLabel("a");
    ConfigGroup group("Label_0");
    // With one label, -1 and 1 both lie outside the valid range 0 to 0.
    for (int index : {-1, 1}) {
        EXPECT_THROW(labels.GetLabel(index), Common::IllegalArgument);
        EXPECT_THROW(labels.RemoveLabel(index), Common::IllegalArgument);
        EXPECT_THROW(labels.SaveLabel(index, &group), Common::IllegalArgument);
    }
    // A valid index with a null group also throws. None of the refused calls removes a label or
    // writes an entry.
    EXPECT_THROW(labels.SaveLabel(0, nullptr), Common::IllegalArgument);
    EXPECT_EQ(labels.GetLabelCount(), 1);
    EXPECT_TRUE(group.DataList().empty());
}

TEST_F(DataLabelsTest, SavingWritesCommonEntriesThenThoseOfTheKind) {
    auto text = labels.AddTextLabel("Vera.ttf", 18, "a = b", Vector3(1, 0.25f, 0));
    text->SetPosition(Vector3(10, 20.5f, 1));
    text->SetFadeInData(Vector3(-2, 1, 0));
    text->SetFadeOutData(Vector3(5, 0.5f, 0));
    labels.AddPicLabel("textures//logo.png")->SetPosition(Vector3(3, 4, 0));
    labels.AddStyleLabel("Nebel")->SetFadeInData(Vector3(5, 2, 0));

    // Vectors are written as x;y;z with seven decimals each, so 0.25 becomes 0.2500000 and a zero
    // vector becomes this string.
    const std::string zero = "0.0000000;0.0000000;0.0000000";
    const Entries expected[] = {
        {{"LabelType", "0"},
         {"Position", "10.0000000;20.5000000;1.0000000"},
         {"FadeInData", "-2.0000000;1.0000000;0.0000000"},
         {"FadeOutData", "5.0000000;0.5000000;0.0000000"},
         {"Font", "Vera.ttf"},
         {"Fontsize", "18"},
         {"Text", "a = b"},
         {"Color", "1.0000000;0.2500000;0.0000000"}},
        {{"LabelType", "1"},
         {"Position", "3.0000000;4.0000000;0.0000000"},
         {"FadeInData", zero},
         {"FadeOutData", zero},
         {"PicFile", "textures//logo.png"}},
        {{"LabelType", "2"},
         {"Position", zero},
         {"FadeInData", "5.0000000;2.0000000;0.0000000"},
         {"FadeOutData", zero},
         {"Stylename", "Nebel"}},
    };
    for (int i = 0; i < 3; ++i) {
        ConfigGroup group("Label_" + std::to_string(i));
        labels.SaveLabel(i, &group);
        // Every group starts with LabelType, Position, FadeInData and FadeOutData. Then come the
        // kind's own keys: Font, Fontsize, Text and Color, or PicFile, or Stylename. The text "a =
        // b" is written unchanged.
        EXPECT_EQ(EntriesOf(group), expected[i]) << i;
    }
}

TEST_F(DataLabelsTest, SavedLabelsReadBackThroughTheFile) {
    TestSupport::TempDir dir;
    auto text = labels.AddTextLabel("Vera.ttf", 18, " x = y = [z] ", Vector3(0.1f, 0.2f, 0.3f));
    text->SetPosition(Vector3(-10, 0.125f, 2));
    text->SetFadeInData(Vector3(-3, 1, 0));
    text->SetFadeOutData(Vector3(181.5f, 2, 0));
    labels.AddPicLabel("p.png")->SetFadeOutData(Vector3(1, 1, 0));
    labels.AddStyleLabel("Wolken blau")->SetFadeInData(Vector3(7, 0.1f, 0));

    ConfigFile file;
    // Groups are added in list order and loaded in the order Groups returns them, which the index
    // checks below rely on.
    for (int i = 0; i < labels.GetLabelCount(); ++i) labels.SaveLabel(i, file.AddGroup("Label_" + std::to_string(i)).get());
    const std::string path = dir.File("session.txt");
    file.Save(path);

    ConfigFile read(path);
    DataLabels loaded;
    for (const auto& group : read.Groups()) loaded.LoadLabel(group.get());
    ASSERT_EQ(loaded.GetLabelCount(), 3);
    auto t = std::dynamic_pointer_cast<LabelText>(loaded.GetLabel(0));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetText(), " x = y = [z] ");
    EXPECT_EQ(t->GetFont(), "Vera.ttf");
    EXPECT_EQ(t->GetFontSize(), 18);
    ExpectVector(t->GetColor(), 0.1f, 0.2f, 0.3f);
    ExpectVector(t->GetPosition(), -10, 0.125f, 2);
    ExpectVector(t->GetFadeInData(), -3, 1, 0);
    ExpectVector(t->GetFadeOutData(), 181.5f, 2, 0);
    auto p = std::dynamic_pointer_cast<LabelPic>(loaded.GetLabel(1));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetPicFile(), "p.png");
    ExpectVector(p->GetFadeOutData(), 1, 1, 0);
    auto s = std::dynamic_pointer_cast<LabelStyle>(loaded.GetLabel(2));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetStyleName(), "Wolken blau");
    ExpectVector(s->GetFadeInData(), 7, 0.1f, 0);
    // A clean round trip logs no warning at all.
    EXPECT_TRUE(Warnings(log).empty());
}

TEST_F(DataLabelsTest, LineBreaksBecomeBlanksWhenSaved) {
    labels.AddTextLabel("Ve\nra.ttf", 12, "zwei\r\nZeilen", Vector3(1, 1, 1));
    labels.AddPicLabel("a\rb.png");
    labels.AddStyleLabel("\nStil");
    ConfigFile file;
    for (int i = 0; i < 3; ++i) labels.SaveLabel(i, file.AddGroup("Label_" + std::to_string(i)).get());
    // Each carriage return and each line feed becomes one blank, so the pair in the text gives two
    // blanks.
    EXPECT_EQ(file.Groups()[0]->GetData("Font")->Value(), "Ve ra.ttf");
    EXPECT_EQ(file.Groups()[0]->GetData("Text")->Value(), "zwei  Zeilen");
    EXPECT_EQ(file.Groups()[1]->GetData("PicFile")->Value(), "a b.png");
    EXPECT_EQ(file.Groups()[2]->GetData("Stylename")->Value(), " Stil");
    // The labels themselves keep their texts.
    EXPECT_EQ(std::dynamic_pointer_cast<LabelText>(labels.GetLabel(0))->GetText(), "zwei\r\nZeilen");

    TestSupport::TempDir dir;
    file.Save(dir.File("s.txt"));
    ConfigFile read(dir.File("s.txt"));
    ASSERT_EQ(read.Groups().size(), 3u);
    // With the breaks replaced, the group survives a save and reload entry for entry.
    EXPECT_EQ(EntriesOf(*read.Groups()[0]), EntriesOf(*file.Groups()[0]));
}

TEST_F(DataLabelsTest, BrokenGroupsAreLoggedAndKeepWhatWasAppended) {
    const std::string v = "1.0000000;2.0000000;3.0000000";
    struct Case {
        std::string name;
        Entries entries;
        std::string error;
        bool appended;
    };
    // appended is true only where the kind's own entries parse and a common entry is missing
    // afterwards, as in Label_out and Label_pos. A failure in LabelType, Font, Color or PicFile
    // leaves the list empty.
    const Case cases[] = {
        {"Label_3", {{"LabelType", "3"}, {"Position", v}, {"FadeInData", v}, {"FadeOutData", v}},
         "Labeltype 3 not supported", false},
        {"Label_neg", {{"LabelType", "-1"}}, "Labeltype -1 not supported", false},
        {"Label_none", {{"Position", v}}, "key 'LabelType' not found in ConfigGroup: Label_none", false},
        {"Label_font", {{"LabelType", "0"}, {"Fontsize", "12"}, {"Text", "t"}, {"Color", v}},
         "key 'Font' not found in ConfigGroup: Label_font", false},
        {"Label_color", {{"LabelType", "0"}, {"Font", "f"}, {"Fontsize", "12"}, {"Text", "t"}, {"Color", "1;2"}},
         "Can't convert to Vector3 from 1;2", false},
        {"Label_pic", {{"LabelType", "1"}}, "key 'PicFile' not found in ConfigGroup: Label_pic", false},
        {"Label_out",
         {{"LabelType", "0"}, {"Font", "f"}, {"Fontsize", "12"}, {"Text", "t"}, {"Color", v}, {"Position", v},
          {"FadeInData", "4;5;6"}},
         "key 'FadeOutData' not found in ConfigGroup: Label_out", true},
        {"Label_pos", {{"LabelType", "2"}, {"Stylename", "s"}}, "key 'Position' not found in ConfigGroup: Label_pos",
         true},
    };
    for (const Case& c : cases) {
        DataLabels list;
        TestSupport::LogCapture caseLog;
        const ConfigGroup group = GroupOf(c.name, c.entries);
        EXPECT_NO_THROW(list.LoadLabel(&group));
        // Every case logs exactly two warnings: the group name first, then the message of the
        // error that stopped reading.
        EXPECT_EQ(Warnings(caseLog), (std::vector<std::string>{"LoadLabel, error in ConfigGroup: " + c.name, c.error}))
            << c.name;
        EXPECT_EQ(list.GetLabelCount(), c.appended ? 1 : 0) << c.name;
    }
}

TEST_F(DataLabelsTest, ALabelWithoutFadeOutKeepsWhatWasReadBefore) {
    // Fontsize x and the missing FadeOutData are both tolerated here: the label is appended with
    // the values read before the gap.
    const ConfigGroup group = GroupOf("Label_0", {{"LabelType", "0"},
                                                  {"Position", "1;2;3"},
                                                  {"FadeInData", "4;5;6"},
                                                  {"Font", "Vera.ttf"},
                                                  {"Fontsize", "x"},
                                                  {"Text", "t"},
                                                  {"Color", "0;0;1"}});
    labels.LoadLabel(&group);
    ASSERT_EQ(labels.GetLabelCount(), 1);
    auto text = std::dynamic_pointer_cast<LabelText>(labels.GetLabel(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetFontSize(), 0);  // integers never fail
    ExpectVector(text->GetPosition(), 1, 2, 3);
    ExpectVector(text->GetFadeInData(), 4, 5, 6);
    // FadeOutData keeps its default of zero because its key is missing from the group.
    ExpectVector(text->GetFadeOutData(), 0, 0, 0);
}

TEST_F(DataLabelsTest, ANullGroupIsTheOnlyErrorThatLeaves) {
    try {
        // A null group is thrown as a Common::Error with this message, not logged like the broken
        // groups above.
        labels.LoadLabel(nullptr);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "LoadLabel, cfgGroup is null");
    }
}

}  // namespace
