/*
 * Checks the small value types: their defaults, arithmetic that returns new values, parsing from
 * separated text, text output and clamped colour addition. Vector3 and Color raise an Error for
 * text they cannot parse, while Point3D::FromString returns an empty optional for it. Parts that
 * are present but not numbers read as 0 instead of failing.
 */
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "Common/Color.h"
#include "Common/DataTypes/WBool.h"
#include "Common/DataTypes/WInteger.h"
#include "Common/Error.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Rect.h"
#include "Common/Vector3.h"
#include "support/TestSupport.h"

using namespace Common;

namespace {

// True when a += b compiles for T; the static_assert below uses it to prove Point3D has no
// in-place addition.
template <typename T>
concept AddAssignable = requires(T& a, const T& b) { a += b; };

// Returns the message of a Common::Error thrown by call, or "(no error)", so a failing expectation
// shows the actual message; other exception types pass through.
template <typename T>
std::string ErrorOf(T&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ValueTypes, DefaultsAreNaNOrZero) {
    Vector3 v;
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
    Point2D p;
    EXPECT_TRUE(std::isnan(p.X()) && std::isnan(p.Y()));
    // Color starts at all zeros, alpha included, whereas FromString with three parts sets alpha to
    // 255.
    Color c;
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.a, 0);
    EXPECT_FALSE(WBool().Value());
    EXPECT_EQ(WInteger(-7).Value(), -7);
}

TEST(ValueTypes, Vector3AndPoint2DArithmeticMakesNewValues) {
    const Vector3 a(1, 2, 3);
    const Vector3 sum = a.Add(Vector3(10, 20, 30));
    EXPECT_EQ(sum.x, 11);
    EXPECT_EQ(sum.z, 33);
    const Vector3 scaled = a.Scale(-2);
    EXPECT_EQ(scaled.y, -4);
    // a is unchanged: Add and Scale return new vectors.
    EXPECT_EQ(a.x, 1);
    const Point2D q = Point2D(1, 2).Add(Point2D(0.5f, -1));
    EXPECT_EQ(q.X(), 1.5f);
    EXPECT_EQ(q.Y(), 1.0f);
}

TEST(ValueTypes, Vector3FromString) {
    const struct {
        const char* text;
        const char* separator;
        float x, y, z;
    } cases[] = {
        {"1;2;3", ";", 1, 2, 3},
        {"1;2;3;4", ";", 1, 2, 3},  // the fourth part ends the reading of z
        {"0.5;-1.25;1e2", ";", 0.5f, -1.25f, 100},
        {" 1; 2;\t3", ";", 1, 2, 3},
        {"a;b;c", ";", 0, 0, 0},  // unreadable parts read as 0
        {";;;;;", ";", 0, 0, 0},
        {"1, 2, 3", ", ", 1, 2, 3},
        {"1;;2;;3", ";;", 1, 2, 3},
    };
    // The separator may be longer than one character, as ", " and ";;" show.
    for (const auto& c : cases) {
        const Vector3 v = Vector3::FromString(c.text, c.separator);
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
        EXPECT_EQ(v.z, c.z) << c.text;
    }
}

TEST(ValueTypes, Vector3FromStringRefusesShortTextAndMissingSeparators) {
    // None of these texts has a non-empty third part: they are empty, stop right after the second
    // separator, or have fewer than two separators.
    for (const char* text : {"", "1;2;", "1.5;2.5", "1 2 3 4 5", "12345;6"}) {
        EXPECT_EQ(ErrorOf([&] { Vector3::FromString(text, ";"); }), std::string("Can't convert to Vector3 from ") + text);
    }
}

TEST(ValueTypes, Point3DFromStringGivesNullWhereVector3Raises) {
    for (const char* text : {"", "1;2;", "1.5;2.5", "12345;6"}) {
        EXPECT_FALSE(Point3D::FromString(text, ";").has_value()) << text;
    }
    // A fourth part is ignored.
    const auto p = Point3D::FromString("1;2.5;-3;9", ";");
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->Equals(Point3D(1, 2.5f, -3)));
}

