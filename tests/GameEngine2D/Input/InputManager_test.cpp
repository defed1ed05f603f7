/*
 * Tests InputManager dispatch through a fixture whose handlers append each call's name,
 * inside-area flag and event kind to a shared list. Registrations and removals are queued and
 * applied at the start of the next Dispatch or by ApplyPending, so tests either dispatch once or
 * call ApplyPending before checking counts. The cases cover strict edges and NaN in the area test,
 * handlers that change the handler list or dispatch again while a dispatch runs, registration
 * logging, refusal of empty callbacks, and handler exceptions leaving Dispatch.
 */
#include "GameEngine2D/Input/InputManager.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using Common::Point2D;
using Common::Point3D;
using Common::Rect;

namespace {

// One recorded callback call. The key pointer and mouse position are dropped because most tests
// only check the order of calls and the area flag.
struct Call {
    std::string who;
    bool inArea;
    EventType kind;
};

class InputManagerTest : public ::testing::Test {
protected:
    // This name appears in the log lines checked by RegistrationIsLoggedAndAnEmptyCallbackRefused.
    InputManager manager{"Test Manager"};
    std::vector<Call> calls;
    // Lives as long as the fixture, so every test's log output is captured; the log test reads it
    // through the static RingEndsWith.
    TestSupport::LogCapture log;

    // The returned callback captures this, so it may only run while the fixture exists. It
    // captures who by value, so the caller's string may go away.
    InputHandler::Callback Record(const std::string& who) {
        return [this, who](bool inArea, EventType kind, const KeyStateArray*, const Point2D&) {
            calls.push_back({who, inArea, kind});
        };
    }
    // Names of the recorded calls in dispatch order, so whole sequences can be compared at once.
    std::vector<std::string> Who() const {
        std::vector<std::string> names;
        for (const auto& c : calls) names.push_back(c.who);
        return names;
    }
};

// The box spans 0..100 on x and 0..50 on y. A point on any edge counts as outside, so only
// strictly interior points such as 0.5,0.5 and 99.5,49.5 are inside. A NaN coordinate fails every
// comparison and must also come out as outside.
TEST_F(InputManagerTest, AreaTestIsStrict) {
    manager.AddInputHandler("box", Rect(Point3D(0, 0, 0), Point3D(100, 50, 0)), Record("box"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Point2D mouse;
        bool inside;
    } cases[] = {
        {{50, 25}, true},   {{0.5f, 0.5f}, true}, {{99.5f, 49.5f}, true}, {{0, 25}, false},
        {{100, 25}, false}, {{50, 50}, false},    {{50, 0}, false},        {{-1, 25}, false},
        {{nan, 25}, false}, {{50, nan}, false},   {{nan, nan}, false},
    };
    for (const auto& c : cases) {
        // Cleared each round so that calls[0] is this case's dispatch. The first dispatch also
        // applies the pending registration.
        calls.clear();
        manager.Dispatch(EventType::MouseMove, nullptr, c.mouse);
        // The handler is called whether or not the point is inside; inArea only reports the result
        // of the test.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].inArea, c.inside) << c.mouse.x << "," << c.mouse.y;
    }
}

// A handler registered without a Rect still receives every event, but always with inArea false.
TEST_F(InputManagerTest, HandlerWithoutAreaIsNeverInside) {
    manager.AddInputHandler("all", std::nullopt, Record("all"));
    manager.Dispatch(EventType::MouseMove, nullptr, Point2D(10, 10));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].inArea);
}

TEST_F(InputManagerTest, HandlerGetsExactlyWhatIsDispatched) {
    // Index 97 is set so the array is not all zero. The check below compares addresses: the
    // handler must receive the very pointer passed to Dispatch.
    KeyStateArray keys{};
    keys[97] = 1;
    const KeyStateArray* seenKeys = nullptr;
    Point2D seenMouse;
    EventType seenKind = EventType::MouseMove;
    manager.AddInputHandler("h", std::nullopt, [&](bool, EventType kind, const KeyStateArray* k, const Point2D& m) {
        seenKind = kind;
        seenKeys = k;
        seenMouse = m;
    });
    manager.Dispatch(EventType::KeyPress, &keys, Point2D(3, 4));
    EXPECT_EQ(seenKind, EventType::KeyPress);
    EXPECT_EQ(seenKeys, &keys);
    EXPECT_EQ(seenMouse.x, 3);
    EXPECT_EQ(seenMouse.y, 4);
}

