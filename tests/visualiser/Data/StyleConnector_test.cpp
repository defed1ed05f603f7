/*
 * Tests StyleConnector, its groups and its connect points: a connector starts with one group named
 * Standard, a group registers typed points whose delegates read and write fields of an Owner, and
 * callers find a point by id and reach it as a single value or an array of a given type. The
 * checks cover lookup order and case, the type, count, kind and range a registration sets, colour
 * and position flags taken from the id, identity of arrays passed through delegates, and the
 * messages raised for bad lookups, indexes, kinds, types and missing delegates.
 */
#include "visualiser/Data/StyleConnector.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Vector3.h"

namespace {

using Common::Vector3;
using GameEngine2D::NumberRange;
using namespace Vistrel;

// Returns the message of a Common::Error, or "(no error)" if the call returns; other exception
// types pass through.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// A small styleable's worth of fields behind the delegates.
struct Owner {
    float speed = 0.5f;
    Vector3 position{1.0f, 2.0f, 3.0f};
    std::string text = "hello";
    StyleArray<Vector3> colors = std::make_shared<std::vector<Vector3>>(3, Vector3(0.0f, 0.0f, 0.0f));
    StyleArray<float> sizes = std::make_shared<std::vector<float>>(4, 1.0f);
    // Counts calls of the colour array's whole-array setter.
    int setAllCalls = 0;
};

class StyleConnectorTest : public ::testing::Test {
protected:
    Owner owner;
    // connector is declared before standard, so GetDefaultGroup runs on a built connector.
    StyleConnector connector{VT_ObjectID::Visual};
    StyleConnectGroupPtr standard = connector.GetDefaultGroup();

    // Range 0 to 2 with 2 decimals; the id can be changed to test duplicates and id-based flags.
    std::shared_ptr<StyleConnectData<float>> AddSpeed(StyleConnectGroup& group, const std::string& id = "Speed") {
        return group.AddConnectFloat(
            id, [this](const float& v) { owner.speed = v; }, [this] { return owner.speed; }, NumberRange{0.0f, 2.0f, 2});
    }
    std::shared_ptr<StyleConnectData<Vector3>> AddVec3(StyleConnectGroup& group, const std::string& id) {
        return group.AddConnectVec3(
            id, [this](const Vector3& v) { owner.position = v; }, [this] { return owner.position; },
            NumberRange{-1000.0f, 1000.0f, 0});
    }
    // Whole-array and per-element delegates over owner.colors, range 0 to 1 with 3 decimals; count
    // varies to test arrays of one and of zero.
    std::shared_ptr<StyleConnectDataArray<Vector3>> AddColors(StyleConnectGroup& group, int32_t count = 3) {
        return group.AddConnectVec3Array(
            "Color",
            [this](const StyleArray<Vector3>& a) {
                owner.colors = a;
                ++owner.setAllCalls;
            },
            [this] { return owner.colors; }, [this](int32_t i, const Vector3& v) { (*owner.colors)[i] = v; },
            [this](int32_t i) { return (*owner.colors)[i]; }, NumberRange{0.0f, 1.0f, 3}, count);
    }
    std::shared_ptr<StyleConnectDataArray<float>> AddSizes(StyleConnectGroup& group) {
        return group.AddConnectFloatArray(
            "Sizes", [this](const StyleArray<float>& a) { owner.sizes = a; }, [this] { return owner.sizes; },
            [this](int32_t i, const float& v) { (*owner.sizes)[i] = v; }, [this](int32_t i) { return (*owner.sizes)[i]; },
            NumberRange{0.0f, 10.0f, 1}, 4);
    }
};

TEST_F(StyleConnectorTest, NewConnectorHoldsOnlyStandardAndLooksUpGroupsCaseSensitively) {
    // Group names match case-sensitively, and the message gives the object id as a number, 1 for
    // Visual and 0 for Screen.
    ASSERT_EQ(connector.GetGroups().size(), 1u);
    EXPECT_EQ(connector.GetDefaultGroup()->GetName(), "Standard");
    EXPECT_EQ(connector.GetObjectId(), VT_ObjectID::Visual);
    EXPECT_EQ(connector.GetConnectGroup("Standard"), standard);
    EXPECT_EQ(ErrorOf([&] { connector.GetConnectGroup("standard"); }),
              "ConnectGroup 'standard' in Connector für VT_ObjectID '1' nicht vorhanden.");
    StyleConnector screen(VT_ObjectID::Screen);
    EXPECT_EQ(ErrorOf([&] { screen.GetConnectGroup("Dots"); }),
              "ConnectGroup 'Dots' in Connector für VT_ObjectID '0' nicht vorhanden.");
}

TEST_F(StyleConnectorTest, GroupsKeepCreationOrderAndDuplicateNamesFindTheFirst) {
    // Adding keeps creation order after Standard and allows a repeated name; lookup then returns
    // the first group with it.
    auto dots1 = connector.AddConnectGroup("Dots");
    auto physics = connector.AddConnectGroup("Physics");
    auto dots2 = connector.AddConnectGroup("Dots");
    ASSERT_EQ(connector.GetGroups().size(), 4u);
    EXPECT_EQ(connector.GetGroups()[1], dots1);
    EXPECT_EQ(connector.GetGroups()[2], physics);
    EXPECT_EQ(connector.GetGroups()[3], dots2);
    EXPECT_EQ(connector.GetConnectGroup("Dots"), dots1);
}

TEST_F(StyleConnectorTest, PointsKeepRegistrationOrderAndMissingIdsRaiseTheMessage) {
    // GetConnectDatas returns a copy in registration order; lookup by id is case-sensitive and
    // returns the first of duplicate ids.
    auto a = AddSpeed(*standard, "Speed");
    auto b = AddVec3(*standard, "Position");
    auto c = AddSpeed(*standard, "Speed");  // duplicate ids are allowed
    auto list = standard->GetConnectDatas();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], b);
    EXPECT_EQ(list[2], c);
    EXPECT_EQ(standard->GetConnectData("Speed"), a);
    list.clear();  // a copy: the group is untouched
    EXPECT_EQ(standard->GetConnectDatas().size(), 3u);
    EXPECT_EQ(ErrorOf([&] { standard->GetConnectData("speed"); }),
              "ConnectID 'speed' in Connectgroup 'Standard' nicht vorhanden.");
}

