/*
 * Checks Common::Event, which keeps handlers identified by an owner pointer plus either a tag or a
 * member function, and calls them in order of attachment on Fire. During a firing, additions wait
 * in a queue until the outermost firing ends, even when it ends with an exception. Removals take
 * effect at once, and this includes queued handlers. HandlerCount already includes queued and
 * repeated additions. The tests also cover nested firing, a handler that destroys its own event,
 * the view from GetAddHandler, and the refusal of empty callables and null objects.
 */
#include "Common/Event.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Common::Event;

namespace {

// Records the order in which handlers ran.
struct Recorder {
    // Note's lambda captures this, so the Recorder must outlive every firing that can call it.
    std::vector<std::string> calls;
    std::function<void()> Note(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }
};

struct Listener {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    // A second method of the same class, so that two handlers can differ only in their member
    // pointer.
    void OnOther(int v) { got.push_back(-v); }
};

TEST(EventTest, HandlersRunInOrderOfLatestAttachment) {
    Event<> event;
    Recorder rec;
    // The uninitialized ints serve only as distinct owner addresses; their values are never read.
    int a, b, c;
    event.AddHandler(&a, "h", rec.Note("a"));
    event.AddHandler(&b, "h", rec.Note("b"));
    event.AddHandler(&c, "h", rec.Note("c"));
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "b", "c"}));

    // Detached and attached again: now last.
    rec.calls.clear();
    // Detaching and attaching again moves a to the end rather than back to its old place.
    event.RemoveHandler(&a, "h");
    event.AddHandler(&a, "h", rec.Note("a"));
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"b", "c", "a"}));
}

TEST(EventTest, IdentityIsOwnerAndTag) {
    Event<> event;
    Recorder rec;
    int owner1, owner2;
    event.AddHandler(&owner1, "x", rec.Note("1x"));
    event.AddHandler(&owner1, "y", rec.Note("1y"));
    event.AddHandler(&owner2, "x", rec.Note("2x"));
    // Removal matches owner and tag together, so 1y (same owner) and 2x (same tag) both stay.
    event.RemoveHandler(&owner1, "x");
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"1y", "2x"}));
    EXPECT_EQ(event.HandlerCount(), 2);
}

TEST(EventTest, AddedTwiceRunsOnceAndOneRemoveStopsIt) {
    Event<int> event;
    Listener listener;
    event.AddHandler(&listener, &Listener::OnValue);
    event.AddHandler(&listener, &Listener::OnValue);
    // The second addition is counted, yet Fire calls the method only once.
    EXPECT_EQ(event.HandlerCount(), 2);
    event.Fire(7);
    EXPECT_EQ(listener.got, (std::vector<int>{7}));

    // One removal drops the count to 1 and already stops the calls.
    event.RemoveHandler(&listener, &Listener::OnValue);
    EXPECT_EQ(event.HandlerCount(), 1);
    event.Fire(8);
    EXPECT_EQ(listener.got, (std::vector<int>{7}));
}

TEST(EventTest, MethodsOfOneObjectAreDifferentHandlers) {
    Event<int> event;
    Listener one, two;
    event.AddHandler(&one, &Listener::OnValue);
    event.AddHandler(&one, &Listener::OnOther);
    event.AddHandler(&two, &Listener::OnValue);
    event.RemoveHandler(&one, &Listener::OnValue);
    event.Fire(3);
    EXPECT_EQ(one.got, (std::vector<int>{-3}));
    EXPECT_EQ(two.got, (std::vector<int>{3}));
}

TEST(EventTest, RemovingUnknownHandlerChangesNothing) {
    Event<> event;
    Recorder rec;
    int a, b;
    event.AddHandler(&a, "h", rec.Note("a"));
    // Neither another owner with the same tag nor the same owner with another tag matches, so
    // nothing is removed.
    event.RemoveHandler(&b, "h");
    event.RemoveHandler(&a, "other");
    EXPECT_EQ(event.HandlerCount(), 1);
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a"}));
}

