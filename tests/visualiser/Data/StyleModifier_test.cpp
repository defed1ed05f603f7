/*
 * Checks StyleModifier and ModifierBase against a fake band source and a scripted random draw,
 * reading back the Vector3 each Update writes to a connected "Position" point. Each test wraps one
 * stored Vector3 in a StyleDataItem with a list of StyleDataModifier entries and registers it with
 * AddModifier. The fixture's fakes record every band query and every draw. From those records the
 * tests check which band call each mode makes, how step, threshold and random bounds shape the
 * offset, how ranges are clamped, and how bad entries, removal and a running fade are handled.
 */
#include "visualiser/Data/StyleModifier.h"

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Vector3.h"
#include "support/TestSupport.h"
#include "visualiser/Data/StyleChanger.h"

namespace {

using Common::Vector3;
using GameEngine2D::NumberRange;
using namespace Vistrel;

// Used both as band samples and as random bounds, to show that non-finite inputs count as zero.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Answers every query with the next queued sample (or the fixed one) and
// records what was asked.
struct FakeBands : IBandSource {
    // One record per band query; average tells GetBandAverage calls apart from GetBandMax calls.
    struct Call {
        bool average;
        bool peakHeld;
        int32_t from;
        int32_t to;
    };
    float GetBandAverage(bool peakHeld, int32_t from, int32_t to) override { return Answer(true, peakHeld, from, to); }
    float GetBandMax(bool peakHeld, int32_t from, int32_t to) override { return Answer(false, peakHeld, from, to); }
    // Queued values are handed out first, in order, and then every call returns sample. A test can
    // therefore script a sequence, as the threshold test does, or hold a constant.
    float Answer(bool average, bool peakHeld, int32_t from, int32_t to) {
        calls.push_back({average, peakHeld, from, to});
        if (queue.empty()) return sample;
        const float v = queue.front();
        queue.pop_front();
        return v;
    }
    float sample = 0.0f;
    std::deque<float> queue;
    std::vector<Call> calls;
};

// Threshold, step and both random bounds default to zero, so a plain entry makes no draws and adds
// factor times the sample. The constructor takes threshold and step before factor, unlike this
// helper.
std::shared_ptr<StyleDataModifier> Modifier(Modifier_Mode mode, int32_t from, int32_t to, Vector3 factor,
                                            float threshold = 0.0f, float step = 0.0f,
                                            Vector3 randomFrom = Vector3(0, 0, 0),
                                            Vector3 randomTo = Vector3(0, 0, 0)) {
    return std::make_shared<StyleDataModifier>(Style_DataType::type_vector3, mode, from, to, threshold, step, factor,
                                               randomFrom, randomTo);
}

class StyleModifierTest : public ::testing::Test {
protected:
    TestSupport::LogCapture log;
    FakeBands bands;
    // Values the generator hands out in order; once it runs dry it returns 0. drawCount counts
    // every call, including those that find the queue empty.
    std::deque<uint32_t> draws;
    int drawCount = 0;
    // Members are built in declaration order, so bands and draws exist before modifier receives
    // them.
    StyleModifier modifier{bands, [this]() -> uint32_t {
                               ++drawCount;
                               if (draws.empty()) return 0;
                               const uint32_t r = draws.front();
                               draws.pop_front();
                               return r;
                           }};
    // The point's storage; positionSets counts writes, so a test can tell one write per Update
    // from several.
    Vector3 position{0, 0, 0};
    int positionSets = 0;
    StyleConnectGroup group{"Standard"};
    StyleConnectDataPtr point = group.AddConnectVec3(
        "Position",
        [this](const Vector3& v) {
            position = v;
            ++positionSets;
        },
        [this] { return position; }, NumberRange{});