TEST_F(StyleConnectorTest, RegistrationSetsTypeCountAndRange) {
    // A text point gets range 0 to 0 with 20 decimals without one being passed; every point starts
    // with empty component names until set.
    auto f = AddSpeed(*standard);
    auto v = AddVec3(*standard, "Position");
    auto t = standard->AddConnectChar(
        "Label", [this](const std::string& s) { owner.text = s; }, [this] { return owner.text; });
    auto fa = AddSizes(*standard);
    auto va = AddColors(*standard);

    struct Case {
        StyleConnectDataPtr point;
        Style_DataType type;
        int32_t count;
        bool isArray;
        StyleConnectKind kind;
        NumberRange range;
    };
    const Case cases[] = {
        {f, Style_DataType::type_float, 1, false, StyleConnectKind::Single, {0.0f, 2.0f, 2}},
        {v, Style_DataType::type_vector3, 1, false, StyleConnectKind::Single, {-1000.0f, 1000.0f, 0}},
        {t, Style_DataType::type_char, 1, false, StyleConnectKind::Single, {0.0f, 0.0f, 20}},
        {fa, Style_DataType::type_float, 4, true, StyleConnectKind::Array, {0.0f, 10.0f, 1}},
        {va, Style_DataType::type_vector3, 3, true, StyleConnectKind::Array, {0.0f, 1.0f, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point->GetConnectId());
        EXPECT_EQ(c.point->GetDataType(), c.type);
        EXPECT_EQ(c.point->GetCount(), c.count);
        EXPECT_EQ(c.point->IsArray(), c.isArray);
        EXPECT_EQ(c.point->GetKind(), c.kind);
        EXPECT_EQ(c.point->GetRange().min, c.range.min);
        EXPECT_EQ(c.point->GetRange().max, c.range.max);
        EXPECT_EQ(c.point->GetRange().decimals, c.range.decimals);
        EXPECT_EQ(c.point->GetComponentNames(), "");
    }
    v->SetComponentNames("init;influence;n/a");
    EXPECT_EQ(v->GetComponentNames(), "init;influence;n/a");
}

TEST_F(StyleConnectorTest, ColourAndPositionFollowTypeAndLowerCasedId) {
    // IsColor holds for Vector3 points whose lower-cased id contains color and IsPosition for
    // those containing position, so DotCOLOR counts; float points with these ids get neither flag,
    // and Rotation gets neither.
    struct Case {
        std::string id;
        bool vec3;
        bool color;
        bool position;
    };
    const Case cases[] = {
        {"Color", true, true, false},        {"ColorSource", true, true, false},
        {"DotCOLOR", true, true, false},     {"Color", false, false, false},
        {"PositionDest", true, false, true}, {"WischPosition", true, false, true},
        {"Position", false, false, false},   {"Rotation", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        StyleConnectGroup group("G");
        // The Vector3 point is turned into the base pointer so both branches of the conditional
        // share one type.
        StyleConnectDataPtr point = c.vec3 ? StyleConnectDataPtr(AddVec3(group, c.id)) : AddSpeed(group, c.id);
        EXPECT_EQ(point->IsColor(), c.color);
        EXPECT_EQ(point->IsPosition(), c.position);
    }
}

TEST_F(StyleConnectorTest, SinglePointsCallTheOwnersDelegates) {
    // The points hold no value of their own: SetValue calls the owner's setter and GetValue reads
    // the field as it is now, so 0.75 set directly is what GetValue returns.
    auto f = AddSpeed(*standard);
    auto v = AddVec3(*standard, "Position");
    auto t = standard->AddConnectChar(
        "Label", [this](const std::string& s) { owner.text = s; }, [this] { return owner.text; });
    f->SetValue(1.25f);
    EXPECT_EQ(owner.speed, 1.25f);
    owner.speed = 0.75f;
    EXPECT_EQ(f->GetValue(), 0.75f);
    v->SetValue(Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(owner.position.y, 5.0f);
    t->SetValue("bye");
    EXPECT_EQ(t->GetValue(), "bye");
    // Through the base, as the style system reaches them.
    StyleConnectDataPtr base = f;
    base->AsSingle<float>().SetValue(0.1f);
    EXPECT_EQ(owner.speed, 0.1f);
}

TEST_F(StyleConnectorTest, ArrayPointsHandOverTheVeryArrayObjectInBothDirections) {
    // SetValues passes the shared array itself to the owner, so GetValues returns the same pointer
    // and an in-place write on either side shows on the other; the same holds through the base
    // with AsArray.
    auto colors = AddColors(*standard);
    auto mine = std::make_shared<std::vector<Vector3>>(3, Vector3(1.0f, 0.0f, 0.0f));
    colors->SetValues(mine);
    EXPECT_EQ(owner.colors, mine);  // the same object, not a copy
    EXPECT_EQ(colors->GetValues(), mine);
    (*mine)[2] = Vector3(0.0f, 0.0f, 1.0f);  // an in-place change shows on the other side
    EXPECT_EQ(colors->GetValue(2).z, 1.0f);

    auto sizes = AddSizes(*standard);
    auto floats = std::make_shared<std::vector<float>>(4, 3.0f);
    StyleConnectDataPtr base = sizes;
    base->AsArray<float>().SetValues(floats);
    EXPECT_EQ(owner.sizes, floats);
    EXPECT_EQ(base->AsArray<float>().GetValues(), floats);
    sizes->SetValue(1, 7.0f);
    EXPECT_EQ((*floats)[1], 7.0f);
}

TEST_F(StyleConnectorTest, SetOneAndGetOneCheckTheirIndex) {
    // For three elements, -1, 3 and 1000 raise in both SetValue and GetValue, the message giving
    // the index, id and size; index 2 works.
    auto colors = AddColors(*standard);
    for (int32_t index : {-1, 3, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ErrorOf([&] { colors->SetValue(index, Vector3(1.0f, 1.0f, 1.0f)); }),
                  "Index " + std::to_string(index) + " out of range for ConnectID 'Color' of 3 elements");
        EXPECT_THROW(colors->GetValue(index), Common::Error);
    }
    colors->SetValue(2, Vector3(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(colors->GetValue(2).x, 9.0f);
}

TEST_F(StyleConnectorTest, ReachingAPointAsTheOtherKindOrTypeRaises) {
    // An array registered with count 1 reports IsArray false but kind Array, and AsSingle refuses
    // it. The messages name the kind and the type number, 0 for float and 1 for Vector3; a wrong
    // type with the right kind is refused as well.
    StyleConnectDataPtr f = AddSpeed(*standard);
    StyleConnectDataPtr colors = AddColors(*standard);
    StyleConnectDataPtr single = AddColors(*standard, 1);  // an array of one stays an array
    EXPECT_FALSE(single->IsArray());
    EXPECT_EQ(single->GetKind(), StyleConnectKind::Array);

    EXPECT_EQ(ErrorOf([&] { f->AsArray<float>(); }),
              "ConnectID 'Speed' is a single value of Style_DataType 0 and can't be reached as an array of "
              "Style_DataType 0");
    EXPECT_EQ(ErrorOf([&] { colors->AsSingle<Vector3>(); }),
              "ConnectID 'Color' is an array of Style_DataType 1 and can't be reached as a single value of "
              "Style_DataType 1");
    EXPECT_THROW(single->AsSingle<Vector3>(), Common::Error);
    EXPECT_THROW(f->AsSingle<Vector3>(), Common::Error);
    EXPECT_THROW(colors->AsArray<float>(), Common::Error);
    EXPECT_NO_THROW(single->AsArray<Vector3>().GetValues());
}

TEST_F(StyleConnectorTest, TextArraysAndEmptyArraysAreRefused) {
    // Text arrays are not implemented and a Vector3 array of count 0 is an illegal argument;
    // neither registers a point.
    EXPECT_EQ(ErrorOf([&] { standard->AddConnectCharArray("Texts", {}, {}, {}, {}, NumberRange{}, 3); }),
              "StyleConnectGroup.AddConnectCharArray not implemented");
    EXPECT_THROW(AddColors(*standard, 0), Common::IllegalArgument);
    EXPECT_TRUE(standard->GetConnectDatas().empty());
}

TEST_F(StyleConnectorTest, MissingDelegatesRaiseInsteadOfCrashing) {
    // A point with empty delegates raises an Error when used rather than calling an empty
    // function, and a null array passed to SetValues is an illegal argument.
    auto point = standard->AddConnectFloat("Speed", {}, {}, NumberRange{});
    EXPECT_EQ(ErrorOf([&] { point->SetValue(1.0f); }), "ConnectID 'Speed' has no setter");
    EXPECT_THROW(point->GetValue(), Common::Error);
    auto colors = AddColors(*standard);
    EXPECT_THROW(colors->SetValues(nullptr), Common::IllegalArgument);
}

}  // namespace
