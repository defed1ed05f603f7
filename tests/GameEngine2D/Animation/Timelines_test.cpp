/*
 * Tests the timed animation types by driving each from a shared AnimationManager that advances 16
 * ms per tick. These types are AnimationFade, AnimationMove, AnimationTimer, TimedAnimationStarter
 * and TimedAnimationList with its connectors. Each test builds its animations and calls Start with
 * the manager. It then ticks and checks running state, node visibility, alpha or position,
 * callback counts and the exact error texts. Probe records starts, stops and the times it is
 * animated with, so the tests can tell when a timeline switched an entry on and off.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Event.h"
#include "GameEngine2D/Animation/AnimationFade.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Animation/AnimationMove.h"
#include "GameEngine2D/Animation/AnimationTimer.h"
#include "GameEngine2D/Animation/TimedAnimationConnector.h"
#include "GameEngine2D/Animation/TimedAnimationList.h"
#include "GameEngine2D/Animation/TimedAnimationStarter.h"
#include "GameEngine2D/Scene/EmptyNode.h"

using namespace GameEngine2D;
using Common::Point3D;

namespace {

// A started clock whose every tick is 16 ms after the previous one; t() is
// its time after the last tick.
struct Clock {
    // Starting the manager and then updating it once at tick 1000 fixes the reference time, so the
    // first Tick lands exactly 16 ms later.
    Clock() {
        clock.Start();
        clock.Update(ticks);
    }
    void Tick(int n = 1) {
        // Ticks grows by exactly 16 per step, so n ticks after construction the manager has seen
        // 1000 + 16 * n.
        for (int i = 0; i < n; ++i) clock.Update(ticks += 16);
    }
    AnimationManager clock;
    uint32_t ticks = 1000;
};

// Records the ticks it sees and its starts and stops.
class Probe : public Animation {
public:
    std::vector<uint32_t> seen;
    int starts = 0;
    int stops = 0;

protected:
    void OnStart() override { ++starts; }
    void Animate(uint32_t t) override { seen.push_back(t); }
    void OnStop() override { ++stops; }
};

// A node at the origin with no parent, so visibility and alpha changes come only from the
// animation under test.
std::shared_ptr<EmptyNode> MakeNode(const std::string& name) {
    return std::make_shared<EmptyNode>(name, Point3D(0, 0, 0), std::nullopt);
}

// Returns the what() text of any std::exception that f throws, or an empty string when nothing is
// thrown, so messages can be compared directly.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(AnimationFadeTest, OneSecondFadeEndsAfterSixtyThreeFrames) {
    Clock c;
    auto in = MakeNode("in");
    auto out = MakeNode("out");
    in->SetVisible(false);
    auto fade = std::make_shared<AnimationFade>();
    fade->SetFadeSpeed(1.0f);
    fade->SetNodeIn(in);
    fade->SetNodeOut(out);
    int finished = 0;
    fade->SetOnFinished([&] { ++finished; });
    // With speed 1.0 a full fade spans 1000 ms, which is about 3.92 ms per alpha step out of 255.
    fade->Start(&c.clock);

    c.Tick();
    EXPECT_TRUE(in->IsVisible());
    EXPECT_EQ(in->Alpha(), 4);    // 16 / 3.92 = 4.08
    EXPECT_EQ(out->Alpha(), 250);  // 255 - 4.08, truncated
    // After 62 ticks, 992 ms have passed, which is still below 1000, so the fade must still be
    // running.
    c.Tick(61);
    EXPECT_TRUE(fade->IsRunning());
    EXPECT_EQ(finished, 0);
    // The 63rd tick reaches 1008 ms and is the first past one second, so the fade ends, fires
    // OnFinished once and settles at full progress.
    c.Tick();
    EXPECT_FALSE(fade->IsRunning());
    EXPECT_EQ(finished, 1);
    // At the end the incoming node drops its own alpha override and stays visible, while the
    // outgoing node is hidden.
    EXPECT_FALSE(in->OwnAlpha().has_value());
    EXPECT_TRUE(in->IsVisible());
    EXPECT_FALSE(out->IsVisible());
    EXPECT_FLOAT_EQ(fade->Progress(), 255.0f);
}

TEST(AnimationFadeTest, HalfSecondFadeIsTwiceAsFast) {
    Clock c;
    auto in = MakeNode("in");
    auto fade = std::make_shared<AnimationFade>();
    fade->SetFadeSpeed(0.5f);
    fade->SetNodeIn(in);
    fade->Start(&c.clock);
    // At speed 0.5, 31 ticks make 496 ms, still below 500; the 32nd tick reaches 512 ms and ends
    // the fade.
    c.Tick(31);
    EXPECT_TRUE(fade->IsRunning());
    c.Tick();
    EXPECT_FALSE(fade->IsRunning());
}

// With no speed set, the first tick completes the fade, leaving the outgoing node hidden at alpha
// 0.
TEST(AnimationFadeTest, FadeWithoutSpeedIsInstantAndEnds) {
    Clock c;
    auto in = MakeNode("in");
    auto out = MakeNode("out");
    in->SetVisible(false);
    auto fade = std::make_shared<AnimationFade>();
    fade->SetNodeIn(in);
    fade->SetNodeOut(out);
    int finished = 0;
    fade->SetOnFinished([&] { ++finished; });
    fade->Start(&c.clock);
    c.Tick();
    EXPECT_FALSE(fade->IsRunning());
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(fade->Progress(), 255.0f);
    EXPECT_TRUE(in->IsVisible());
    EXPECT_FALSE(in->OwnAlpha().has_value());
    EXPECT_FALSE(out->IsVisible());
    EXPECT_EQ(out->Alpha(), 0);
}

TEST(AnimationFadeTest, RefusesSpeedsNotAboveZeroAndKeepsTheOldOne) {
    AnimationFade fade;
    // A valid speed is set first so that each refused value can be shown to leave it at 2.0.
    fade.SetFadeSpeed(2.0f);
    struct Case {
        float value;
        std::string message;
    };
    const std::vector<Case> cases = {
        {0.0f, "Ungültiger Wert: 0.0000000 für fadeSpeed"},
        {-1.5f, "Ungültiger Wert: -1.5000000 für fadeSpeed"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Message([&] { fade.SetFadeSpeed(k.value); }), k.message);
        EXPECT_EQ(fade.FadeSpeed(), 2.0f);
    }
    // NaN must be refused as well; only a non-empty message is required, not its wording.
    EXPECT_NE(Message([&] { fade.SetFadeSpeed(std::numeric_limits<float>::quiet_NaN()); }), "");
    EXPECT_EQ(fade.FadeSpeed(), 2.0f);
}

// The node setters throw while the fade is running, and succeed again after Stop.
TEST(AnimationFadeTest, NodesCannotChangeWhileFading) {
    Clock c;
    auto fade = std::make_shared<AnimationFade>();
    fade->SetFadeSpeed(1.0f);
    fade->Start(&c.clock);
    const std::string busy = "Node kann nicht gesetzt, fading ist aktiv";
    EXPECT_EQ(Message([&] { fade->SetNodeIn(MakeNode("a")); }), busy);
    EXPECT_EQ(Message([&] { fade->SetNodeOut(MakeNode("b")); }), busy);
    EXPECT_EQ(fade->NodeIn(), nullptr);
    fade->Stop();
    auto node = MakeNode("c");
    fade->SetNodeIn(node);
    EXPECT_EQ(fade->NodeIn(), node);
}

TEST(AnimationMoveTest, MovesAtConstantSpeed) {
    Clock c;
    auto node = MakeNode("mover");
    node->SetPosition(Point3D(10, 0, 0));
    auto move = std::make_shared<AnimationMove>();
    move->SetNode(node);
    // A velocity of (100, -50) per second moves the node by (1.6, -0.8) per 16 ms tick, starting
    // from x = 10.
    move->SetVelocity(Point3D(100, -50, 0));
    move->Start(&c.clock);
    for (int i = 1; i <= 4; ++i) {
        c.Tick();
        EXPECT_NEAR(node->Position().X(), 10.0f + 1.6f * static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(node->Position().Y(), -0.8f * static_cast<float>(i), 1e-4f) << i;
    }
    // A restart measures from its own start again.
    move->Stop();
    // After four ticks x is 16.4; one tick after the restart it is 18.0, so the restart adds only
    // one tick's worth and does not count the time it was stopped.
    move->Start(&c.clock);
    c.Tick();
    EXPECT_NEAR(node->Position().X(), 10.0f + 1.6f * 5.0f, 1e-4f);
}

TEST(AnimationTimerTest, StopsOnFirstTickPastItsDuration) {
    Clock c;
    auto timer = std::make_shared<AnimationTimer>();
    // A timer of 48 ms is still running at exactly 48 ms (three ticks) and stops at 64 ms, the
    // first tick past it.
    timer->SetDuration(48);
    int stopped = 0;
    timer->OnStopped().Add(&stopped, "t", [&] { ++stopped; });
    timer->Start(&c.clock);
    c.Tick(3);  // t = 48: not past
    EXPECT_TRUE(timer->IsRunning());
    c.Tick();
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(stopped, 1);
}

TEST(TimedAnimationStarterTest, StartsAfterStartAndStopsAfterDuration) {
    Clock c;
    auto probe = std::make_shared<Probe>();
    // Start 100 and duration 50 are compared with the times passed to Update; those times are
    // given by hand here, not by the clock's ticks.
    TimedAnimationStarter starter(probe, 100, 50);
    starter.Reset();
    EXPECT_TRUE(starter.IsPending());
    for (uint32_t t = 16; t <= 96; t += 16) {
        starter.Update(t, &c.clock);
        EXPECT_FALSE(probe->IsRunning()) << t;
    }
    // 112 is the first update past the start of 100, so this one starts the probe.
    starter.Update(112, &c.clock);
    EXPECT_TRUE(probe->IsRunning());
    EXPECT_TRUE(starter.IsStarted());
    starter.Update(144, &c.clock);
    EXPECT_TRUE(probe->IsRunning());
    EXPECT_TRUE(starter.IsPending());
    // 160 is the first update past 150, which is start plus duration, so the starter stops the
    // probe and is no longer pending.
    starter.Update(160, &c.clock);
    EXPECT_FALSE(probe->IsRunning());
    EXPECT_FALSE(starter.IsPending());
    // Started once per reset only.
    starter.Update(500, &c.clock);
    EXPECT_EQ(probe->starts, 1);
}

TEST(TimedAnimationStarterTest, DurationZeroLeavesTheAnimationRunning) {
    Clock c;
    auto probe = std::make_shared<Probe>();
    // A duration of 0 means the starter never stops the animation itself, so the test has to stop
    // the probe at the end.
    TimedAnimationStarter starter(probe, 0, 0);
    starter.Reset();
    starter.Update(16, &c.clock);
    EXPECT_TRUE(probe->IsRunning());
    EXPECT_FALSE(starter.IsPending());
    for (uint32_t t = 32; t < 2000; t += 160) starter.Update(t, &c.clock);
    EXPECT_TRUE(probe->IsRunning());
    probe->Stop();
}

TEST(TimedAnimationStarterTest, RefusesNullAnimation) {
    // Both a zero and a non-zero timing must refuse a null animation with IllegalArgument.
    EXPECT_THROW(TimedAnimationStarter(nullptr, 0, 0), Common::IllegalArgument);
    EXPECT_EQ(Message([] { TimedAnimationStarter(nullptr, 1, 1); }), "animation is null");
}

TEST(TimedAnimationListTest, RunsItsEntriesThenStopsAndFiresFinished) {
    Clock c;
    auto first = std::make_shared<Probe>();
    auto second = std::make_shared<Probe>();
    auto list = std::make_shared<TimedAnimationList>();
    // Add returns the list itself, so calls chain; offsets are measured from the list's start.
    // First runs 0 to 20, second runs 40 to 50.
    EXPECT_EQ(&list->Add(first, 0, 20).Add(second, 40, 10), list.get());
    int finished = 0;
    list->OnFinished().Add(&finished, "f", [&] { ++finished; });
    list->Start(&c.clock);

    c.Tick();  // t 16: first starts
    EXPECT_TRUE(first->IsRunning());
    EXPECT_FALSE(second->IsRunning());
    c.Tick();  // t 32: first stops
    EXPECT_FALSE(first->IsRunning());
    c.Tick();  // t 48: second starts
    EXPECT_TRUE(second->IsRunning());
    c.Tick();  // t 64: second stops
    EXPECT_FALSE(second->IsRunning());
    EXPECT_TRUE(list->IsRunning());
    EXPECT_EQ(finished, 0);
    // The list stops one tick after its last entry is done, and only then fires OnFinished, once.
    c.Tick();  // nothing pending any more
    EXPECT_FALSE(list->IsRunning());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(second->stops, 1);

    // A restart runs the timeline again.
    list->Start(&c.clock);
    c.Tick();
    EXPECT_TRUE(first->IsRunning());
    EXPECT_EQ(first->starts, 2);
    first->Stop();
}

TEST(TimedAnimationListTest, ConnectorsNeedTheListsClock) {
    Clock c;
    Common::Event<> trigger;
    Common::Event<> timedTrigger;
    auto direct = std::make_shared<Probe>();
    auto timed = std::make_shared<Probe>();
    auto starter = std::make_shared<TimedAnimationStarter>(timed, 30, 0);
    auto list = std::make_shared<TimedAnimationList>();
    // The connectors start their animations when the given events fire, but only once the list has
    // a manager through Start.
    list->Connect(direct, trigger.GetAddHandler()).ConnectTimed(starter, timedTrigger.GetAddHandler());

    // Firing before Start throws, and the direct animation stays stopped.
    EXPECT_EQ(Message([&] { trigger.Fire(); }),
              "animationManager is null, AnimationConnector kann nicht gestartet werden.");
    EXPECT_EQ(Message([&] { timedTrigger.Fire(); }),
              "animationManager is null, TimedAnimationConnector kann nicht gestartet werden.");
    EXPECT_FALSE(direct->IsRunning());

    list->Start(&c.clock);
    trigger.Fire();
    EXPECT_TRUE(direct->IsRunning());

    // The timed connector runs from the trigger; 32 ms after it, past the 30 ms start, it starts
    // timed and stops itself.
    timedTrigger.Fire();
    const auto& connector = list->TimedConnectors().at(0);
    EXPECT_TRUE(connector->IsRunning());
    c.Tick(2);  // t 32 since the trigger: past 30
    EXPECT_TRUE(timed->IsRunning());
    EXPECT_FALSE(connector->IsRunning());
    timed->Stop();
    direct->Stop();
    list->Stop();
}