TEST(EventTest, RemoveAllHandlers) {
    Event<> event;
    Recorder rec;
    int a, b, c;
    event.AddHandler(&a, "h", rec.Note("a"));
    event.AddHandler(&b, "h", rec.Note("b"));
    event.AddHandler(&c, "h", rec.Note("c"));
    event.RemoveAllHandlers();
    EXPECT_EQ(event.HandlerCount(), 0);
    event.Fire();
    EXPECT_TRUE(rec.calls.empty());
    // Still usable afterwards.
    event.AddHandler(&a, "h", rec.Note("a"));
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a"}));
}

TEST(EventTest, FireWithoutHandlersDoesNothing) {
    Event<int, bool> event;
    EXPECT_NO_THROW(event.Fire(1, true));
    EXPECT_EQ(event.HandlerCount(), 0);
}

TEST(EventTest, ArgumentsReachEveryHandler) {
    Event<int, std::string> event;
    std::vector<std::string> got;
    int a, b;
    event.AddHandler(&a, "h", [&](int n, std::string s) { got.push_back("a" + std::to_string(n) + s); });
    event.AddHandler(&b, "h", [&](int n, std::string s) { got.push_back("b" + std::to_string(n) + s); });
    event.Fire(5, "x");
    EXPECT_EQ(got, (std::vector<std::string>{"a5x", "b5x"}));
}

TEST(EventTest, HandlerAddedDuringFiringRunsFromNextFiring) {
    Event<> event;
    Recorder rec;
    int a, b;
    event.AddHandler(&a, "h", [&] {
        rec.calls.push_back("a");
        event.AddHandler(&b, "h", rec.Note("b"));
    });
    // b is queued while a runs, so it does not run in this firing.
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(event.HandlerCount(), 2);  // already counted while queued

    rec.calls.clear();
    event.Fire();
    // a queues b again, but b is attached already: it still runs once.
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST(EventTest, HandlerRemovedDuringFiringIsNotCalled) {
    Event<> event;
    Recorder rec;
    int a, b, c;
    event.AddHandler(&a, "h", [&] {
        rec.calls.push_back("a");
        // The removal works at once, so b, which is still ahead in this firing, is skipped.
        event.RemoveHandler(&b, "h");
    });
    event.AddHandler(&b, "h", rec.Note("b"));
    event.AddHandler(&c, "h", rec.Note("c"));
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(event.HandlerCount(), 2);
}

TEST(EventTest, HandlerRemovingItselfFinishesItsCall) {
    Event<> event;
    int a;
    auto text = std::make_shared<std::string>("still alive");
    std::string seen;
    event.AddHandler(&a, "h", [&event, &a, &seen, text] {
        event.RemoveHandler(&a, "h");
        seen = *text;  // the capture must outlive the removal
    });
    event.Fire();
    EXPECT_EQ(seen, "still alive");
    EXPECT_EQ(event.HandlerCount(), 0);
}

TEST(EventTest, RemovingCancelsAHandlerQueuedInTheSameFiring) {
    Event<> event;
    Recorder rec;
    int a, b;
    event.AddHandler(&a, "h", [&] {
        rec.calls.push_back("a");
        event.AddHandler(&b, "h", rec.Note("b"));
        // Removing a queued handler cancels it, so after the firing only a is attached.
        event.RemoveHandler(&b, "h");
    });
    event.Fire();
    EXPECT_EQ(event.HandlerCount(), 1);
    rec.calls.clear();
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a"}));
}

TEST(EventTest, QueuedHandlerAlreadyAttachedIsNotAttachedTwice) {
    Event<> event;
    Recorder rec;
    int a, b;
    event.AddHandler(&b, "h", rec.Note("b"));
    event.AddHandler(&a, "h", [&] {
        rec.calls.push_back("a");
        event.AddHandler(&b, "h", rec.Note("b"));
        event.AddHandler(&b, "h", rec.Note("b"));
    });
    event.Fire();
    rec.calls.clear();
    event.Fire();
    // b keeps its place and runs once.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"b", "a"}));
    // Two attached handlers plus two queued additions in each of two firings give 2 + 2 + 2 = 6,
    // although only b and a run.
    EXPECT_EQ(event.HandlerCount(), 6);
}

TEST(EventTest, RemovedAndAddedAgainDuringFiringMovesToTheEnd) {
    Event<> event;
    Recorder rec;
    int a, b, c;
    event.AddHandler(&a, "h", [&] {
        rec.calls.push_back("a");
        event.RemoveHandler(&a, "h");
        // a2 is queued behind b and c, and the old callback is gone for the rest of this firing.
        event.AddHandler(&a, "h", rec.Note("a2"));
    });
    event.AddHandler(&b, "h", rec.Note("b"));
    event.AddHandler(&c, "h", rec.Note("c"));
    event.Fire();
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "b", "c", "b", "c", "a2"}));
}