// SetSpace on a registered handler changes the area used by the following dispatch. The first
// dispatch here also applies the pending registration.
TEST_F(InputManagerTest, AreaChangesApplyToTheNextDispatch) {
    auto handler = manager.AddInputHandler("box", std::nullopt, Record("box"));
    manager.Dispatch(EventType::MouseMove, nullptr, Point2D(5, 5));
    handler->SetSpace(Rect(Point3D(0, 0, 0), Point3D(10, 10, 0)));
    manager.Dispatch(EventType::MouseMove, nullptr, Point2D(5, 5));
    handler->SetSpace(std::nullopt);
    manager.Dispatch(EventType::MouseMove, nullptr, Point2D(5, 5));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[0].inArea);
    EXPECT_TRUE(calls[1].inArea);
    EXPECT_FALSE(calls[2].inArea);
}

// The first dispatch applies the addition before calling handlers, so a runs. The second applies
// the removal first, so a does not run again and Who holds a single entry.
TEST_F(InputManagerTest, RegistrationsWaitForTheNextDispatch) {
    auto a = manager.AddInputHandler("a", std::nullopt, Record("a"));
    EXPECT_EQ(manager.PendingAdditionCount(), 1);
    EXPECT_EQ(manager.HandlerCount(), 0);
    manager.Dispatch(EventType::FrameUpdate, nullptr, Point2D());
    EXPECT_EQ(manager.PendingAdditionCount(), 0);
    EXPECT_EQ(manager.HandlerCount(), 1);

    manager.RemoveInputHandler(a);
    EXPECT_EQ(manager.PendingRemovalCount(), 1);
    EXPECT_EQ(manager.HandlerCount(), 1);
    manager.Dispatch(EventType::FrameUpdate, nullptr, Point2D());
    EXPECT_EQ(manager.PendingRemovalCount(), 0);
    EXPECT_EQ(manager.HandlerCount(), 0);
    EXPECT_EQ(Who(), std::vector<std::string>{"a"});
}

// Handler a queues c and removes b while the dispatch is walking its list. The list stays as it
// was for that dispatch.
TEST_F(InputManagerTest, HandlersAddedOrRemovedWhileDispatchingTakeEffectNextTime) {
    std::shared_ptr<InputHandler> b;
    bool added = false;
    manager.AddInputHandler("a", std::nullopt, [&](bool, EventType, const KeyStateArray*, const Point2D&) {
        calls.push_back({"a", false, EventType::MouseMove});
        // The flag stops the second dispatch from queuing another c and removing b again.
        if (!added) {
            added = true;
            manager.AddInputHandler("c", std::nullopt, Record("c"));
            manager.RemoveInputHandler(b);
        }
    });
    b = manager.AddInputHandler("b", std::nullopt, Record("b"));
    // Applies a and b without dispatching, so the first Dispatch starts with both registered.
    manager.ApplyPending();

    manager.Dispatch(EventType::MouseMove, nullptr, Point2D());
    // b was removed by a, but still runs in this dispatch; c waits.
    EXPECT_EQ(Who(), (std::vector<std::string>{"a", "b"}));
    calls.clear();
    manager.Dispatch(EventType::MouseMove, nullptr, Point2D());
    EXPECT_EQ(Who(), (std::vector<std::string>{"a", "c"}));
}

// A removal queued in the same pending window as the addition cancels it, so nothing ever runs.
TEST_F(InputManagerTest, AddedAndRemovedBeforeADispatchNeverRuns) {
    auto a = manager.AddInputHandler("a", std::nullopt, Record("a"));
    manager.RemoveInputHandler(a);
    manager.Dispatch(EventType::MouseMove, nullptr, Point2D());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager.HandlerCount(), 0);
}

