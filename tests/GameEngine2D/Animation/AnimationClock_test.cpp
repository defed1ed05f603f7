/*
 * Checks the AnimationManager clock and the animations it drives. Update takes a raw tick count:
 * the first one after Start only latches it, and later ones add the difference to Time unless a
 * spike guard replaces it. Each registered animation's Animate receives either the time since its
 * own start or the frame time. Animations register on Start and are held by the clock until they
 * Stop, firing OnUpdated on updates and OnStopped once. CustomAnimation calls its callback at most
 * once per interval, and ValueManipulator moves a value toward a target with a growing step capped
 * by maxStep.
 */
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Animation/Animation.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Animation/CustomAnimation.h"
#include "GameEngine2D/Animation/ValueManipulator.h"
#include "support/TestSupport.h"

using GameEngine2D::Animation;
using GameEngine2D::AnimationManager;
using GameEngine2D::CustomAnimation;
using GameEngine2D::ValueManipulator;

namespace {

// The line the clock logs when it replaces a frame time as a spike.
const std::string kSpikeLine = "--- TIME --- TIME --- TIME --- TIME --- TIME --- TIME --- TIME --- TIME ---";

// Updates a started clock with each tick count in turn.
void Feed(AnimationManager& clock, const std::vector<uint32_t>& ticks) {
    for (uint32_t t : ticks) clock.Update(t);
}

// Records what the clock hands it; may stop itself or throw at a given call.
class ProbeAnimation : public Animation {
public:
    explicit ProbeAnimation(bool useFrameTime = false) : Animation(useFrameTime) {}

    // Each time value passed to Animate, in order; its size is the call number, counted from 1,
    // that is checked against throwAtCall and stopAtCall.
    std::vector<uint32_t> animated;
    std::vector<std::string>* trace = nullptr;
    int startCount = 0;
    int stopCount = 0;
    // -1 never matches a call number, so by default the probe neither stops nor throws.
    int stopAtCall = -1;
    int throwAtCall = -1;

protected:
    void OnStart() override { ++startCount; }
    void Animate(uint32_t t) override {
        animated.push_back(t);
        const int call = static_cast<int>(animated.size());
        // The throw comes before the stop check and the trace entry, so a throwing call does
        // neither.
        if (call == throwAtCall) throw Common::Error("probe failed");
        if (call == stopAtCall) Stop();
        if (trace) trace->push_back("animate");
    }
    void OnStop() override { ++stopCount; }
};

// A value driven toward its target, as the fading widgets do.
class FloatDriver : public ValueManipulator {
public:
    FloatDriver(float start, float target, float acceleration, float maxStep) : value(start) {
        // The setter records every write so the tests can see each step, and the getter reads the
        // same member.
        setter_ = [this](float v) { written.push_back(v); value = v; };
        getter_ = [this] { return value; };
        target_ = target;
        acceleration_ = acceleration;
        maxStep_ = maxStep;
    }

    float value;
    std::vector<float> written;
};

}  // namespace

TEST(AnimationManagerTest, FirstUpdateOnlyLatchesThenFullDifferencesCount) {
    AnimationManager clock;
    clock.Start();
    auto probe = std::make_shared<ProbeAnimation>();
    probe->Start(&clock);

    // The first update only stores 1000: no time passes and no animation runs.
    clock.Update(1000);
    EXPECT_EQ(clock.Time(), 0u);
    EXPECT_EQ(clock.FrameTime(), 0u);
    EXPECT_TRUE(probe->animated.empty());

    clock.Update(1016);
    EXPECT_EQ(clock.Time(), 16u);
    clock.Update(1032);
    EXPECT_EQ(clock.Time(), 32u);
    EXPECT_EQ(clock.Millis(), 32u);
    EXPECT_EQ(clock.FrameTime(), 16u);
    // The probe, started at time 0, receives its time since start: 16, then 32.
    EXPECT_EQ(probe->animated, (std::vector<uint32_t>{16, 32}));
}

