/*
 * Checks DotStyle on its own: its default style values, the 46 entries of each of its four arrays,
 * how start positions come from the draw function it is given, the checks made by its two blend
 * setters, and that arrays are held as shared objects with bounds-checked element access. The draw
 * functions here are deterministic, either a counter or fixed lists, so every drawn position can
 * be predicted.
 */
#include "visualiser/Visuals/DotStyle.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "support/TestSupport.h"

using Common::Vector3;
using namespace Vistrel;

namespace {

// Hands out 0, 1, 2, ... so that the order of draws shows.
struct Counter {
    // Starts at 0 and is read after construction to count the draws made.
    uint32_t next = 0;
    uint32_t operator()() { return next++; }
};

void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

}  // namespace

TEST(DotStyle, DefaultsAndRandomStartPositions) {
    Counter counter;
    // The lambda captures counter by reference, so its count can still be read after construction.
    DotStyle dots([&counter] { return counter(); });
    ExpectVector(dots.GetVisibility(), Vector3(0.5f, 1, 0));
    ExpectVector(dots.GetDotSize(), Vector3(0.5f, 1, 0));
    ExpectVector(dots.GetColorFactors(), Vector3(0.5f, 1, 0));
    ExpectVector(dots.GetPivot(), Vector3(0.5f, 0.5f, 0));
    ExpectVector(dots.GetShapeBlendTypes(), Vector3(1, 1, 0));
    ExpectVector(dots.GetTexCoordBlendTypes(), Vector3(6, 7, 0));
    ExpectVector(dots.GetTexCoordVis(), Vector3(0.5f, 0.5f, 0));
    ASSERT_EQ(dots.GetColors()->size(), 46u);
    ASSERT_EQ(dots.GetColorSources()->size(), 46u);
    for (int i = 0; i < 46; ++i) {
        ExpectVector(dots.GetColorAt(i), Vector3(1, 1, 1));
        ExpectVector(dots.GetColorSourceAt(i), Vector3(0, 0, 0));
        // Per dot: home x, home y, destination x, destination y.
        const float base = static_cast<float>(4 * i);
        ExpectVector(dots.GetPositionAt(i), Vector3(base, base + 1, 0));
        ExpectVector(dots.GetDestinationAt(i), Vector3(base + 2, base + 3, 0));
    }
    // 46 dots times 4 draws gives 184; the colour arrays take no draws.
    EXPECT_EQ(counter.next, 184u);
    // A null draw function is refused.
    EXPECT_THROW(DotStyle(nullptr), Common::IllegalArgument);
}

TEST(DotStyle, RandomPositionsAreWholeNumbersUpTo256) {
    struct Case {
        uint32_t draw;
        float value;
    };
    // Draws from the last whole multiple of 257 within 2^32 on are drawn
    // again: 257 * 16711935 = 2^32 - 1.
    const uint32_t limit = 4294967295u;
    const std::vector<Case> cases = {
        {256, 256}, {257, 0}, {1000, 1000 % 257}, {limit - 1, static_cast<float>((limit - 1) % 257)}};
    for (const auto& c : cases) {
        DotStyle dots([&c] { return c.draw; });
        EXPECT_EQ(dots.GetPositionAt(0).x, c.value) << c.draw;
    }
    std::vector<uint32_t> draws = {limit, limit, 5};
    std::size_t at = 0;
    // The first two draws hit the limit and are drawn again, so x is 5; the draw for y then gets 7
    // from the fallback.
    DotStyle redrawn([&] { return at < draws.size() ? draws[at++] : 7u; });
    EXPECT_EQ(redrawn.GetPositionAt(0).x, 5.0f);
    EXPECT_EQ(redrawn.GetPositionAt(0).y, 7.0f);
}

