// Number and numbers fields in a frame, typed into through SDL key events
// dispatched by the engine's event manager.

#include <SDL/SDL.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "TextEditRig.h"

using namespace GameEngine2D;
using Common::Point3D;
using Common::Rect;

namespace {

// Shared placement for every field added here; each test adds several fields to the same frame, so
// the fields overlap and focus alone decides which one gets the keys.
const Rect kRect(Point3D(10, 10, 0), Point3D(200, 20, 0));

// Widget rig plus a counter of change notifications and helpers that work on the control added
// last.
class NumberEditGl : public WidgetRig::Rig {
protected:
    template <typename Field>
    std::shared_ptr<Field> Last() {
        // The group's Add calls append, so back() is the field just created.
        auto field = std::dynamic_pointer_cast<Field>(Main().GetControls().back());
        // Every OnChanged notification from this field bumps the fixture's counter, which the
        // tests compare with expected counts.
        field->OnChanged().Add(this, "changed", [this](TextEdit*) { ++changed; });
        // One frame is drawn before focusing, since a field takes input only after it has been
        // drawn once.
        Draw();
        field->SetFocused(true);
        return field;
    }
    // What typing each character into an empty field leaves.
    std::string TypeEach(TextEdit& field, const std::string& characters) {
        // Cleared with notification off, so the clear itself never bumps the counter; each
        // character then arrives as a key press whose unicode is the character.
        field.SetTextNotify("", false);
        for (char c : characters) Type(c);
        // The text left over shows which characters were accepted.
        return field.GetText();
    }

