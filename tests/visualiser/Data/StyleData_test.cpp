/*
 * Tests for the style data tree, in which a StyleData holds visuals keyed by object id, each
 * visual holds named groups, and each group holds typed items. Each item has a value array, an
 * optional spreading array and optional modifiers. MakeStyle builds a two-visual tree that the
 * clone tests copy and then change, checking through ItemOf that the copy shares no array or
 * modifier with its source. Other tests cover modifier cloning, lookups that log, return null or
 * throw, logging while items are added, and index checks on a single item.
 */
#include "visualiser/Data/StyleData.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Vector3.h"
#include "support/TestSupport.h"

namespace {

using Common::Vector3;
using namespace Vistrel;

// Wraps a vector in the shared array type that items hold, so each call gives a fresh array
// object.
template <class T>
StyleArray<T> Array(std::vector<T> values) {
    return std::make_shared<std::vector<T>>(std::move(values));
}

// Every field gets a distinct value, so the field-by-field clone checks can tell a swapped or
// dropped field from a copied one.
std::shared_ptr<StyleDataModifier> Modifier() {
    return std::make_shared<StyleDataModifier>(Style_DataType::type_vector3, Modifier_Mode::maxMem, 3, 9, 0.25f, 0.5f,
                                               Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, 5.0f, 6.0f),
                                               Vector3(7.0f, 8.0f, 9.0f));
}

// A style of two visuals with one item of each kind.
StyleDataPtr MakeStyle() {
    auto style = std::make_shared<StyleData>("calm");
    auto screen = style->AddVisual(VT_ObjectID::Screen)->AddGroup("Standard");
    screen->AddFloat("Speed", Array<float>({0.5f}));
    screen->AddCharArray("Label", Array<std::string>({"a", "b"}));
    auto dots = style->AddVisual(VT_ObjectID::Visual)->AddGroup("Dots");
    auto color = dots->AddVec3("Color", Array<Vector3>({Vector3(1, 0, 0), Vector3(0, 0, 1)}));
    color->SetDataSpreading(Array<float>({0.0f, 1.0f}));
    auto modifier = Modifier();
    modifier->SetLastValue(0.7f);
    // Holds one shared modifier in a new vector. The source's LastValue of 0.7 lets the clone test
    // see that this runtime state is reset to 0.
    color->SetModifiers(std::make_shared<std::vector<StyleDataModifierPtr>>(1, modifier));
    return style;
}

// dynamic_pointer_cast yields null when the item's type is not T, so the ASSERT_TRUE checks catch
// a lookup of the wrong kind.
template <class T>
std::shared_ptr<StyleDataItem<T>> ItemOf(const StyleDataPtr& style, VT_ObjectID id, const std::string& group,
                                         const std::string& dataId) {
    return std::dynamic_pointer_cast<StyleDataItem<T>>(style->GetVisual(id)->GetGroup(group)->GetItem(dataId));
}

TEST(StyleDataTest, CloneSharesNoArrayOrModifierWithItsSource) {
    auto source = MakeStyle();
    // The flag is set on the source only, and the clone is expected to start with it false.
    source->SetFlag(true);
    auto clone = source->Clone();

    EXPECT_EQ(clone->GetName(), "calm");
    EXPECT_FALSE(clone->GetFlag());
    ASSERT_EQ(clone->GetVisuals().size(), 2u);
    EXPECT_EQ(clone->GetVisuals()[0]->GetObjectId(), VT_ObjectID::Screen);
    EXPECT_EQ(clone->GetVisuals()[1]->GetObjectId(), VT_ObjectID::Visual);

    auto srcColor = ItemOf<Vector3>(source, VT_ObjectID::Visual, "Dots", "Color");
    auto color = ItemOf<Vector3>(clone, VT_ObjectID::Visual, "Dots", "Color");
    ASSERT_TRUE(color);
    // Pointer inequality here shows that the item, its values, its spreading and its modifier list
    // are new objects rather than shared ones.
    EXPECT_NE(color, srcColor);
    EXPECT_NE(color->GetValues(), srcColor->GetValues());
    EXPECT_NE(color->GetDataSpreading(), srcColor->GetDataSpreading());
    EXPECT_NE(color->GetModifiers(), srcColor->GetModifiers());
    ASSERT_EQ(color->GetModifierCount(), 1);
    auto modifier = std::dynamic_pointer_cast<StyleDataModifier>((*color->GetModifiers())[0]);
    EXPECT_NE(modifier, (*srcColor->GetModifiers())[0]);
    EXPECT_EQ(modifier->GetLastValue(), 0.0f);  // runtime state is not carried over

    // Writes through the clone's item, spreading and modifier. The source still reading 1.0 in
    // each place shows that the copy is deep.
    color->SetValue(0, Vector3(0, 1, 0));
    (*color->GetDataSpreading())[1] = 0.5f;
    modifier->SetFactor(Vector3(0, 0, 0));
    EXPECT_EQ(srcColor->GetValue(0).x, 1.0f);
    EXPECT_EQ((*srcColor->GetDataSpreading())[1], 1.0f);
    EXPECT_EQ(std::dynamic_pointer_cast<StyleDataModifier>((*srcColor->GetModifiers())[0])->GetFactor().x, 1.0f);

    auto label = ItemOf<std::string>(clone, VT_ObjectID::Screen, "Standard", "Label");
    label->SetValue(1, "changed");
    EXPECT_EQ(ItemOf<std::string>(source, VT_ObjectID::Screen, "Standard", "Label")->GetValue(1), "b");
    EXPECT_EQ(label->GetDataType(), Style_DataType::type_char);
}