    // Builds an item with a single stored value and hands it the given modifier list.
    std::shared_ptr<StyleDataItem<Vector3>> Item(Vector3 value, std::vector<StyleDataModifierPtr> modifiers) {
        auto item = std::make_shared<StyleDataItem<Vector3>>("Position",
                                                             std::make_shared<std::vector<Vector3>>(1, value));
        item->SetModifiers(std::make_shared<std::vector<StyleDataModifierPtr>>(std::move(modifiers)));
        return item;
    }
};

// Each tick writes the stored value plus the offset without accumulating: y = -1.5 + 0.5 * 0.8 =
// -1.1 on all three ticks. The x and z factors are zero, so those components stay 0.
TEST_F(StyleModifierTest, AddsFactorTimesTheBandMaximumToTheStoredValueOnEveryTick) {
    auto item = Item(Vector3(0, -1.5f, 0), {Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 0.5f, 0))});
    modifier.AddModifier(point, item);
    bands.sample = 0.8f;
    for (int tick = 0; tick < 3; ++tick) {
        modifier.Update(30);
        EXPECT_EQ(position.x, 0.0f);
        EXPECT_FLOAT_EQ(position.y, -1.1f);
        EXPECT_EQ(position.z, 0.0f);
    }
    EXPECT_EQ(positionSets, 3);
    // One band query per tick; maxRaw asks for the maximum of the current bands over the range
    // 0..8, as given.
    ASSERT_EQ(bands.calls.size(), 3u);
    EXPECT_FALSE(bands.calls[0].average);
    EXPECT_FALSE(bands.calls[0].peakHeld);
    EXPECT_EQ(bands.calls[0].from, 0);
    EXPECT_EQ(bands.calls[0].to, 8);
}

// The four modes map onto the two query kinds crossed with current or peak-held bands; the range
// passes through unchanged.
TEST_F(StyleModifierTest, ModeSelectsAverageOrMaximumOfCurrentOrPeakHeldBands) {
    struct Case {
        Modifier_Mode mode;
        bool average;
        bool peakHeld;
    };
    const Case cases[] = {
        {Modifier_Mode::avgRaw, true, false},
        {Modifier_Mode::maxRaw, false, false},
        {Modifier_Mode::avgMem, true, true},
        {Modifier_Mode::maxMem, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        bands.calls.clear();
        // Clearing between cases leaves exactly one entry, so exactly one query is expected.
        modifier.Clear();
        modifier.AddModifier(point, Item(Vector3(0, 0, 0), {Modifier(c.mode, 2, 5, Vector3(1, 0, 0))}));
        modifier.Update(30);
        ASSERT_EQ(bands.calls.size(), 1u);
        EXPECT_EQ(bands.calls[0].average, c.average);
        EXPECT_EQ(bands.calls[0].peakHeld, c.peakHeld);
        EXPECT_EQ(bands.calls[0].from, 2);
        EXPECT_EQ(bands.calls[0].to, 5);
    }
}

TEST_F(StyleModifierTest, StepCutsTheSampleTowardZero) {
    struct Case {
        float step;
        float sample;
        float expected;
    };
    const Case cases[] = {{0.25f, 0.6f, 0.5f}, {0.25f, -0.6f, -0.5f}, {0.0f, 0.6f, 0.6f},
                          {0.5f, 0.49f, 0.0f}, {Inf, 0.6f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        modifier.Clear();
        auto m = Modifier(Modifier_Mode::avgRaw, 0, 46, Vector3(1, 0, 0), 0.0f, c.step);
        modifier.AddModifier(point, Item(Vector3(0, 0, 0), {m}));
        bands.sample = c.sample;
        modifier.Update(30);
        EXPECT_FLOAT_EQ(position.x, c.expected);
        // The last value holds the stepped sample that the x factor of 1 was applied to.
        EXPECT_FLOAT_EQ(m->GetLastValue(), c.expected);
    }
}

// With threshold 0.5 the samples 0.3, 0.7, 0.8, 0.4 and 0.9 add nothing, 0.7, nothing, nothing and
// 0.9. Only the ticks that cross from below to above add, and 0.8 stays above without crossing.
TEST_F(StyleModifierTest, ThresholdFiresOnlyOnTheRisingEdge) {
    auto m = Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(1, 0, 0), 0.5f);
    modifier.AddModifier(point, Item(Vector3(10, 0, 0), {m}));
    bands.queue = {0.3f, 0.7f, 0.8f, 0.4f, 0.9f};
    const float expected[] = {10.0f, 10.7f, 10.0f, 10.0f, 10.9f};
    for (float x : expected) {
        modifier.Update(30);
        EXPECT_FLOAT_EQ(position.x, x);
    }
    EXPECT_FLOAT_EQ(m->GetLastValue(), 0.9f);
}

// The gated entry sees 0.3, under its threshold, and never fires. The other entry still adds 2 *
// 0.3 = 0.6 to y on every tick.
TEST_F(StyleModifierTest, ModifiersOfOneItemAreIndependent) {
    auto gated = Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(1, 0, 0), 0.5f);
    auto always = Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 2, 0));
    modifier.AddModifier(point, Item(Vector3(0, 0, 0), {gated, always}));
    bands.sample = 0.3f;
    for (int tick = 0; tick < 3; ++tick) {
        modifier.Update(30);
        EXPECT_EQ(position.x, 0.0f);
        EXPECT_FLOAT_EQ(position.y, 0.6f);
    }
}