    // Reset with each test's fixture.
    int changed = 0;
};

TEST_F(NumberEditGl, TypingTakesOnlyTheCharactersOfTheNumber) {
    Main().AddNumberEdit("n", kRect, "");
    auto number = Last<NumberEdit>();
    // A number field keeps only digits and the point: sign, blank, letters, separators and
    // exponent are all refused.
    EXPECT_EQ(TypeEach(*number, "0123456789.-+ a;,e"), "0123456789.");
    // A non-ASCII key (unicode 228) is refused as well and leaves the text unchanged.
    Key(SDLK_WORLD_68, 228);
    EXPECT_EQ(number->GetText(), "0123456789.");

    // Three numbers in [-99, 99] with two decimals and no starting values.
    Main().AddNumbersEdit("ns", kRect, 3, NumberRange{-99, 99, 2}, {});
    auto numbers = Last<NumbersEdit>();
    // Unfocused so that the keys typed next edit only the numbers field.
    number->SetFocused(false);
    // The numbers field also takes '-' and the ';' separator, but still refuses '+', blank,
    // letters, ',' and 'e'.
    EXPECT_EQ(TypeEach(*numbers, "1-2;3.4+ a,e"), "1-2;3.4");

    // With zero numbers there is nothing to separate, so ';' is refused while '-' stays allowed.
    Main().AddNumbersEdit("none", kRect, 0, NumberRange{-99, 99, 2}, {});
    auto none = Last<NumbersEdit>();
    EXPECT_FALSE(none->IsCharAllowed(";"));
    EXPECT_TRUE(none->IsCharAllowed("-"));
}

TEST_F(NumberEditGl, ReadsAndWritesItsNumber) {
    // The readers take the leading number of "12.5abc": 12.5 as a float, 12 as an int.
    Main().AddNumberEdit("n", kRect, "12.5abc");
    auto number = Last<NumberEdit>();
    EXPECT_EQ(number->GetFloat(), 12.5f);
    EXPECT_EQ(number->GetInt(), 12);

    // An equal value keeps the text's form.
    for (const std::string shown : {"2.000", "2"}) {
        number->SetTextNotify(shown, false);
        // Setting an equal value keeps both "2.000" and "2" as written and sends no change.
        number->SetFloat(2.0f, true);
        EXPECT_EQ(number->GetText(), shown);
    }
    EXPECT_EQ(changed, 0);
    // A different value is written with three decimals; notify false leaves the counter at zero.
    number->SetFloat(2.5f, false);
    EXPECT_EQ(number->GetText(), "2.500");
    EXPECT_EQ(changed, 0);
    // With notify true a real change bumps the counter to 1.
    number->SetFloat(-0.25f, true);
    EXPECT_EQ(number->GetText(), "-0.250");
    EXPECT_EQ(changed, 1);

    // -0 is plain 0 and "-0.250" reads as int 0, so the value is equal and the text stays.
    number->SetInt(-0, true);
    EXPECT_EQ(number->GetText(), "-0.250");
    // Integers are written without decimals.
    number->SetInt(42, true);
    EXPECT_EQ(number->GetText(), "42");
    EXPECT_EQ(changed, 2);
    // The same value again sends no notification.
    number->SetInt(42, true);
    EXPECT_EQ(changed, 2);
}

TEST_F(NumberEditGl, NumbersAreWrittenReadAndClampedInTheirRange) {
    Main().AddNumbersEdit("ns", kRect, 3, NumberRange{-99, 99, 2}, {1.0f, 2.5f, -3.0f});
    auto numbers = Last<NumbersEdit>();
    EXPECT_EQ(numbers->GetText(), "1.00;2.50;-3.00");
    // The widest value "-99.00" has 6 characters; three of them plus two separators give 20.
    EXPECT_EQ(numbers->GetMaxLength(), 20);
    ASSERT_TRUE(numbers->GetValues().has_value());
    EXPECT_EQ(*numbers->GetValues(), (std::vector<float>{1.0f, 2.5f, -3.0f}));

    using Values = std::optional<std::vector<float>>;
    struct Case {
        std::string text;
        Values values;
    };
    // Out-of-range parts clamp to the range, e.g. 150 and 1e9 to 99, -150 and -1e40 to -99; "0x5"
    // reads only its leading 0.
    const Case cases[] = {
        {"1;2;3", std::vector<float>{1, 2, 3}},
        {"1.00;2.50", std::nullopt},
        {"150;0;-150", std::vector<float>{99, 0, -99}},
        {"1;2;3;4", std::vector<float>{1, 2, 3}},
        {"", std::nullopt},
        {"1;2", std::nullopt},
        {"1;2;", std::nullopt},
        {"x;;7.5", std::vector<float>{0, 0, 7.5f}},
        {"x;;7", std::nullopt},
        {"1e9;-1e40;0x5", std::vector<float>{99, -99, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set without notification so these cases leave the counter untouched.
        numbers->SetTextNotify(c.text, false);
        EXPECT_EQ(numbers->GetValues(), c.values);
    }

    // 98.999 with two decimals is written "99.00"; notify true makes this the first change.
    numbers->SetValues({0.5f, -1.0f, 98.999f}, true);
    EXPECT_EQ(numbers->GetText(), "0.50;-1.00;99.00");
    EXPECT_EQ(changed, 1);
    // Two values for a three-number field throw Common::Error and leave the text as it was.
    EXPECT_THROW(numbers->SetValues({1.0f, 2.0f}, true), Common::Error);
    EXPECT_EQ(numbers->GetText(), "0.50;-1.00;99.00");
    // An empty vector clears the text instead of throwing.
    numbers->SetValues({}, false);
    EXPECT_EQ(numbers->GetText(), "");
    EXPECT_EQ(changed, 1);

    // The longest value is -99.00: three of them and two separators fill the field.
    for (int i = 0; i < 8; ++i) {
        Type('-');
        Type('1');
        Type(';');
    }
    // Typing stops at the 20-character limit: seven "-1" and six separators, more parts than the
    // three values.
    EXPECT_EQ(numbers->GetText(), "-1;-1;-1;-1;-1;-1;-1");

    // Counted first, to check that an add which throws leaves no control behind.
    const auto before = Main().GetControls().size();
    // One value for a two-number field makes the add itself throw.
    EXPECT_THROW(Main().AddNumbersEdit("bad", kRect, 2, NumberRange{0, 1, 1}, {1.0f}), Common::Error);
    EXPECT_EQ(Main().GetControls().size(), before);
}

}  // namespace