TEST(AnimationManagerTest, NothingHappensBeforeStartOrWhilePaused) {
    AnimationManager clock;
    Feed(clock, {1000, 1016, 1032});
    EXPECT_EQ(clock.Time(), 0u);

    clock.Start();
    Feed(clock, {2000, 2016});
    clock.Pause();
    // While paused, updates are ignored as well, so only 2000 to 2016 counted.
    Feed(clock, {2032, 2048});
    EXPECT_EQ(clock.Time(), 16u);
}

TEST(AnimationManagerTest, FirstUpdateAtTickZeroStoresOne) {
    AnimationManager clock;
    clock.Start();
    // A first tick of 0 is stored as 1, so the next frame measures 16 - 1 = 15.
    Feed(clock, {0, 16});
    EXPECT_EQ(clock.FrameTime(), 15u);
    EXPECT_EQ(clock.Time(), 15u);
}

TEST(AnimationManagerTest, SpikeGuardDoublesTheLastFrameTimeAndLogs) {
    TestSupport::LogCapture log;
    AnimationManager clock;
    clock.Start();
    Feed(clock, {1000, 1016});
    EXPECT_FALSE(TestSupport::LogCapture::RingEndsWith(kSpikeLine));

    // After a 16 ms frame, a 2000 ms gap exceeds 20 x 16 = 320, so the frame counts as 2 x 16 = 32
    // and Time becomes 16 + 32 = 48.
    clock.Update(3016);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith(kSpikeLine));
    EXPECT_EQ(clock.FrameTime(), 32u);
    EXPECT_EQ(clock.Time(), 48u);
}

// The guard compares with 20 times the last frame time, which is the doubled
// value after a spike.
TEST(AnimationManagerTest, SpikeGuardFollowsItsRuleForALastingChange) {
    struct Case {
        std::vector<uint32_t> ticks;
        std::vector<uint32_t> frameTimes;  // after each update from the third on
    };
    // Third case: 201 ms is just over 20 x 10, so it becomes 20. Fourth case: 21 > 20 x 1 gives 2,
    // 41 > 40 gives 4, and 81 > 80 gives 8.
    const std::vector<Case> cases = {
        // 16 ms frames, then 500 ms frames: 500 > 320 is a spike, 500 > 640 is not.
        {{1000, 1016, 1516, 2016, 2516}, {32, 500, 500}},
        // Exactly 20 times is not a spike.
        {{1000, 1010, 1210}, {200}},
        {{1000, 1010, 1211}, {20}},
        // Repeated spikes double each time.
        {{1000, 1001, 1022, 1063, 1144}, {2, 4, 8}},
    };
    for (const auto& c : cases) {
        AnimationManager clock;
        clock.Start();
        std::vector<uint32_t> seen;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            clock.Update(c.ticks[i]);
            // The first update only latches and the second sets the first frame time, so recording
            // starts with the third.
            if (i >= 2) seen.push_back(clock.FrameTime());
        }
        EXPECT_EQ(seen, c.frameTimes) << "first ticks " << c.ticks[0] << " " << c.ticks[1] << " " << c.ticks[2];
    }
}

TEST(AnimationManagerTest, ResumeSkipsOneUpdateAndTheNextSpansThePause) {
    TestSupport::LogCapture log;
    AnimationManager clock;
    clock.Start();
    Feed(clock, {1000, 1016});
    clock.Pause();
    clock.Update(1032);
    clock.Resume();
    // The first update after Resume is skipped: no time is added and no spike is checked.
    clock.Update(5000);
    EXPECT_EQ(clock.Time(), 16u);
    EXPECT_FALSE(TestSupport::LogCapture::RingEndsWith(kSpikeLine));

    // Measured from 1016: the pause meets the spike guard.
    clock.Update(5016);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith(kSpikeLine));
    // 5016 - 1016 = 4000 exceeds 20 x 16, so again 32 is counted.
    EXPECT_EQ(clock.FrameTime(), 32u);
    EXPECT_EQ(clock.Time(), 48u);
}