// Bounds of 0 to 0.002 give three values in thousandths, so the draws 0 to 4 map to 0, 1, 2, 0 and
// 1 thousandths. The zero factor keeps the band out of the result.
TEST_F(StyleModifierTest, RandomOffsetsAreDrawnInThousandthsBetweenTheBounds) {
    auto m = Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 0, 0), 0.0f, 0.0f, Vector3(0, 0, 0),
                      Vector3(0.002f, 0, 0));
    modifier.AddModifier(point, Item(Vector3(1, 1, 1), {m}));
    draws = {0, 1, 2, 3, 4};
    const float expected[] = {0.0f, 0.001f, 0.002f, 0.0f, 0.001f};
    for (float offset : expected) {
        modifier.Update(30);
        EXPECT_EQ(position.x, 1.0f + offset);  // computed in float, never accumulated
        EXPECT_EQ(position.y, 1.0f);
        EXPECT_EQ(position.z, 1.0f);
    }
    EXPECT_EQ(drawCount, 5);  // no draw for components whose bounds are equal
}

// The generator returns 537, and the bounds 0 to 1 span 1001 values, so the offset is 0.537. In
// the second part both entries write the same point. The second entry draws 1 after the first has
// drawn 0, and its write comes last, so the point shows 0.001.
TEST_F(StyleModifierTest, GeneratorsPassedAsTemporariesAreKeptAndEntriesDrawOneSequence) {
    auto Randomised = [&] {
        return Item(Vector3(0, 0, 0), {Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 0, 0), 0.0f, 0.0f,
                                                Vector3(0, 0, 0), Vector3(1, 0, 0))});
    };
    ModifierBase single(point, Randomised(), bands, [] { return 537u; });
    single.Update(0.0f);
    EXPECT_FLOAT_EQ(position.x, 0.537f);

    // The second entry draws after the first from the same counting generator.
    StyleModifier counting{bands, [n = 0u]() mutable { return n++; }};
    counting.AddModifier(point, Randomised());
    counting.AddModifier(point, Randomised());
    counting.Update(30);
    EXPECT_FLOAT_EQ(position.x, 0.001f);
}

// Both bounds are clamped to 0 and above, and NaN is treated as 0. The bounds are ordered low to
// high and stepped in thousandths, and a draw selects one step modulo the count. A bound of 1e12
// clamps to 4294967.295, which is 4294967295 thousandths. Equal bounds take no draw.
TEST_F(StyleModifierTest, RandomBoundsAreClampedAndSwapped) {
    struct Case {
        float from;
        float to;
        uint32_t draw;
        float expected;
    };
    const Case cases[] = {
        {-1.0f, 1.0f, 1000, 1.0f},       // a negative bound counts as 0
        {-1.0f, 1.0f, 1001, 0.0f},       // 1001 values, 0 to 1000
        {-1.0f, 1.0f, 537, 0.537f},
        {0.005f, 0.001f, 0, 0.001f},     // reversed bounds are swapped
        {0.005f, 0.001f, 4, 0.005f},
        {NaN, 0.003f, 3, 0.003f},        // NaN counts as 0
        {1e12f, 1e12f, 0, 4294967.295f}, // too large is the largest count
        {0.0f, 0.0f, 99, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to) + " " + std::to_string(c.draw));
        modifier.Clear();
        auto m = Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 0, 0), 0.0f, 0.0f, Vector3(0, 0, c.from),
                          Vector3(0, 0, c.to));
        modifier.AddModifier(point, Item(Vector3(0, 0, 0), {m}));
        draws = {c.draw};
        modifier.Update(30);
        EXPECT_EQ(position.z, c.expected);
    }
}

