/*
 * Tests of the scene node tree against a recording renderer. Each test builds a small tree of
 * Probe nodes and drives Update, RemoveChild or DisposeNode through the shared engine object. It
 * then compares the renderer's recorded call strings, the probes' disposal logs or the log ring's
 * warnings with exact expected lists. The Rig clears the shared renderer's calls when each fixture
 * is built, so every expected list begins with the test's own first call. Errors are checked by
 * their whole message text through ErrorOf.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/Node.h"
#include "SceneTestSupport.h"
#include "support/TestSupport.h"

using namespace SceneTest;
using V = std::vector<std::string>;

namespace {

// Returns the message of the Common::Error the action throws, or "<no error>" when it finishes
// normally. Other exception types are not caught here and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

std::shared_ptr<Probe> MakeProbe(const std::string& name, Point3D position = Point3D(0, 0, 0),
                                 std::vector<std::string>* log = nullptr) {
    return std::make_shared<Probe>(name, position, log);
}

// Warning lines of the log ring, oldest first.
V Warnings() {
    V result;
    // The ring holds the newest line first, so walking it backwards gives oldest first.
    auto ring = Common::MyLog::RingNewestFirst();
    for (auto it = ring.rbegin(); it != ring.rend(); ++it) {
        const auto at = it->find("Warning| ");
        // 9 is the length of "Warning| ", so only the message after the tag is kept. For example
        // "…Warning| cannot dispose" yields "cannot dispose". Lines without the tag are skipped.
        if (at != std::string::npos) result.push_back(it->substr(at + 9));
    }
    return result;
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display check comes before the null check, since SharedEngine returns null when
        // DISPLAY is missing.
        REQUIRE_DISPLAY();
        ASSERT_NE(rig.engine, nullptr);
    }

    // rig is declared before calls, so it is built first. calls then binds to the renderer's list,
    // or to a static empty list without a display.
    Rig rig;
    V& calls = rig.Calls();
};

}  // namespace

// Each node pushes its transform, then its alpha if it has its own, then draws itself and its
// children in list order. It pops the alpha before the transform. Unset rotation and scale print
// as "-", and the root pushes like any other node.
TEST_F(NodeTest, UpdatePushesDrawsChildrenInOrderAndPops) {
    auto root = MakeProbe("root", Point3D(1, 2, 3));
    auto a = MakeProbe("a", Point3D(10, 0, 0));
    auto a1 = MakeProbe("a1");
    auto b = MakeProbe("b");
    a->SetAlpha(100);
    b->SetRotation(Point3D(0, 0, 90));
    b->SetScale(Point3D(2, 2, 1));
    root->AddChild(a, true);
    root->AddChild(b, true);
    a->AddChild(a1, true);

    root->Update(*rig.engine);
    EXPECT_EQ(calls, (V{"push 1.0,2.0,3.0 r- s-", "draw root", "push 10.0,0.0,0.0 r- s-", "alpha 100", "draw a",
                        "push 0.0,0.0,0.0 r- s-", "draw a1", "pop", "popAlpha", "pop",
                        "push 0.0,0.0,0.0 r0.0,0.0,90.0 s2.0,2.0,1.0", "draw b", "pop", "pop"}));
}

TEST_F(NodeTest, HiddenChildrenAndTheirSubtreesAreSkipped) {
    auto root = MakeProbe("root");
    auto hidden = MakeProbe("hidden");
    auto below = MakeProbe("below");
    auto shown = MakeProbe("shown");
    root->AddChild(hidden, true);
    root->AddChild(shown, true);
    hidden->AddChild(below, true);
    // Alpha 0 hides the child, and its whole subtree is skipped: "below" never shows up in the
    // calls.
    hidden->SetAlpha(0);
    // The root itself is drawn whatever its own visibility.
    root->SetVisible(false);
    root->Update(*rig.engine);
    EXPECT_EQ(calls, (V{"push 0.0,0.0,0.0 r- s-", "draw root", "push 0.0,0.0,0.0 r- s-", "draw shown", "pop", "pop"}));
}

TEST_F(NodeTest, AlphaAndVisibilityRules) {
    auto node = MakeProbe("n");
    node->SetVisible(false);
    // 300 is clamped to 255, which counts as no own alpha. It also makes the node visible again
    // despite the SetVisible(false) just before.
    node->SetAlpha(300);
    EXPECT_TRUE(node->IsVisible());
    EXPECT_EQ(node->Alpha(), 255);
    EXPECT_FALSE(node->OwnAlpha());

    for (int hiding : {0, -5}) {
        node->SetAlpha(50);
        // Both zero and negative alpha clamp to 0, which hides the node.
        node->SetAlpha(hiding);
        EXPECT_FALSE(node->IsVisible()) << hiding;
        EXPECT_EQ(node->Alpha(), 0) << hiding;
        EXPECT_FALSE(node->OwnAlpha()) << hiding;
    }

    node->SetAlpha(128);
    EXPECT_TRUE(node->IsVisible());
    EXPECT_EQ(node->Alpha(), 128);
    node->SetVisible(true);  // unchanged: keeps the alpha
    EXPECT_EQ(node->Alpha(), 128);
    node->SetVisible(false);
    EXPECT_EQ(node->Alpha(), 0);
    // Showing a hidden node gives it full alpha 255, not the earlier 128.
    node->SetVisible(true);
    EXPECT_EQ(node->Alpha(), 255);
    EXPECT_FALSE(node->OwnAlpha());
    node->SetAlpha(254);
    EXPECT_EQ(node->Alpha(), 254);
    node->SetAlpha(255);
    EXPECT_FALSE(node->OwnAlpha());
}

TEST_F(NodeTest, AddChildAtFrontOrEndSetsTheParent) {
    auto root = MakeProbe("root");
    auto a = MakeProbe("A");
    auto b = MakeProbe("B");
    auto c = MakeProbe("c");
    root->AddChild(a, true);
    root->AddChild(b, true);
    // false puts the child in front, so the order becomes c, A, B.
    root->AddChild(c, false);
    ASSERT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(root->Child(0), c);
    EXPECT_EQ(root->Child(1), a);
    EXPECT_EQ(root->Child(2), b);
    EXPECT_EQ(c->Parent(), root.get());
    EXPECT_THROW(root->Child(3), Common::IllegalArgument);
    EXPECT_THROW(root->Child(-1), Common::IllegalArgument);
    EXPECT_THROW(root->AddChild(nullptr, true), Common::IllegalArgument);
    root->Update(*rig.engine);
    // The root's push and draw take indices 0 and 1, and c's push takes 2. So index 3 is c's draw,
    // the first child drawn.
    EXPECT_EQ(calls[3], "draw c");
}

TEST_F(NodeTest, IntegerPositionTruncatesOnlyWhatIsPushed) {
    // With integer positions on, 10.7 becomes 10, -3.2 becomes -3 (cut toward zero, not floored)
    // and 0.5 becomes 0. Only the pushed value changes; Position keeps the floats.
    auto node = MakeProbe("n", Point3D(10.7f, -3.2f, 0.5f));
    node->SetIntegerPosition(true);
    node->Update(*rig.engine);
    EXPECT_EQ(calls.front(), "push 10.0,-3.0,0.0 r- s-");
    EXPECT_EQ(node->Position().X(), 10.7f);
    EXPECT_EQ(node->Position().Y(), -3.2f);
}

TEST_F(NodeTest, SizeRotationAndScale) {
    auto node = std::make_shared<EmptyNode>("n", Point3D(0, 0, 0), Point3D(10, 10, 0));
    EXPECT_EQ(Pt(node->Size()), "10.0,10.0,0.0");
    // Size is the stored size times the scale: 10×2 = 20 and 10×3 = 30.
    node->SetScale(Point3D(2, 3, 1));
    EXPECT_EQ(Pt(node->Size()), "20.0,30.0,0.0");
    // With no scale and no size, Size reads as zeros.
    node->SetScale(std::nullopt);
    node->SetSize(std::nullopt);
    EXPECT_EQ(Pt(node->Size()), "0.0,0.0,0.0");
    EXPECT_EQ(Pt(node->Rotation()), "0.0,0.0,0.0");
    EXPECT_EQ(Pt(std::make_shared<EmptyNode>("m", Point3D(0, 0, 0), std::nullopt)->Size()), "0.0,0.0,0.0");
}

TEST_F(NodeTest, AbsolutePositionAddsTheParentsPositions) {
    auto root = MakeProbe("root");
    auto parent = MakeProbe("parent", Point3D(10, 0, 0));
    auto child = MakeProbe("child", Point3D(5, 5, 0));
    root->AddChild(parent, true);
    parent->AddChild(child, true);
    // The 45° rotation is not applied. The absolute position is a plain sum: 10+5 = 15 for x and
    // 0+5 = 5 for y.
    parent->SetRotation(Point3D(0, 0, 45));
    EXPECT_EQ(Pt(child->AbsolutePosition()), "15.0,5.0,0.0");
    EXPECT_EQ(Pt(root->AbsolutePosition()), "0.0,0.0,0.0");
}

TEST_F(NodeTest, BlendFunctionIsSetAndTheDefaultRestoredAfterTheSubtree) {
    auto root = MakeProbe("root");
    auto blended = MakeProbe("blended");
    auto inner = MakeProbe("inner");
    root->AddChild(blended, true);
    blended->AddChild(inner, true);
    // The blend pair is set before the node's push. The pair 6,7 is set again after its subtree
    // and before its own pop, so "root" and siblings are unaffected.
    blended->SetBlendFunction(1, 1);
    root->Update(*rig.engine);
    EXPECT_EQ(calls, (V{"push 0.0,0.0,0.0 r- s-", "draw root", "blend 1,1", "push 0.0,0.0,0.0 r- s-",
                        "draw blended", "push 0.0,0.0,0.0 r- s-", "draw inner", "pop", "blend 6,7", "pop", "pop"}));
    // A source of 15 or a destination of 14 is refused with an error.
    EXPECT_THROW(blended->SetBlendFunction(15, 1), Common::Error);
    EXPECT_THROW(blended->SetBlendFunction(1, 14), Common::Error);
}

TEST_F(NodeTest, ErrorsAreWrappedLevelByLevelWithAWarningEach) {
    TestSupport::LogCapture log;
    auto root = MakeProbe("root");
    auto child = MakeProbe("child");
    auto deep = MakeProbe("deep");
    root->AddChild(child, true);
    child->AddChild(deep, true);
    // The failure is wrapped once per level. Each lower level logs a warning: first the original
    // message, then deep's wrapper, then child's. Only root's wrapper reaches the caller.
    deep->failDraw = true;
    EXPECT_EQ(ErrorOf([&] { root->Update(*rig.engine); }), "Error in Node.Update root");
    EXPECT_EQ(Warnings(), (V{"draw failed in deep", "Error in Node.Update deep", "Error in Node.Update child"}));
}

TEST_F(NodeTest, RemoveChildFindsThatSameChild) {
    V log;
    auto root = MakeProbe("root");
    // Both twins share a name, so removal has to go by object identity, not by name.
    auto first = MakeProbe("twin", Point3D(0, 0, 0), &log);
    auto second = MakeProbe("twin", Point3D(0, 0, 0), &log);
    auto below = MakeProbe("below", Point3D(0, 0, 0), &log);
    root->AddChild(first, true);
    root->AddChild(second, true);
    second->AddChild(below, true);

    root->RemoveChild(second, *rig.engine);
    // The removed child's subtree is disposed bottom-up: below before its parent.
    EXPECT_EQ(log, (V{"dispose below", "dispose twin"}));
    EXPECT_EQ(second->disposeCount, 1);
    EXPECT_EQ(first->disposeCount, 0);
    ASSERT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(root->Child(0), first);
    EXPECT_EQ(second->Parent(), nullptr);
    EXPECT_EQ(root->FindChild("twin"), first);
    // FindChild matches names case-sensitively.
    EXPECT_EQ(root->FindChild("Twin"), nullptr);
}

TEST_F(NodeTest, RemoveChildRefusesNullAndStrangers) {
    auto root = MakeProbe("root");
    auto child = MakeProbe("child");
    // The stranger has the same name as the real child, yet it is refused and nothing is disposed.
    auto stranger = MakeProbe("child");
    root->AddChild(child, true);
    EXPECT_EQ(ErrorOf([&] { root->RemoveChild(nullptr, *rig.engine); }), "Node.RemoveChild root: node is null");
    EXPECT_EQ(ErrorOf([&] { root->RemoveChild(stranger, *rig.engine); }), "Node child can't be removed; is no child of root");
    EXPECT_EQ(stranger->disposeCount, 0);
    EXPECT_EQ(child->disposeCount, 0);
    EXPECT_EQ(root->ChildCount(), 1);
}

TEST_F(NodeTest, ANodeUnderTwoParentsIsDisposedOnce) {
    V log;
    auto left = MakeProbe("left", Point3D(0, 0, 0), &log);
    auto right = MakeProbe("right", Point3D(0, 0, 0), &log);
    auto shared = MakeProbe("shared", Point3D(0, 0, 0), &log);
    auto leaf = MakeProbe("leaf", Point3D(0, 0, 0), &log);
    left->AddChild(shared, true);
    // shared now has two parents and is disposed only on the first parent's disposal.
    right->AddChild(shared, true);
    shared->AddChild(leaf, true);
    left->DisposeNode(*rig.engine);
    right->DisposeNode(*rig.engine);
    left->DisposeNode(*rig.engine);
    // Disposing right logs only right, since shared is already disposed. The second DisposeNode on
    // left logs nothing more.
    EXPECT_EQ(log, (V{"dispose leaf", "dispose shared", "dispose left", "dispose right"}));
    EXPECT_EQ(left->ChildCount(), 0);
    EXPECT_TRUE(shared->IsDisposed());
}

namespace {

// A node whose whole disposal fails.
class BrokenNode : public EmptyNode {
public:
    BrokenNode() : EmptyNode("broken", Point3D(0, 0, 0), std::nullopt) {}
    // This overrides DisposeNode itself, so the whole call fails rather than the Dispose hook.
    void DisposeNode(GameEngine&) override { throw Common::Error("cannot dispose"); }
};

}  // namespace

TEST_F(NodeTest, DisposalErrorsAreLoggedAndTheOtherChildrenStillDisposed) {
    TestSupport::LogCapture log;
    V disposed;
    auto root = MakeProbe("root", Point3D(0, 0, 0), &disposed);
    auto failing = MakeProbe("failing", Point3D(0, 0, 0), &disposed);
    // failing's Dispose hook throws, yet the remaining children and root are still disposed.
    // BrokenNode logs no dispose line because it has no Probe log.
    failing->failDispose = true;
    root->AddChild(failing, true);
    root->AddChild(std::make_shared<BrokenNode>(), true);
    root->AddChild(MakeProbe("last", Point3D(0, 0, 0), &disposed), true);

    root->DisposeNode(*rig.engine);
    EXPECT_EQ(disposed, (V{"dispose failing", "dispose last", "dispose root"}));
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| Error in DisposeNode at Node failing"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| Error in Children dispose at Node root"));
    // One warning each from failing's hook and BrokenNode's DisposeNode, in child order.
    EXPECT_EQ(Warnings(), (V{"dispose failed in failing", "cannot dispose"}));
}

TEST_F(NodeTest, ClearChildrenKeepsParentLinksUntilTheParentIsGone) {
    auto child = MakeProbe("child");
    auto kept = MakeProbe("kept");
    {
        auto parent = MakeProbe("parent");
        parent->AddChild(child, true);
        parent->AddChild(kept, true);
        // ClearChildren empties the list but leaves each child's parent pointer in place.
        parent->ClearChildren();
        EXPECT_EQ(parent->ChildCount(), 0);
        EXPECT_EQ(child->Parent(), parent.get());
        // kept becomes the parent's current child again. When the parent is destroyed at the end
        // of the block, its parent link is cleared.
        parent->AddChild(kept, true);
    }
    // The gone parent's current child no longer points at it.
    EXPECT_EQ(kept->Parent(), nullptr);
    EXPECT_EQ(Pt(kept->AbsolutePosition()), "0.0,0.0,0.0");
}

TEST_F(NodeTest, SetPositionFiresMoved) {
    auto node = MakeProbe("n");
    int moved = 0;
    // One handler is registered, so each SetPosition should count one move.
    node->OnMoved().Add(nullptr, "m", [&] { ++moved; });
    node->SetPosition(Point3D(1, 2, 3));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(Pt(node->Position()), "1.0,2.0,3.0");
}

TEST_F(NodeTest, ChildrenRemovedDuringThePassAreNotFreedUnderIt) {
    auto root = MakeProbe("root");
    auto first = MakeProbe("first");
    std::weak_ptr<Probe> second;
    {
        auto s = MakeProbe("second");
        second = s;
        root->AddChild(first, true);
        root->AddChild(s, true);
        // Once the block ends, root's list holds the only strong reference to second. The lambda
        // captures root by reference and removes second while it is being drawn. The pass must
        // survive this, and second must be freed afterwards.
        s->onDraw = [&] { root->RemoveChild(root->Child(1), *rig.engine); };
    }
    first->onDraw = [] {};
    root->Update(*rig.engine);
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(root->ChildCount(), 1);
}

TEST(DummyNodesTest, RemoveTakesTheFirstOccurrence) {
    auto a = std::make_shared<EmptyNode>("a", Point3D(0, 0, 0), std::nullopt);
    auto b = std::make_shared<EmptyNode>("a", Point3D(0, 0, 0), std::nullopt);
    DummyNodes nodes;
    nodes.Add(a);
    nodes.Add(b);
    nodes.Add(a);
    // Removal is by pointer and takes the first match: [a, b, a] becomes [b, a]. b only shares a's
    // name.
    nodes.Remove(a);
    ASSERT_EQ(nodes.Nodes().size(), 2u);
    EXPECT_EQ(nodes.Nodes()[0], b);
    EXPECT_EQ(nodes.Nodes()[1], a);
}

TEST(EmptyNodeTest, ConstructionIsLogged) {
    TestSupport::LogCapture log;
    EmptyNode node("hello", Point3D(0, 0, 0), std::nullopt);
    // Constructing a node logs "new Node: " followed by its name at info level.
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| new Node: hello"));
}