TEST(AnimationManagerTest, BackwardJumpCountsAsZeroMilliseconds) {
    AnimationManager clock;
    clock.Start();
    // 4000 is below the last tick, 5016, so the frame counts as 0 and Time stays 16.
    Feed(clock, {5000, 5016, 4000});
    EXPECT_EQ(clock.FrameTime(), 0u);
    EXPECT_EQ(clock.Time(), 16u);
    // The clock goes on from the lower tick count.
    clock.Update(4016);
    EXPECT_EQ(clock.FrameTime(), 16u);
    EXPECT_EQ(clock.Time(), 32u);
}

TEST(AnimationManagerTest, TickCountWrapsAsUnsigned) {
    AnimationManager clock;
    clock.Start();
    // In unsigned 32-bit arithmetic, 0 - 0xFFFFFFF0 is 16.
    Feed(clock, {0xFFFFFFF0u, 0x00000000u});
    EXPECT_EQ(clock.FrameTime(), 16u);
}

TEST(AnimationManagerTest, MillisIsTimeModuloOneSecond) {
    AnimationManager clock;
    clock.Start();
    // Two 600 ms frames make 1200 ms in all, of which 200 are past the full second.
    Feed(clock, {1000, 1600, 2200});
    EXPECT_EQ(clock.Time(), 1200u);
    EXPECT_EQ(clock.Millis(), 200u);
}

TEST(AnimationManagerTest, StartAgainResetsTimeAndLatch) {
    AnimationManager clock;
    clock.Start();
    Feed(clock, {1000, 1016});
    // Start on a running clock resets Time to 0 and makes the next update a latch again.
    clock.Start();
    clock.Update(9000);
    EXPECT_EQ(clock.Time(), 0u);
    clock.Update(9016);
    EXPECT_EQ(clock.Time(), 16u);
}

TEST(AnimationManagerTest, FailingAnimationIsLoggedRaisedAgainAndTheFrameIsMeasuredAgain) {
    TestSupport::LogCapture log;
    AnimationManager clock;
    clock.Start();
    auto probe = std::make_shared<ProbeAnimation>();
    probe->throwAtCall = 1;
    probe->Start(&clock);
    clock.Update(1000);
    try {
        // Animate throws on its first call; the clock logs the error and raises it again without
        // storing 1016 as the last tick.
        clock.Update(1016);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_EQ(std::string(e.what()), "probe failed");
    }
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| Fehler in AnimationManager.Update"));
    // The last counted ticks stayed at 1000.
    clock.Update(1020);
    // Measured from 1000, the last stored tick, the frame is 20, not 4.
    EXPECT_EQ(clock.FrameTime(), 20u);
}

TEST(AnimationManagerTest, TimeOfDayIsTheCurrentUtcTime) {
    AnimationManager clock;
    using namespace std::chrono;
    // system_clock counts UTC, so this is the number of seconds since UTC midnight, read before
    // the clock's own reading.
    const auto before = duration_cast<seconds>(system_clock::now() - floor<days>(system_clock::now())).count();
    const auto parts = clock.TimeOfDay();
    // TimeOfDay returns hours, minutes and seconds, in that order.
    const long long got = parts[0] * 3600LL + parts[1] * 60LL + parts[2];
    EXPECT_GE(parts[0], 0);
    EXPECT_LT(parts[0], 24);
    EXPECT_LT(parts[1], 60);
    EXPECT_LT(parts[2], 60);
    // Allows a midnight roll-over between the two readings.
    EXPECT_TRUE(got - before >= 0 && got - before <= 2 || before > 86000) << got << " " << before;
}