// The range -5..100 is clamped to 0..46 before the query, and the stored 2 plus 0.5 gives 2.5.
TEST_F(StyleModifierTest, BandRangesAreClampedAndBadSamplesCountAsZero) {
    auto m = Modifier(Modifier_Mode::avgMem, -5, 100, Vector3(1, 0, 0));
    modifier.AddModifier(point, Item(Vector3(2, 0, 0), {m}));
    bands.sample = 0.5f;
    modifier.Update(30);
    ASSERT_EQ(bands.calls.size(), 1u);
    EXPECT_EQ(bands.calls[0].from, 0);
    EXPECT_EQ(bands.calls[0].to, 46);
    EXPECT_FLOAT_EQ(position.x, 2.5f);

    // NaN and both infinities count as a zero sample: the stored 2 is written and the last value
    // is 0.
    for (float bad : {NaN, Inf, -Inf}) {
        bands.sample = bad;
        modifier.Update(30);
        EXPECT_EQ(position.x, 2.0f);
        EXPECT_EQ(m->GetLastValue(), 0.0f);
    }

    // Empty or reversed ranges sample nothing.
    for (auto [from, to] : {std::pair{50, 60}, std::pair{8, 8}, std::pair{10, 5}}) {
        // 50..60 lies past 46, 8..8 is empty and 10..5 is reversed. None of them queries the
        // bands, and each writes the stored value unchanged.
        m->SetBandFrom(from);
        m->SetBandTo(to);
        bands.calls.clear();
        bands.sample = 1.0f;
        modifier.Update(30);
        EXPECT_TRUE(bands.calls.empty());
        EXPECT_EQ(position.x, 2.0f);
    }
}

// A mode of 4 makes ModifierBase::Update throw a Common::Error naming the mode.
TEST_F(StyleModifierTest, AnUnknownModeRaisesAndTheModifierListContainsIt) {
    auto bad = Item(Vector3(0, 0, 0), {Modifier(static_cast<Modifier_Mode>(4), 0, 8, Vector3(1, 0, 0))});
    ModifierBase single(point, bad, bands, [] { return 0u; });
    try {
        single.Update(0.03f);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "unsupported ModMode: 4");
    }

    // In the list the bad entry is dropped with one warning; the others run.
    Vector3 other{0, 0, 0};
    // A second point, so that the good entry's result can be read apart from the bad one.
    auto otherPoint = group.AddConnectVec3(
        "Scale", [&](const Vector3& v) { other = v; }, [&] { return other; }, NumberRange{});
    auto good = Item(Vector3(1, 1, 1), {Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(1, 0, 0))});
    modifier.AddModifier(point, bad);
    modifier.AddModifier(otherPoint, good);
    bands.sample = 0.5f;
    // The first Update drops the bad entry and logs one warning. The second Update finds it gone
    // and logs nothing, while the good entry writes 1 + 0.5 = 1.5 each time.
    modifier.Update(30);
    modifier.Update(30);
    EXPECT_FLOAT_EQ(other.x, 1.5f);
    ASSERT_EQ(modifier.GetModifiers().size(), 1u);
    EXPECT_EQ(modifier.GetModifiers()[0]->GetItem(), good);
    int warnings = 0;
    for (const auto& line : log.Printed()) {
        if (line.ends_with("Modifier of 'Position' removed: unsupported ModMode: 4")) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

// Each tick starts from the item's current stored value, so after SetValue the result is 5 + 1 =
// 6. An emptied or null modifier list writes the stored value as it is.
TEST_F(StyleModifierTest, EntriesFollowTheItemItselfAndAnEmptyListSetsTheStoredValue) {
    auto item = Item(Vector3(1, 2, 3), {Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(1, 1, 1))});
    modifier.AddModifier(point, item);
    bands.sample = 1.0f;
    modifier.Update(30);
    EXPECT_EQ(position.x, 2.0f);
    item->SetValue(0, Vector3(5, 5, 5));  // as the style editor does
    modifier.Update(30);
    EXPECT_EQ(position.x, 6.0f);
    item->GetModifiers()->clear();
    modifier.Update(30);
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.z, 5.0f);
    item->SetModifiers(nullptr);
    modifier.Update(30);
    EXPECT_EQ(position.y, 5.0f);
}