TEST(ValueTypes, Point3DOperationsLeaveTheOperandsUnchanged) {
    const Point3D a(1, 2, 3);
    const Point3D b(10, 20, 30);
    EXPECT_TRUE(a.Add(b).Equals(Point3D(11, 22, 33)));
    EXPECT_TRUE(b.Sub(a).Equals(Point3D(9, 18, 27)));
    EXPECT_TRUE(a.AddPoint2D(Point2D(1, 1)).Equals(Point3D(2, 3, 3)));
    EXPECT_TRUE(a.Scale(2).Equals(Point3D(2, 4, 6)));
    // Mul works component by component: 1 * 10, 2 * 20, 3 * 30.
    EXPECT_TRUE(a.Mul(b).Equals(Point3D(10, 40, 90)));
    EXPECT_TRUE(b.Div(10).Equals(Point3D(1, 2, 3)));
    EXPECT_TRUE(a.Equals(Point3D(1, 2, 3)));
    EXPECT_TRUE(b.Equals(Point3D(10, 20, 30)));
    EXPECT_TRUE(Point3D(Point2D(4, 5)).Equals(Point3D(4, 5, 0)));
    EXPECT_TRUE(Point3D(Vector3(4, 5, 6)).Equals(Point3D(4, 5, 6)));
    const auto arr = a.ToArray();
    EXPECT_EQ(arr[2], 3.0f);
    EXPECT_EQ(a.ToVector3().y, 2.0f);
    // Immutable: no in-place add exists.
    static_assert(!AddAssignable<Point3D>);
}

TEST(ValueTypes, Point3DEqualityLengthAndNormal) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN components make Equals false, even for two points built from the same values.
    EXPECT_FALSE(Point3D(nan, 0, 0).Equals(Point3D(nan, 0, 0)));
    EXPECT_EQ(Point3D(3, 4, 0).Length(), 5.0f);
    EXPECT_EQ(Point3D(0, 0, 0).Length(), 0.0f);
    EXPECT_TRUE(Point3D(0, 3, 4).Normalized().Equals(Point3D(0, 0.6f, 0.8f)));
    // Normalizing the zero point divides by a length of 0, giving NaN in every component.
    const Point3D zero = Point3D(0, 0, 0).Normalized();
    EXPECT_TRUE(std::isnan(zero.X()) && std::isnan(zero.Y()) && std::isnan(zero.Z()));
}

TEST(ValueTypes, Point3DAndRectText) {
    // The separator and the number of decimals are arguments. Rect::ToString uses seven decimals,
    // ";" between coordinates and "/" between position and size.
    EXPECT_EQ(Point3D(1, 2.5f, -3).ToString(";", 2), "1.00;2.50;-3.00");
    const Rect r(Point3D(1, 2, 0), Point3D(3, 4, 0));
    EXPECT_EQ(r.ToString(), "1.0000000;2.0000000;0.0000000/3.0000000;4.0000000;0.0000000");
    EXPECT_EQ(r.Position().Y(), 2.0f);
    EXPECT_EQ(r.Size().X(), 3.0f);
}

TEST(ValueTypes, ColorFromString) {
    const struct {
        const char* text;
        const char* separator;
        Color expected;
    } cases[] = {
        {"10;20;30", ";", {10, 20, 30, 255}},
        {"10;20;30;40", ";", {10, 20, 30, 40}},
        {"0x10;0b11;-1;300", ";", {16, 3, -1, 300}},  // no range check
        {"1;2;3;4;5", ";", {1, 2, 3, 4}},
        {"a;b;c;", ";", {0, 0, 0, 0}},
        {"1, 2, 3", ", ", {1, 2, 3, 255}},
        {"9999999999;1;1", ";", {1410065407, 1, 1, 255}},  // 64-bit read, low 32 bits
    };
    // 9999999999 minus 2 * 4294967296 leaves 1410065407, the low 32 bits. The prefixes 0x and 0b
    // read as hexadecimal and binary.
    for (const auto& c : cases) {
        const Color got = Color::FromString(c.text, c.separator);
        EXPECT_EQ(got.r, c.expected.r) << c.text;
        EXPECT_EQ(got.g, c.expected.g) << c.text;
        EXPECT_EQ(got.b, c.expected.b) << c.text;
        EXPECT_EQ(got.a, c.expected.a) << c.text;
    }
    // Fewer than three parts, or no separator at all, raise with the text quoted in the message.
    for (const char* text : {"1;2;", "", "12345", "1;234"}) {
        EXPECT_EQ(ErrorOf([&] { Color::FromString(text, ";"); }),
                  std::string("Can't create Color from string '") + text + "'");
    }
}

TEST(ValueTypes, ColorFloatsAndClampAdd) {
    // Each channel is divided by 255, so 51 / 255 = 0.2.
    const auto f = Color(255, 0, 51, 255).ToFloatArray();
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_FLOAT_EQ(f[2], 0.2f);
    // Each channel sum is clamped to 0..255: 300 becomes 255 and -40 becomes 0. The two maximum
    // ints give 255, so their sum is not wrapped to a negative value before clamping.
    const Color sum = Color::ClampAdd(Color(200, 10, -50, 2147483647), Color(100, 20, 10, 2147483647));
    EXPECT_EQ(sum.r, 255);
    EXPECT_EQ(sum.g, 30);
    EXPECT_EQ(sum.b, 0);
    EXPECT_EQ(sum.a, 255);
}

}  // namespace