TEST(AnimationTest, StartAndStopAreIdempotentAndTrackTheClock) {
    AnimationManager clock;
    clock.Start();
    Feed(clock, {1000, 1100});
    auto probe = std::make_shared<ProbeAnimation>();
    int stopped = 0;
    probe->OnStopped().Add(nullptr, "count", [&] { ++stopped; });

    probe->Start(&clock);
    // StartTime is the clock's Time at Start: 1100 - 1000 = 100.
    EXPECT_EQ(probe->StartTime(), 100u);
    EXPECT_EQ(clock.TickHandlerCount(), 1);
    clock.Update(1116);
    probe->Start(&clock);  // running: ignored
    EXPECT_EQ(probe->StartTime(), 100u);
    EXPECT_EQ(probe->startCount, 1);
    EXPECT_EQ(clock.TickHandlerCount(), 1);

    // The second Stop does nothing, so OnStopped and OnStop fire once. Stop clears StartTime and
    // unregisters from the clock but keeps Manager.
    probe->Stop();
    probe->Stop();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(probe->stopCount, 1);
    EXPECT_EQ(probe->StartTime(), 0u);
    EXPECT_EQ(probe->Manager(), &clock);
    EXPECT_EQ(clock.TickHandlerCount(), 0);
    clock.Update(1132);
    // Only 1116 reached the probe, as 116 - 100 = 16; 1132 came after Stop.
    EXPECT_EQ(probe->animated, (std::vector<uint32_t>{16}));
}

TEST(AnimationTest, AnimationsRunInStartOrderWithTimeSinceStartOrFrameTime) {
    AnimationManager clock;
    clock.Start();
    Feed(clock, {1000, 1016});
    std::vector<std::string> trace;
    auto sinceStart = std::make_shared<ProbeAnimation>(false);
    auto frameTime = std::make_shared<ProbeAnimation>(true);
    sinceStart->OnUpdated().Add(nullptr, "a", [&] { trace.push_back("first"); });
    frameTime->OnUpdated().Add(nullptr, "b", [&] { trace.push_back("second"); });
    // Both start at clock time 16 and run in start order. The since-start probe gets 36 - 16 = 20
    // and 66 - 16 = 50, and the frame-time probe gets the frame times 20 and 30.
    sinceStart->Start(&clock);
    frameTime->Start(&clock);
    Feed(clock, {1036, 1066});
    EXPECT_EQ(sinceStart->animated, (std::vector<uint32_t>{20, 50}));
    EXPECT_EQ(frameTime->animated, (std::vector<uint32_t>{20, 30}));
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST(AnimationTest, StoppingFromAnimateFiresStoppedBeforeUpdated) {
    AnimationManager clock;
    clock.Start();
    clock.Update(1000);
    std::vector<std::string> trace;
    auto probe = std::make_shared<ProbeAnimation>();
    probe->stopAtCall = 2;
    probe->OnStopped().Add(nullptr, "s", [&] { trace.push_back("stopped"); });
    probe->OnUpdated().Add(nullptr, "u", [&] { trace.push_back("updated"); });
    // On its second call Animate stops the probe: OnStopped fires inside that call, then OnUpdated
    // fires for the same frame, and 1048 no longer reaches it.
    probe->Start(&clock);
    Feed(clock, {1016, 1032, 1048});
    EXPECT_EQ(trace, (std::vector<std::string>{"updated", "stopped", "updated"}));
    EXPECT_FALSE(probe->IsRunning());
    EXPECT_EQ(probe->animated.size(), 2u);
}

TEST(AnimationTest, TheClockKeepsARunningAnimationAliveUntilItStops) {
    AnimationManager clock;
    clock.Start();
    clock.Update(1000);
    std::weak_ptr<ProbeAnimation> weak;
    {
        // The only outside reference ends with this block; from then on the clock alone holds the
        // running probe.
        auto probe = std::make_shared<ProbeAnimation>();
        probe->stopAtCall = 2;
        probe->Start(&clock);
        weak = probe;
    }
    clock.Update(1016);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->animated.size(), 1u);
    // The second Animate stops the probe, the clock drops it, and the last reference goes with it.
    clock.Update(1032);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(clock.TickHandlerCount(), 0);
}