TEST(EventTest, ThrowingHandlerLeavesEventUsable) {
    Event<> event;
    Recorder rec;
    int a, b, c;
    bool throwNow = true;
    event.AddHandler(&a, "h", [&] {
        rec.calls.push_back("a");
        event.AddHandler(&c, "h", rec.Note("c"));
        event.RemoveHandler(&b, "h");
        // The exception leaves Fire after c was queued and b removed; both changes must still
        // apply.
        if (throwNow) throw std::runtime_error("boom");
    });
    event.AddHandler(&b, "h", rec.Note("b"));
    EXPECT_THROW(event.Fire(), std::runtime_error);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a"}));

    // The firing ended: the queued handler is attached, the removed one gone.
    throwNow = false;
    rec.calls.clear();
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "c"}));
    // Additions outside a firing are attached at once again.
    int d;
    event.AddHandler(&d, "h", rec.Note("d"));
    rec.calls.clear();
    event.Fire();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "c", "d"}));
}

TEST(EventTest, NestedFiringWorks) {
    Event<int> event;
    std::vector<std::string> calls;
    int a, b, late;
    event.AddHandler(&a, "h", [&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            event.AddHandler(&late, "h", [&](int d) { calls.push_back("late" + std::to_string(d)); });
            // The inner firing runs a1 and b1 but not late, which waits for the outermost firing
            // to end. a1 does not fire again because depth is 1.
            event.Fire(1);
        }
    });
    event.AddHandler(&b, "h", [&](int depth) {
        calls.push_back("b" + std::to_string(depth));
        if (depth == 1) event.RemoveHandler(&b, "h");
    });
    event.Fire(0);
    // The inner firing ran everything attached; b removed itself there, so the
    // outer firing skips it; the late handler waits for the outermost end.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1"}));
    calls.clear();
    event.Fire(2);
    // Once the outer firing has ended, late is attached behind a, and b is gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));
}

TEST(EventTest, EventDestroyedByItsHandlerDoesNotCrash) {
    auto event = std::make_unique<Event<>>();
    int a;
    // The handler destroys the event from inside its own Fire; the test only requires that Fire
    // returns and the pointer is null.
    event->AddHandler(&a, "h", [&] { event.reset(); });
    event->Fire();
    EXPECT_EQ(event, nullptr);
}

TEST(EventTest, ViewForwardsToItsEvent) {
    Event<int> event;
    // GetAddHandler returns the same view object each time, so a caller can keep the reference.
    auto& view = event.GetAddHandler();
    EXPECT_EQ(&view, &event.GetAddHandler());
    Listener listener;
    view.Add(&listener, &Listener::OnValue);
    int other;
    std::vector<int> got;
    view.Add(&other, "t", [&](int v) { got.push_back(v); });
    EXPECT_EQ(view.Count(), 2);
    event.Fire(4);
    view.Remove(&listener, &Listener::OnValue);
    // Removal through an EventHandler matches by owner and tag, even though its callable differs
    // from the one that was added.
    view.Remove(Common::EventHandler<int>(&other, "t", [](int) {}));
    EXPECT_EQ(view.Count(), 0);
    event.Fire(5);
    EXPECT_EQ(listener.got, (std::vector<int>{4}));
    EXPECT_EQ(got, (std::vector<int>{4}));
}

TEST(EventTest, EmptyCallableOrObjectIsRefused) {
    Event<> event;
    int a;
    // Neither an empty function nor a null object is attached: both throw IllegalArgument, and
    // both counts stay 0.
    EXPECT_THROW(event.AddHandler(&a, "h", std::function<void()>()), Common::IllegalArgument);
    Event<int> other;
    EXPECT_THROW(other.AddHandler(static_cast<Listener*>(nullptr), &Listener::OnValue), Common::IllegalArgument);
    EXPECT_EQ(event.HandlerCount(), 0);
    EXPECT_EQ(other.HandlerCount(), 0);
}

}  // namespace
