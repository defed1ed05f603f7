// The style editor's naming, its refusal messages and its strict number
// reading, without a window.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "visualiser/GuiStyle.h"

namespace {

using Vistrel::GuiStyle;

// Each case builds a name from kind, group, a dot and id, with nothing between kind and group, so
// "mod", "Physic", "Gravity" gives "modPhysic.Gravity". The kind is three characters in every
// case.
TEST(GuiStyleTest, GeneratedControlNamesCarryKindGroupAndIdAndGiveThemBack) {
    struct Case {
        const char* kind;
        const char* group;
        const char* id;
        const char* name;
    };
    const Case cases[] = {
        {"ne_", "Standard", "Position", "ne_Standard.Position"},
        {"te_", "Dot", "Textures", "te_Dot.Textures"},
        {"mod", "Physic", "Gravity", "modPhysic.Gravity"},
        {"coA", "Dots", "Color", "coADots.Color"},
        // Only the first dot splits.
        {"ne_", "Dot", "a.b", "ne_Dot.a.b"},
    };
    for (const auto& c : cases) {
        const std::string name = GuiStyle::ControlName(c.kind, c.group, c.id);
        EXPECT_EQ(name, c.name);
        // GetIDs gets the built name with "ctrl_" in front, so the round trip covers that prefix
        // as well as the kind.
        const auto [group, id] = GuiStyle::GetIDs("ctrl_" + name);
        EXPECT_EQ(group, c.group) << name;
        EXPECT_EQ(id, c.id) << name;
    }
}

TEST(GuiStyleTest, GetIDsRefusesNamesItDidNotGenerate) {
    // None of these names has a dot, and one is empty. Each must throw Common::Error, so reaching
    // ADD_FAILURE means no exception came.
    for (const std::string name : {"ctrl_teStyleName", "ctrl_btnSaveNew", "ctrl_", ""}) {
        try {
            GuiStyle::GetIDs(name);
            ADD_FAILURE() << name;
        } catch (const Common::Error& e) {
            // The message quotes the refused name as given, even when it is empty.
            EXPECT_EQ(std::string(e.what()), "Control '" + name + "' ist kein generisch erzeugtes Control");
        }
    }
}

TEST(GuiStyleTest, RefusedDeleteClicksCountThroughTheirMessages) {
    struct Case {
        int c;
        const char* text;
        bool red;
    };
    // The cases sit on both sides of each point where the text or the red flag changes. From 31
    // up, the shown count is c minus one, so 50 gives "x49". From 204 on, only "x" and that count
    // remain.
    const Case cases[] = {
        {0, "can't delete last style", true},
        {1, "what do you expect to see without any style?", true},
        {2, "sigh... ", true},
        {5, "sigh... ", true},
        {6, "sigh... ", false},
        {30, "sigh... ", false},
        {31, "sigh (x30)", false},
        {50, "sigh (x49)", false},
        {51, "do you like counting numbers? (x50)", true},
        {100, "do you like counting numbers? (x99)", true},
        {101, "perhaps there's a secret easter egg, at 200? (x100)", true},
        {200, "perhaps there's a secret easter egg, at 200? (x199)", true},
        {201, "Sorry, no :(", true},
        {202, "but have a nice", true},
        {203, "happy endless clicking session :)", false},
        {204, "x203", true},
        {5000, "x4999", true},
    };
    for (const auto& c : cases) {
        // DeleteRefusal gets only the count, so text and colour depend on nothing else.
        const auto message = GuiStyle::DeleteRefusal(c.c);
        EXPECT_EQ(message.text, c.text) << c.c;
        EXPECT_EQ(message.red, c.red) << c.c;
    }
}

TEST(GuiStyleTest, NumbersAreReadWholeAndExactlyAsManyAsTheFieldHolds) {
    const GameEngine2D::NumberRange range{-10.0f, 10.0f, 2};
    struct Case {
        const char* text;
        size_t count;
        std::optional<std::vector<float>> expected;
    };
    // Accepted text holds exactly count numbers split by ';', with spaces allowed around them.
    // Fewer or more numbers, an empty last field, trailing letters, nan, inf, hex, an empty string
    // or a decimal comma each give nullopt.
    const Case cases[] = {
        {"1;2;3", 3, std::vector<float>{1, 2, 3}},
        {" -1.5 ; 0.25;3 ", 3, std::vector<float>{-1.5f, 0.25f, 3}},
        {"4", 1, std::vector<float>{4}},
        // Clamped to the field's range, as the field itself reads.
        {"100;-100;0", 3, std::vector<float>{10, -10, 0}},
        {"1;2", 3, std::nullopt},
        {"1;2;3;4", 3, std::nullopt},
        {"1;2;", 3, std::nullopt},
        {"1;x;3", 3, std::nullopt},
        {"1;2;3abc", 3, std::nullopt},
        {"nan;0;0", 3, std::nullopt},
        {"inf", 1, std::nullopt},
        {"0x10", 1, std::nullopt},
        {"", 1, std::nullopt},
        {"1,5", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        // Comparing the optionals demands nullopt for every refusal and an exact match of every
        // value for every accepted text.
        EXPECT_EQ(GuiStyle::ReadNumbers(c.text, c.count, range), c.expected) << c.text;
    }
}

}  // namespace