TEST(AnimationTest, StartWithoutClockIsRefused) {
    auto probe = std::make_shared<ProbeAnimation>();
    // Start with no clock throws IllegalArgument and leaves the animation stopped.
    EXPECT_THROW(probe->Start(nullptr), Common::IllegalArgument);
    EXPECT_FALSE(probe->IsRunning());
}

TEST(CustomAnimationTest, IntervalOfThirtyWithSixteenMillisecondFrames) {
    AnimationManager clock;
    clock.Start();
    Feed(clock, {1000, 1016, 1032});
    std::vector<uint32_t> calls;
    auto animation = std::make_shared<CustomAnimation>([&](uint32_t t) { calls.push_back(t); }, 30);
    animation->Start(&clock);
    // Started at clock time 32, the animation sees 16, 32, ..., 112 ms since start over seven
    // updates. Calls come at 32, 64 and 96, each once 30 ms have passed since the last call,
    // counted from the start; 48, 80 and 112 are only 16 ms after a call.
    for (uint32_t t = 1048; t <= 1032 + 16 * 7; t += 16) clock.Update(t);
    EXPECT_EQ(calls, (std::vector<uint32_t>{32, 64, 96}));
}

TEST(CustomAnimationTest, StartedLateFirstCallsAfterOneIntervalOfElapsedTime) {
    AnimationManager clock;
    clock.Start();
    // Reach clock time 5000 in steady 20 ms frames.
    uint32_t ticks = 1000;
    clock.Update(ticks);
    while (clock.Time() < 5000) clock.Update(ticks += 20);
    ASSERT_EQ(clock.Time(), 5000u);
    std::vector<uint32_t> calls;
    auto animation = std::make_shared<CustomAnimation>([&](uint32_t t) { calls.push_back(t); }, 30);
    animation->Start(&clock);
    // The elapsed times are 20, 40, 60 and 80, so calls come at 40 and 80, counted from the
    // animation's own start rather than from clock time 5000.
    for (int i = 0; i < 4; ++i) clock.Update(ticks += 20);
    EXPECT_EQ(calls, (std::vector<uint32_t>{40, 80}));
}

TEST(CustomAnimationTest, WithoutIntervalEveryUpdateCallsAndSetIntervalLimitsLater) {
    AnimationManager clock;
    clock.Start();
    clock.Update(1000);
    std::vector<uint32_t> calls;
    auto animation = std::make_shared<CustomAnimation>([&](uint32_t t) { calls.push_back(t); }, std::nullopt);
    animation->Start(&clock);
    Feed(clock, {1010, 1020, 1030});
    EXPECT_EQ(calls, (std::vector<uint32_t>{10, 20, 30}));
    animation->SetInterval(25);
    // lastCall is still 0 from the start.
    Feed(clock, {1040, 1050, 1060, 1070});
    // 40 is more than 25 ms after 0 and calls; 50 and 60 are within 25 ms of 40; 70 is 30 ms after
    // and calls.
    EXPECT_EQ(calls, (std::vector<uint32_t>{10, 20, 30, 40, 70}));
}

TEST(CustomAnimationTest, RestartResetsTheInterval) {
    AnimationManager clock;
    clock.Start();
    clock.Update(1000);
    std::vector<uint32_t> calls;
    auto animation = std::make_shared<CustomAnimation>([&](uint32_t t) { calls.push_back(t); }, 30);
    animation->Start(&clock);
    Feed(clock, {1020, 1040, 1060});
    // Started at time 0: 20 is skipped, 40 calls, and 60 is only 20 after it. Restarting at time
    // 60 resets both the start and the last call, so 1080 (20 ms) is skipped and 1100 calls with
    // 40 again.
    animation->Stop();
    animation->Start(&clock);
    Feed(clock, {1080, 1100});
    EXPECT_EQ(calls, (std::vector<uint32_t>{40, 40}));
}