TEST(DotStyle, BlendSettersKeepOnlyValidPairs) {
    struct Case {
        Vector3 v;
        bool accepted;
    };
    // Fractions are accepted and stored as given, as with 14.7 and 13.2. A source of 15, a
    // destination of 14 or a negative value is refused and leaves the defaults in place. The third
    // component is not checked.
    const std::vector<Case> cases = {{{14.7f, 13.2f, 0}, true}, {{15, 0, 0}, false}, {{0, -1, 0}, false},
                                     {{6, 7, 120}, true},       {{0, 14, 0}, false}};
    for (const auto& c : cases) {
        TestSupport::LogCapture log;
        DotStyle dots([] { return 0u; });
        dots.SetShapeBlendTypes(c.v);
        dots.SetTexCoordBlendTypes(c.v);
        // Each setter falls back to its own default when its value is refused.
        const Vector3 shape = c.accepted ? c.v : Vector3(1, 1, 0);
        const Vector3 texCoord = c.accepted ? c.v : Vector3(6, 7, 0);
        ExpectVector(dots.GetShapeBlendTypes(), shape);
        ExpectVector(dots.GetTexCoordBlendTypes(), texCoord);
        // Each setter logs its own message, which ends with the name of its point.
        EXPECT_EQ(log.PrintedEndsWith("ShapeBlendTypes, invalid Values"), !c.accepted);
        EXPECT_EQ(log.PrintedEndsWith("TexCoordBlendTypes, invalid Values"), !c.accepted);
    }
}

TEST(DotStyle, ArraysAreSharedObjectsWithCheckedIndices) {
    DotStyle dots([] { return 0u; });
    using Set = void (DotStyle::*)(const StyleArray<Vector3>&);
    using Get = StyleArray<Vector3> (DotStyle::*)() const;
    using SetAt = void (DotStyle::*)(int32_t, const Vector3&);
    using GetAt = Vector3 (DotStyle::*)(int32_t) const;
    // One row per array lets the same checks run on all four.
    struct Ops {
        const char* name;
        Set set;
        Get get;
        SetAt setAt;
        GetAt getAt;
    };
    const std::vector<Ops> all = {
        {"colors", &DotStyle::SetColors, &DotStyle::GetColors, &DotStyle::SetColorAt, &DotStyle::GetColorAt},
        {"sources", &DotStyle::SetColorSources, &DotStyle::GetColorSources, &DotStyle::SetColorSourceAt,
         &DotStyle::GetColorSourceAt},
        {"positions", &DotStyle::SetPositions, &DotStyle::GetPositions, &DotStyle::SetPositionAt,
         &DotStyle::GetPositionAt},
        {"destinations", &DotStyle::SetDestinations, &DotStyle::GetDestinations, &DotStyle::SetDestinationAt,
         &DotStyle::GetDestinationAt},
    };
    for (const auto& ops : all) {
        SCOPED_TRACE(ops.name);
        auto array = std::make_shared<std::vector<Vector3>>(46, Vector3(0.25f, 0.5f, 0.75f));
        (dots.*ops.set)(array);
        // Pointer equality shows that the getter returns the very object that was set.
        EXPECT_EQ((dots.*ops.get)(), array);  // the object itself
        (*array)[3] = Vector3(9, 8, 7);       // the owner changes it in place
        ExpectVector((dots.*ops.getAt)(3), Vector3(9, 8, 7));
        (dots.*ops.setAt)(45, Vector3(1, 2, 3));
        // A write through the element setter lands in the caller's vector, because it is the same
        // object.
        ExpectVector((*array)[45], Vector3(1, 2, 3));
        // Valid indices run from 0 to 45, so 46 and -1 both throw.
        EXPECT_THROW((dots.*ops.setAt)(46, Vector3(1, 2, 3)), Common::IllegalArgument);
        EXPECT_THROW((dots.*ops.getAt)(-1), Common::IllegalArgument);
        EXPECT_THROW((dots.*ops.set)(nullptr), Common::IllegalArgument);
        // A refused null keeps the array that was set before it.
        EXPECT_EQ((dots.*ops.get)(), array);
        // A shorter array is kept; indices past its end are refused.
        auto shorter = std::make_shared<std::vector<Vector3>>(3, Vector3(0, 0, 0));
        (dots.*ops.set)(shorter);
        // The bound follows the current array's size, 3 here, and not the dot count.
        EXPECT_THROW((dots.*ops.getAt)(3), Common::IllegalArgument);
    }
}
