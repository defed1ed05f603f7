/*
 * Table tests for VisualMath's pure functions, with no GL context: channel bytes, dot colour and
 * alpha, dot size and pivot offset, dot position between home and destination, and
 * texture-coordinate grey. They also cover blend pairs, both their parsing and a brute-force check
 * of which pairs leave the target unchanged at zero alpha, the warnings for refused pairs, and
 * splitting, joining and applying texture lists with an injected loader. Most tests loop over a
 * case table under SCOPED_TRACE, so a failure names its case.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/MyLog.h"
#include "support/TestSupport.h"
#include "visualiser/Visuals/VisualMath.h"

using Common::Point3D;
using Common::Vector3;
using namespace Vistrel;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
// Used as factors and visibility: x is the base and y the growth per unit of band. With a band of
// 0.25, the alpha is (0.5 + 1·0.25)·255 = 191.25, which truncates to 191.
const Vector3 Defaults(0.5f, 1.0f, 0.0f);
const Vector3 White(1.0f, 1.0f, 1.0f);
const Vector3 Black(0.0f, 0.0f, 0.0f);

}  // namespace

// Times255 truncates v·255 toward zero and saturates at the int limits, while ChannelByte also
// clamps to 0 to 255. For example, 0.999·255 = 254.745 gives 254, -0.003 gives 0 for both, and NaN
// gives 0 for both.
TEST(VisualMath, ChannelBytesTruncateThenClamp) {
    struct Case {
        float v;
        int channel;
        int times255;
    };
    const std::vector<Case> cases = {
        {0.0f, 0, 0},        {0.5f, 127, 127},   {1.0f, 255, 255},       {1.5f, 255, 382},
        {-0.5f, 0, -127},    {-0.003f, 0, 0},    {0.999f, 254, 254},     {NaN, 0, 0},
        {1e30f, 255, 2147483647},                {-1e30f, 0, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(VisualMath::ChannelByte(c.v), c.channel);
        EXPECT_EQ(VisualMath::Times255(c.v), c.times255);
    }
}

TEST(VisualMath, DotColourAndAlphaFromTheBand) {
    struct Case {
        const char* what;
        float f;
        Vector3 source, color, factors, visibility;
        int r, g, b, a;
    };
    // The target colour is scaled by factors.x + factors.y·f, and the source colour weighs less as
    // the band grows, vanishing at 1 and above. In the case where the band is exactly 1, green is
    // 0.4·1·255 = 102 with no source left. At a band of 1.2, green is 0.5·1.2·255 = 153.
    const std::vector<Case> cases = {
        {"silent band, defaults", 0.0f, Black, White, Defaults, Defaults, 127, 127, 127, 127},
        {"full band, defaults", 1.0f, Black, White, Defaults, Defaults, 255, 255, 255, 255},
        {"source colour fades with the band", 0.5f, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, Defaults, 127, 127, 0, 255},
        {"band exactly 1 leaves no source", 1.0f, {1, 1, 1}, {0, 0.4f, 0}, {0, 1, 0}, Defaults, 0, 102, 0, 255},
        {"above 1 the source is gone, the target grows", 1.2f, {1, 1, 1}, {0, 0.5f, 0}, {0, 1, 0}, Defaults,
         0, 153, 0, 255},
        {"factors above 1 clamp", 0.0f, Black, White, {2, 0, 0}, {2, 0, 0}, 255, 255, 255, 255},
        {"negative values clamp to 0", 0.5f, Black, White, {-1, 0, 0}, {-1, 0, 0}, 0, 0, 0, 0},
        {"per-channel target colours", 0.0f, Black, {1, 0.5f, 0.2f}, {1, 0, 0}, {0.2f, 0, 0}, 255, 127, 51, 51},
        {"alpha grows with the band", 0.25f, Black, White, Defaults, {0.25f, 1, 0}, 191, 191, 191, 127},
        {"a band that is not a number", NaN, Black, White, Defaults, Defaults, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The arguments are the band, the source colour, the target colour, the colour factors and
        // the alpha visibility.
        const Common::Color col = VisualMath::DotColor(c.f, c.source, c.color, c.factors, c.visibility);
        EXPECT_EQ(col.r, c.r);
        EXPECT_EQ(col.g, c.g);
        EXPECT_EQ(col.b, c.b);
        EXPECT_EQ(col.a, c.a);
    }
}

TEST(VisualMath, DotSizeAndPivotOffset) {
    struct Case {
        const char* what;
        float f;
        Vector3 size;
        float textureWidth;
        float T;
        float scale;
        float offset;  // both axes, pivot (0.5, 0.5)
    };
    // The offset uses the fixed 256 argument, not the picture width. A 128-wide picture gives a
    // scale of 2 and an offset of 0.5·2·256 = 256. The dot's size factor follows size.x +
    // size.y·f, so the defaults give 0.5 when silent and 1.5 when full.
    const std::vector<Case> cases = {
        {"T 1024, size 1, 256 wide: scale 1", 0.0f, {1, 0, 0}, 256, 1024, 1.0f, 128.0f},
        {"silent band with the defaults", 0.0f, Defaults, 256, 1024, 0.5f, 64.0f},
        {"full band is three times a silent one", 1.0f, Defaults, 256, 1024, 1.5f, 192.0f},
        {"a 128-wide picture doubles the scale", 0.0f, {1, 0, 0}, 128, 1024, 2.0f, 256.0f},
        {"T 512 halves it", 0.0f, {1, 0, 0}, 256, 512, 0.5f, 64.0f},
        {"negative size", 1.0f, {0, -1, 0}, 256, 1024, -1.0f, -128.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // T is turned into the coordinate scale the same way the visual would do it, by dividing
        // by DotUnits.
        const float coordinateScale = c.T / VisualMath::DotUnits;
        const DotLook look = VisualMath::Look(c.f, Black, White, Defaults, Defaults, c.size,
                                              Vector3(0.5f, 0.5f, 0.0f), 256.0f, c.textureWidth, coordinateScale);
        EXPECT_NEAR(look.scale, c.scale, 1e-5f);
        EXPECT_NEAR(look.offset.X(), c.offset, 1e-3f);
        EXPECT_NEAR(look.offset.Y(), c.offset, 1e-3f);
        EXPECT_EQ(look.offset.Z(), 0.0f);
    }
    // The pivot fractions apply per axis.
    const Point3D corner = VisualMath::DotOffset(Vector3(0.0f, 1.0f, 0.0f), 1.0f, 256.0f, 10.24f);
    EXPECT_EQ(corner.X(), 0.0f);
    EXPECT_NEAR(corner.Y(), 256.0f, 1e-3f);
}

TEST(VisualMath, DotPositionBetweenHomeAndDestination) {
    const Vector3 home(10.0f, 20.0f, 0.0f);
    const Vector3 dest(50.0f, 80.0f, 0.0f);
    const Point3D offset(4.0f, 2.0f, 0.0f);
    const float c = 10.24f;
    struct Case {
        const char* what;
        float f;
        float physics;
        float x, y;  // in units, before scaling and offset
    };
    // The band moves the dot from home toward the destination, and physics then blends that result
    // back toward home. At a band of 0.5 and physics of 0.5, the band gives (30, 50), whose mean
    // with home (10, 20) is (20, 35). A band above 1 extrapolates past the destination.
    const std::vector<Case> cases = {
        {"silent band at home", 0.0f, 0.0f, 10, 20},
        {"full band at the destination", 1.0f, 0.0f, 50, 80},
        {"half-way", 0.5f, 0.0f, 30, 50},
        {"physics 0.5: mean of band-driven and home", 1.0f, 0.5f, 30, 50},
        {"physics 0.5 at half-way", 0.5f, 0.5f, 20, 35},
        {"beyond the destination", 1.5f, 0.0f, 70, 110},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.what);
        const Point3D p = VisualMath::DotPosition(c2.f, home, dest, offset, c, c2.physics);
        // Units are multiplied by the coordinate scale and then the offset is subtracted: 10·10.24
        // − 4 = 98.4.
        EXPECT_NEAR(p.X(), c2.x * c - 4.0f, 1e-3f);
        EXPECT_NEAR(p.Y(), c2.y * c - 2.0f, 1e-3f);
    }
    // A mass position is scaled the same way: 100·10.24 − 4 = 1020.
    const Point3D fromMass = VisualMath::MassDotPosition(Point3D(100.0f, 0.0f, 0.0f), offset, c);
    EXPECT_NEAR(fromMass.X(), 1024.0f - 4.0f, 1e-3f);
    EXPECT_NEAR(fromMass.Y(), -2.0f, 1e-3f);
}

TEST(VisualMath, TexCoordGreyFromTheBand) {
    const Vector3 vis(0.5f, 0.5f, 0.0f);
    // With visibility (0.5, 0.5), a band of 0.5 gives 0.75·255 = 191.25, which truncates to 191.
    // The result is clamped to 0 to 255, and NaN gives 0.
    const std::vector<std::pair<float, int>> cases = {{0.0f, 127}, {1.0f, 255}, {0.5f, 191}, {3.0f, 255},
                                                      {-2.0f, 0},  {NaN, 0}};
    for (const auto& [f, grey] : cases) EXPECT_EQ(VisualMath::TexCoordGrey(f, vis), grey) << f;
}

TEST(VisualMath, BlendPairsAreCheckedAgainstTheFactorTable) {
    struct Case {
        Vector3 v;
        bool accepted;
        int s, d;
    };
    // x and y are truncated toward zero, and z is ignored (300 and 255 are both accepted). The
    // source must come out between 0 and 14 and the destination between 0 and 13, so -0.5 becomes
    // 0 and is accepted, while -1, 15, NaN and ±1e10 are refused.
    const std::vector<Case> cases = {
        {{14, 13, 128}, true, 14, 13},   {{0, 0, 0}, true, 0, 0},         {{6, 7, 255}, true, 6, 7},
        {{13.9f, 2.5f, 300}, true, 13, 2}, {{14.7f, 13.2f, 0}, true, 14, 13}, {{-0.5f, 0, 0}, true, 0, 0},
        {{15, 0, 0}, false, 0, 0},       {{0, 14, 0}, false, 0, 0},       {{-1, 0, 0}, false, 0, 0},
        {{0, -1, 0}, false, 0, 0},       {{15, 7, 0}, false, 0, 0},       {{NaN, 0, 0}, false, 0, 0},
        {{0, NaN, 0}, false, 0, 0},      {{1e10f, 0, 0}, false, 0, 0},    {{0, -1e10f, 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v.x) + ";" + std::to_string(c.v.y));
        const auto pair = VisualMath::ToBlendPair(c.v);
        ASSERT_EQ(pair.has_value(), c.accepted);
        if (pair) {
            EXPECT_EQ(pair->source, c.s);
            EXPECT_EQ(pair->destination, c.d);
        }
    }
}

// OpenGL's blending worked out for a fragment of alpha 0 (with colour) over
// targets of several colours, the blend colour taken as unknown (0.5): the
// pairs that leave every target as it was are exactly the ones named.
TEST(VisualMath, ZeroAlphaKeepsTheTargetExactlyForTheNamedPairs) {
    using Rgba = std::array<float, 4>;
    const float constant = 0.5f;
    // Indices follow OpenGL's factor order, from ZERO and ONE through the source and destination
    // colour and alpha factors to the constant factors. Index 14, the saturate factor, is allowed
    // only as a source, which is why the destination loop stops at 13.
    const auto factor = [constant](int f, const Rgba& src, const Rgba& dst, int c) -> float {
        switch (f) {
            case 0: return 0.0f;
            case 1: return 1.0f;
            case 2: return src[c];
            case 3: return 1.0f - src[c];
            case 4: return dst[c];
            case 5: return 1.0f - dst[c];
            case 6: return src[3];
            case 7: return 1.0f - src[3];
            case 8: return dst[3];
            case 9: return 1.0f - dst[3];
            case 10: case 12: return constant;
            case 11: case 13: return 1.0f - constant;
            default: return c == 3 ? 1.0f : std::min(src[3], 1.0f - dst[3]);
        }
    };
    // The source has colour but alpha 0, so any factor that lets source colour through changes the
    // target.
    const Rgba source = {0.8f, 0.3f, 0.6f, 0.0f};
    // A pair passes only if it holds for all three targets: transparent black, a partial colour,
    // and opaque white.
    const std::vector<Rgba> targets = {{0, 0, 0, 0}, {0.2f, 0.4f, 0.6f, 0.5f}, {1, 1, 1, 1}};
    for (int s = 0; s <= 14; ++s) {
        for (int d = 0; d <= 13; ++d) {
            bool kept = true;
            for (const Rgba& dst : targets) {
                for (int c = 0; c < 4; ++c) {
                    // Equality is exact in all four channels. For the pair (6, 7), the source is
                    // multiplied by 0 and the target by 1, which gives the target unchanged.
                    kept = kept && source[c] * factor(s, source, dst, c) + dst[c] * factor(d, source, dst, c) == dst[c];
                }
            }
            EXPECT_EQ(VisualMath::ZeroAlphaKeepsTarget(BlendPair{s, d}), kept) << s << "," << d;
        }
    }
    // (6, 7) is the usual source-alpha over one-minus-source-alpha pair.
    EXPECT_TRUE(VisualMath::ZeroAlphaKeepsTarget(BlendPair{6, 7}));
}

TEST(VisualMath, RefusedBlendPairsWarnWithTheItemName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"visualBlend", "VisualBlend, invalid Values"},
        {"wischBlend", "WischBlend, invalid Values"},
        {"wischPicBlend", "WischPicBlend, invalid Values"},
        {"BackBlendTypes", "BackBlendTypes, invalid Values"},
        {"ShapeBlendTypes", "ShapeBlendTypes, invalid Values"},
        {"TexCoordBlendTypes", "TexCoordBlendTypes, invalid Values"},
    };
    for (const auto& [item, warning] : cases) {
        TestSupport::LogCapture log;
        // The source 15 is outside the factor table, so the pair is refused with one warning. The
        // item name has its first letter raised, and the text ends in ", invalid Values".
        EXPECT_FALSE(VisualMath::CheckBlendPair(Vector3(15.0f, 7.0f, 0.0f), item));
        ASSERT_EQ(log.Printed().size(), 1u);
        EXPECT_TRUE(log.PrintedEndsWith(warning)) << log.Printed()[0];
        EXPECT_TRUE(VisualMath::CheckBlendPair(Vector3(14.0f, 13.0f, 0.0f), item));
        // The count is still one, so an accepted pair logs nothing.
        EXPECT_EQ(log.Printed().size(), 1u);
    }
    // The empty string is the edge case for UpperFirst; it comes back empty.
    EXPECT_EQ(VisualMath::UpperFirst(""), "");
}

TEST(VisualMath, TextureListsAreSplitAndCounted) {
    struct Case {
        std::string value;
        std::size_t count;
        TextureListStatus status;
        std::vector<std::string> parts;
    };
    // Values of three characters or fewer come out TooShort even when, like "a;b", they hold the
    // wanted count. Splitting on ';' keeps empty parts, so a trailing ';' adds an empty fifth part
    // and the status becomes WrongCount. Parts are still returned with a WrongCount status.
    const std::vector<Case> cases = {
        {"", 4, TextureListStatus::TooShort, {}},
        {"abc", 4, TextureListStatus::TooShort, {}},
        {"a;b", 2, TextureListStatus::TooShort, {}},
        {"a;bc", 2, TextureListStatus::Ok, {"a", "bc"}},
        {"dot.png;dot.png;rnd.png;cTrans.png", 4, TextureListStatus::Ok,
         {"dot.png", "dot.png", "rnd.png", "cTrans.png"}},
        {"dot.png;rnd.png", 4, TextureListStatus::WrongCount, {"dot.png", "rnd.png"}},
        {"a;;b;c", 4, TextureListStatus::Ok, {"a", "", "b", "c"}},
        {"a;b;c;d;", 4, TextureListStatus::WrongCount, {"a", "b", "c", "d", ""}},
        {"cBlack.png;cTrans.png", 2, TextureListStatus::Ok, {"cBlack.png", "cTrans.png"}},
        {"a.png;b.png;c.png", 2, TextureListStatus::WrongCount, {"a.png", "b.png", "c.png"}},
        {"noseparator", 2, TextureListStatus::WrongCount, {"noseparator"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const TextureList list = VisualMath::ParseTextureList(c.value, c.count);
        EXPECT_EQ(list.status, c.status);
        // The parts are not checked for TooShort cases.
        if (c.status != TextureListStatus::TooShort) {
            EXPECT_EQ(list.parts, c.parts);
        }
    }
    // Joining with ';' reverses a split that produced no empty parts.
    EXPECT_EQ(VisualMath::JoinTextureList({"dot.png", "dot.png", "rnd.png", "cTrans.png"}),
              "dot.png;dot.png;rnd.png;cTrans.png");
    EXPECT_EQ(VisualMath::JoinTextureList({"cBlack.png", "cTrans.png"}), "cBlack.png;cTrans.png");
}

TEST(VisualMath, TextureListsLoadOnlyChangedNamesAndKeepNamesThatFailed) {
    // The first message is logged for a value that is too short, and the second for a wrong count.
    // In either case nothing is loaded and the names stay as they were.
    const TextureListMessages messages{"NewPlane.Textures values.length != 4", "NewPlane.Textures needs 4 textures"};
    struct Case {
        const char* what;
        std::string value;
        std::vector<std::string> failing;  // names the loader refuses
        std::vector<std::pair<std::size_t, std::string>> loads;
        std::vector<std::string> names;
        std::string logged;
    };
    const std::vector<std::string> start = {"dot.png", "dot.png", "rnd.png", "cTrans.png"};
    // Only indices whose name differs are loaded, in ascending order. A refused load keeps the old
    // name, so the next call tries the new name again. A refused load logs nothing.
    const std::vector<Case> cases = {
        {"same value loads nothing", "dot.png;dot.png;rnd.png;cTrans.png", {}, {}, start, ""},
        {"one changed part", "dot.png;dot.png;noise.png;cTrans.png", {}, {{2, "noise.png"}},
         {"dot.png", "dot.png", "noise.png", "cTrans.png"}, ""},
        {"all changed, in order", "a.png;b.png;c.png;d.png", {},
         {{0, "a.png"}, {1, "b.png"}, {2, "c.png"}, {3, "d.png"}}, {"a.png", "b.png", "c.png", "d.png"}, ""},
        {"a failed load keeps the old name", "gone.png;dot.png;c.png;cTrans.png", {"gone.png"},
         {{0, "gone.png"}, {2, "c.png"}}, {"dot.png", "dot.png", "c.png", "cTrans.png"}, ""},
        {"too short", "abc", {}, {}, start, "NewPlane.Textures values.length != 4"},
        {"wrong count", "dot.png;dot.png", {}, {}, start, "NewPlane.Textures needs 4 textures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture log;
        Common::MyLog::ShowLog = true;
        std::vector<std::string> names = start;
        std::vector<std::pair<std::size_t, std::string>> loads;
        // The loader records each call it gets and refuses the names listed in the case's failing
        // list.
        VisualMath::ApplyTextureList(c.value, names, messages, [&](std::size_t i, const std::string& name) {
            loads.emplace_back(i, name);
            for (const auto& f : c.failing) {
                if (f == name) return false;
            }
            return true;
        });
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(names, c.names);
        if (c.logged.empty()) {
            EXPECT_TRUE(log.Printed().empty());
        } else {
            EXPECT_TRUE(log.PrintedEndsWith(c.logged));
        }
    }
    // Retrying a name that failed loads it again.
    std::vector<std::string> names = start;
    int attempts = 0;
    // The first attempt fails and the second succeeds, so the second call loads late.png again,
    // because the kept name, dot.png, still differs from it.
    const auto fails = [&](std::size_t, const std::string&) { return ++attempts > 1; };
    VisualMath::ApplyTextureList("late.png;dot.png;rnd.png;cTrans.png", names, messages, fails);
    EXPECT_EQ(names[0], "dot.png");
    VisualMath::ApplyTextureList("late.png;dot.png;rnd.png;cTrans.png", names, messages, fails);
    EXPECT_EQ(names[0], "late.png");
    EXPECT_EQ(attempts, 2);
}