TEST(ValueManipulatorTest, WithoutAccelerationMovesByMaxStepAndStopsOnTarget) {
    AnimationManager clock;
    clock.Start();
    clock.Update(1000);
    auto driver = std::make_shared<FloatDriver>(0.0f, 12.0f, 0.0f, 5.0f);
    int stopped = 0;
    driver->OnStopped().Add(nullptr, "s", [&] { ++stopped; });
    driver->Start(&clock);
    // Steps of 5 from 0 give 5 and 10; 15 would pass 12, so the value lands on 12 and the driver
    // stops, and 1064 writes nothing.
    Feed(clock, {1016, 1032, 1048, 1064});
    EXPECT_EQ(driver->written, (std::vector<float>{5.0f, 10.0f, 12.0f}));
    EXPECT_EQ(stopped, 1);
}

TEST(ValueManipulatorTest, DownwardsStopsOnTarget) {
    AnimationManager clock;
    clock.Start();
    clock.Update(1000);
    auto driver = std::make_shared<FloatDriver>(10.0f, 1.0f, 0.0f, 4.0f);
    driver->Start(&clock);
    Feed(clock, {1016, 1032, 1048, 1064});
    // 10, 6, 2, then 1 instead of -2.
    EXPECT_EQ(driver->written, (std::vector<float>{6.0f, 2.0f, 1.0f}));
    EXPECT_FALSE(driver->IsRunning());
}

// The step grows by the frame time with its bit of value 2 inverted.
TEST(ValueManipulatorTest, StepGrowsWithTheFrameTimeXorTwo) {
    struct Case {
        uint32_t frame;
        uint32_t counted;
    };
    for (const Case c : {Case{16, 18}, Case{14, 12}, Case{20, 22}, Case{1, 3}, Case{0, 2}}) {
        AnimationManager clock;
        clock.Start();
        clock.Update(1000);
        auto driver = std::make_shared<FloatDriver>(0.0f, 100.0f, 0.5f, 50.0f);
        driver->Start(&clock);
        EXPECT_EQ(driver->Step(), 0.0f);
        clock.Update(1000 + c.frame);
        // Each frame the step grows by counted / 1000 x acceleration x 10. For a 16 ms frame, 16
        // XOR 2 = 18, so 0.018 x 5 = 0.09, and the value moves from 0 by that step.
        const float step = 0.0f + static_cast<float>(c.counted) / 1000.0f * (0.5f * 10.0f);
        EXPECT_EQ(driver->Step(), step) << c.frame;
        EXPECT_EQ(driver->value, step) << c.frame;
        // Second frame: the step grows again.
        clock.Update(1000 + 2 * c.frame);
        // The second frame adds the same amount again.
        const float step2 = step + static_cast<float>(c.counted) / 1000.0f * (0.5f * 10.0f);
        EXPECT_EQ(driver->Step(), step2) << c.frame;
        driver->Stop();
    }
}

TEST(ValueManipulatorTest, StepIsLimitedToMaxStepAndResetOnRestart) {
    AnimationManager clock;
    clock.Start();
    clock.Update(1000);
    auto driver = std::make_shared<FloatDriver>(0.0f, 1000.0f, 100.0f, 3.0f);
    driver->Start(&clock);
    clock.Update(1016);
    // With acceleration 100, one 16 ms frame would add 18 / 1000 x 1000 = 18, which is cut to the
    // maxStep of 3.
    EXPECT_EQ(driver->Step(), 3.0f);
    driver->Stop();
    driver->Start(&clock);
    // Restarting resets the step to 0.
    EXPECT_EQ(driver->Step(), 0.0f);
    driver->SetMaxStep(7.0f);
    driver->SetTarget(-5.0f);
    EXPECT_EQ(driver->Target(), -5.0f);
    EXPECT_EQ(driver->MaxStep(), 7.0f);
}