TEST(StyleDataTest, CloneKeepsMissingSpreadingAndModifiersMissing) {
    auto source = MakeStyle();
    auto speed = ItemOf<float>(source, VT_ObjectID::Screen, "Standard", "Speed");
    speed->SetModifiers(std::make_shared<std::vector<StyleDataModifierPtr>>());  // empty counts as none
    auto clone = ItemOf<float>(source->Clone(), VT_ObjectID::Screen, "Standard", "Speed");
    // Spreading was never set on Speed, so it stays null rather than becoming an empty array.
    EXPECT_EQ(clone->GetDataSpreading(), nullptr);
    EXPECT_EQ(clone->GetModifiers(), nullptr);
    EXPECT_EQ(clone->GetModifierCount(), 0);
    EXPECT_EQ(clone->GetValue(0), 0.5f);
}

TEST(StyleDataTest, ModifierCloneCopiesEveryFieldButTheLastValue) {
    auto source = Modifier();
    source->SetLastValue(0.9f);
    auto clone = std::dynamic_pointer_cast<StyleDataModifier>(source->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetDataType(), Style_DataType::type_vector3);
    EXPECT_EQ(clone->GetMode(), Modifier_Mode::maxMem);
    EXPECT_EQ(clone->GetBandFrom(), 3);
    EXPECT_EQ(clone->GetBandTo(), 9);
    EXPECT_EQ(clone->GetThreshold(), 0.25f);
    EXPECT_EQ(clone->GetStep(), 0.5f);
    EXPECT_EQ(clone->GetFactor().z, 3.0f);
    EXPECT_EQ(clone->GetRandomFrom().x, 4.0f);
    EXPECT_EQ(clone->GetRandomTo().y, 8.0f);
    EXPECT_EQ(clone->GetLastValue(), 0.0f);
}

// Each lookup level fails in its own way: a missing visual logs and returns null, a missing group
// returns null without throwing, and a missing item throws Common::Error.
TEST(StyleDataTest, LookupsReportMissingVisualsAndItems) {
    TestSupport::LogCapture log;
    StyleData style("calm");
    style.AddVisual(VT_ObjectID::Screen)->AddGroup("Standard");
    EXPECT_EQ(style.GetVisual(VT_ObjectID::Visual), nullptr);
    EXPECT_TRUE(log.PrintedEndsWith("StyleId 1 not found in Style: calm"));
    EXPECT_EQ(style.GetVisual(VT_ObjectID::Screen)->GetGroup("Dots"), nullptr);
    try {
        style.GetVisual(VT_ObjectID::Screen)->GetGroup("Standard")->GetItem("Speed");
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "dataId 'Speed' not found in StyleGroup: Standard");
    }
}

TEST(StyleDataTest, AddingItemsLogsByKindAndKeepsTheGivenArray) {
    TestSupport::LogCapture log;
    // Switches logging on so the add calls print. AddCharArray is expected to print nothing, which
    // leaves exactly four lines.
    Common::MyLog::ShowLog = true;
    StyleDataVisualGroup group("Standard");
    auto values = Array<float>({1.0f});
    auto f = group.AddFloat("Speed", values);
    group.AddVec3("Position", Array<Vector3>({Vector3(0, 0, 0)}));
    group.AddCharArray("Label", Array<std::string>({"x"}));
    // Same pointer: the group keeps the caller's array instead of copying it.
    EXPECT_EQ(f->GetValues(), values);
    EXPECT_EQ(f->GetDataSpreading(), nullptr);
    EXPECT_EQ(f->GetModifiers(), nullptr);
    ASSERT_EQ(log.Printed().size(), 4u);
    const char* expected[] = {"Adding Float", "Added Float", "Adding Vec3", "Added Vec3"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(log.Printed()[i].ends_with(expected[i])) << log.Printed()[i];
    }
    // Items stay in insertion order, so the third item is Label.
    ASSERT_EQ(group.GetItems().size(), 3u);
    EXPECT_EQ(group.GetItems()[2]->GetDataId(), "Label");
}

TEST(StyleDataTest, ItemIndexesAreChecked) {
    StyleDataItem<Vector3> item("Color", Array<Vector3>({Vector3(1, 2, 3)}));
    EXPECT_EQ(item.GetCount(), 1);
    // Index 1 on a one-value array and index -1 both throw Common::Error, while a null array is
    // refused as an IllegalArgument.
    EXPECT_THROW(item.GetValue(1), Common::Error);
    EXPECT_THROW(item.SetValue(-1, Vector3(0, 0, 0)), Common::Error);
    EXPECT_THROW(item.SetValues(nullptr), Common::IllegalArgument);
}

}  // namespace