// Removal matches by pointer. A handler from another manager, a null pointer and a second removal
// of a are all ignored, leaving only b.
TEST_F(InputManagerTest, RemovingRemovesTheFirstEqualEntryAndIgnoresStrangers) {
    auto a = manager.AddInputHandler("a", std::nullopt, Record("a"));
    auto b = manager.AddInputHandler("b", std::nullopt, Record("b"));
    manager.ApplyPending();
    InputManager other("Other");
    manager.RemoveInputHandler(other.AddInputHandler("x", std::nullopt, Record("x")));
    manager.RemoveInputHandler(nullptr);
    manager.RemoveInputHandler(a);
    manager.RemoveInputHandler(a);
    manager.ApplyPending();
    ASSERT_EQ(manager.HandlerCount(), 1);
    EXPECT_EQ(manager.Handlers()[0], b);
}

// On its first call, a queues late and dispatches again. The inner dispatch applies late and runs
// a, b and late. The outer dispatch then goes on with b from its own list, which gives a, a, b,
// late, b. The depth counter stops the recursion after one level.
TEST_F(InputManagerTest, HandlerThatDispatchesAgainDoesNotDisturbTheOuterDispatch) {
    int depth = 0;
    manager.AddInputHandler("a", std::nullopt, [&](bool, EventType, const KeyStateArray*, const Point2D&) {
        calls.push_back({"a", false, EventType::MouseMove});
        if (depth++ == 0) {
            manager.AddInputHandler("late", std::nullopt, Record("late"));
            manager.Dispatch(EventType::FrameUpdate, nullptr, Point2D());
        }
    });
    manager.AddInputHandler("b", std::nullopt, Record("b"));
    manager.Dispatch(EventType::MouseMove, nullptr, Point2D());
    EXPECT_EQ(Who(), (std::vector<std::string>{"a", "a", "b", "late", "b"}));
}

// Each registration logs the manager name and the area: all for no Rect, otherwise both corners
// with seven decimals, joined by ; and /.
TEST_F(InputManagerTest, RegistrationIsLoggedAndAnEmptyCallbackRefused) {
    manager.AddInputHandler("all", std::nullopt, Record("all"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("AddInputHandler in Test Manager, space: all"));
    manager.AddInputHandler("box", Rect(Point3D(1, 2, 0), Point3D(3, 4, 0)), Record("box"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith(
        "AddInputHandler in Test Manager, space: 1.0000000;2.0000000;0.0000000/3.0000000;4.0000000;0.0000000"));

    // The refusal is an IllegalArgument whose message names the parameter. Nothing is queued, so
    // the count stays at the two earlier registrations.
    try {
        manager.AddInputHandler("none", std::nullopt, InputHandler::Callback());
        FAIL() << "expected an error";
    } catch (const Common::IllegalArgument& e) {
        EXPECT_STREQ(e.what(), "onInput");
    }
    EXPECT_EQ(manager.PendingAdditionCount(), 2);
    // The InputHandler constructor makes the same check on its own.
    EXPECT_THROW(InputHandler("x", std::nullopt, InputHandler::Callback()), Common::IllegalArgument);
}

// An exception from a handler leaves Dispatch unhandled. The next dispatch still applies the
// queued ok, so the count is 2 even though bad throws again.
TEST_F(InputManagerTest, ErrorsOfHandlersPassThrough) {
    manager.AddInputHandler("bad", std::nullopt, [](bool, EventType, const KeyStateArray*, const Point2D&) {
        throw Common::Error("broken");
    });
    EXPECT_THROW(manager.Dispatch(EventType::MouseMove, nullptr, Point2D()), Common::Error);
    // The manager stays usable.
    manager.AddInputHandler("ok", std::nullopt, Record("ok"));
    EXPECT_THROW(manager.Dispatch(EventType::MouseMove, nullptr, Point2D()), Common::Error);
    EXPECT_EQ(manager.HandlerCount(), 2);
}

}  // namespace