// Array and float points are refused with a log line and no entry. A float item on a Vector3 point
// throws instead, and still no entry is added.
TEST_F(StyleModifierTest, OnlyVector3ItemsOnSingleVector3PointsAreAccepted) {
    auto arrayPoint = group.AddConnectVec3Array(
        "Color", [](const StyleArray<Vector3>&) {}, [] { return StyleArray<Vector3>(); }, {}, {}, NumberRange{}, 46);
    auto floatPoint = group.AddConnectFloat(
        "Speed", [](const float&) {}, [] { return 0.0f; }, NumberRange{});
    auto item = Item(Vector3(0, 0, 0), {Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(1, 0, 0))});
    modifier.AddModifier(arrayPoint, item);
    modifier.AddModifier(floatPoint, item);
    EXPECT_TRUE(modifier.GetModifiers().empty());
    EXPECT_TRUE(log.PrintedEndsWith("Can't add Modifier to 'Color': only single Vector3 values take modifiers"));

    auto floatItem =
        std::make_shared<StyleDataItem<float>>("Position", std::make_shared<std::vector<float>>(1, 0.0f));
    try {
        modifier.AddModifier(point, floatItem);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "Can't create ModifierBase with StyleDataItem.DataType = 0");
    }
    EXPECT_TRUE(modifier.GetModifiers().empty());
}

// ShowLog enables the log lines checked below. RemoveModifier runs the entry once more before
// dropping it, giving one write of 1 + 0.25 = 1.25. The item was added second, so it is found at
// index 1.
TEST_F(StyleModifierTest, RemoveUpdatesOnceMoreThenDropsTheEntry) {
    Common::MyLog::ShowLog = true;
    auto item = Item(Vector3(1, 0, 0), {Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(1, 0, 0))});
    auto other = Item(Vector3(0, 0, 0), {});
    modifier.AddModifier(point, other);
    modifier.AddModifier(point, item);
    EXPECT_TRUE(modifier.IsInModifier(point, item));
    EXPECT_TRUE(log.PrintedEndsWith("'Position' is in Modifier"));

    bands.sample = 0.25f;
    modifier.RemoveModifier(point, item);
    EXPECT_EQ(positionSets, 1);
    EXPECT_FLOAT_EQ(position.x, 1.25f);
    EXPECT_FALSE(modifier.IsInModifier(point, item));
    EXPECT_TRUE(log.PrintedEndsWith("'Position' is not in Modifier"));
    EXPECT_TRUE(log.PrintedEndsWith("found styleData to Remove in Modifier-Array at: 1"));
    EXPECT_TRUE(log.PrintedEndsWith("RemoveModifier start, curSize: 2"));
    EXPECT_TRUE(log.PrintedEndsWith("RemoveModifier start, curSize: 1"));
    ASSERT_EQ(modifier.GetModifiers().size(), 1u);
    EXPECT_EQ(modifier.GetModifiers()[0]->GetItem(), other);

    // The entry is already gone, so no write happens and the count stays at 1.
    modifier.RemoveModifier(point, item);  // not there: nothing happens
    EXPECT_EQ(positionSets, 1);
    modifier.CheckModifierChanged(other, point);
    EXPECT_TRUE(log.PrintedEndsWith("Found StyleData at 0"));
    EXPECT_TRUE(log.PrintedEndsWith("Found ConnectData at 0"));
    EXPECT_TRUE(log.PrintedEndsWith("CheckModifierChanged end"));
    modifier.Clear();
    EXPECT_TRUE(modifier.GetModifiers().empty());
}

// The fade and the modifier write the same point during one tick.
TEST_F(StyleModifierTest, AModifiedPointShowsTheModifierDuringAFade) {
    struct Styleable : IStyleable {
        std::string GetName() const override { return "FBdPlane"; }
        VT_ObjectID GetObjectId() const override { return VT_ObjectID::Visual; }
        std::shared_ptr<StyleConnector> GetStyleConnector() const override { return nullptr; }
        void OnStyleChanged() override {}
    } styleable;
    StyleChanger changer;
    auto item = Item(Vector3(4, 4, 4), {Modifier(Modifier_Mode::maxRaw, 0, 8, Vector3(0, 1, 0))});
    auto change = changer.CreateVisualChange(&styleable, 1.0f);
    change->SetEasing(true);
    change->AddVector3Change(point, item->GetValues());
    modifier.AddModifier(point, item);
    bands.sample = 0.5f;
    // The changer writes first and the modifier then writes last, so every tick shows the stored 4
    // with y raised by 1 * 0.5, whatever point the fade has reached.
    while (changer.IsChanging()) {
        changer.Update(30);  // the tick's order: fade first, then modifiers
        modifier.Update(30);
        EXPECT_EQ(position.x, 4.0f);
        EXPECT_FLOAT_EQ(position.y, 4.5f);
    }
}

}  // namespace
