/*
 * Tests that drive a Scene against the Rig's engine, whose calls list holds the drawing and state
 * calls it was given. Each test makes scenes through MakeScene, steps them with Update at
 * millisecond timestamps, and compares calls with the expected order of view, push, draw, pop, fog
 * and hook entries. Log checks read the log ring through LogCapture or the Warnings helper below.
 * Mouse tests feed SDL events into the engine's EventManager and dispatch frames by hand.
 * FrameBufferNode tests build their records with FakeFbo, so no GL objects exist.
 */
#include <SDL/SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/World.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/CustomAnimationNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "SceneTestSupport.h"
#include "support/TestSupport.h"

using namespace SceneTest;
using V = std::vector<std::string>;

namespace {

// Returns the message of a thrown Common::Error, or "<no error>" when the action returns normally,
// so a test can compare the exact text with EXPECT_EQ; other exception types are not caught and
// fail the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// Collects the text after each "Warning| " marker in the log ring, oldest first: the ring comes
// newest first and is walked backwards, so the innermost of nested warnings comes out at index 0.
V Warnings() {
    V result;
    auto ring = Common::MyLog::RingNewestFirst();
    for (auto it = ring.rbegin(); it != ring.rend(); ++it) {
        const auto at = it->find("Warning| ");
        // 9 is the length of "Warning| ", so only the message after the marker is kept; ring lines
        // without the marker are skipped.
        if (at != std::string::npos) result.push_back(it->substr(at + 9));
    }
    return result;
}

// A frame buffer record over fake texture ids: nothing here touches GL.
std::shared_ptr<FboIDs> FakeFbo(int targets, Point2D size) {
    std::vector<std::shared_ptr<Surface>> tiles;
    // Each target gets its own texture id counted up from 100, e.g. two targets give 100 and 101,
    // all of the one given size.
    for (int i = 0; i < targets; ++i) tiles.push_back(std::make_shared<Surface>(100 + i, size, Point2D(0, 0)));
    return std::make_shared<FboIDs>(7, 8, std::make_shared<Surfaces>("fake_textures", tiles, size));
}

// Fixture for every scene test: the Rig owns the engine, calls mirrors the Rig's call log, and
// made keeps each scene built through MakeScene alive until TearDown.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display check runs before the engine assertion, so the engine is only looked at
        // where REQUIRE_DISPLAY lets the test go on.
        REQUIRE_DISPLAY();
        ASSERT_NE(rig.engine, nullptr);
    }
    void TearDown() override {
        // Disposes every scene made through MakeScene, including ones a test already disposed,
        // which the double-dispose test shows to be harmless.
        for (auto& scene : made) scene->Dispose();
        // One test starts recording on the engine, so it is stopped here to keep the state of the
        // next test apart.
        if (rig.engine) rig.engine->StopRecording();
    }

    // The scene is kept in made, so it outlives the test body and gets disposed in TearDown; the
    // test that checks what happens when a scene is destroyed builds its scenes directly instead.
    std::shared_ptr<Scene> MakeScene(const std::string& name) {
        made.push_back(std::make_shared<Scene>(name, rig.engine));
        return made.back();
    }

    Rig rig;
    // Initialised from rig, so it depends on rig being declared above it: members are set up in
    // declaration order.
    V& calls = rig.Calls();
    std::vector<std::shared_ptr<Scene>> made;
};

}  // namespace

// Checks the defaults a new scene sets up: names derived from the scene name, a 3D camera at z 10
// looking at the origin, one world without gravity, a running animation clock, and the engine's
// event manager and factory.
TEST_F(SceneTest, NewSceneHasRootCameraWorldAndRunningClock) {
    TestSupport::LogCapture log;
    auto scene = MakeScene("main");
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| New Scene main"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| New Scene main end"));
    EXPECT_EQ(scene->Name(), "main");
    EXPECT_EQ(scene->Root()->Name(), "main_root");
    // Pt prints a point as x,y,z with one decimal each.
    EXPECT_EQ(Pt(scene->Root()->Position()), "0.0,0.0,0.0");
    const auto camera = scene->Camera();
    EXPECT_EQ(camera->Name(), "main_camera");
    EXPECT_FALSE(camera->Is2D());
    EXPECT_EQ(Pt(camera->Position()), "0.0,0.0,10.0");
    EXPECT_EQ(Pt(camera->Target()), "0.0,0.0,0.0");
    // The default 3D camera has up at -y; Set2D turns it to +y, as the viewport test shows.
    EXPECT_EQ(Pt(camera->Up()), "0.0,-1.0,0.0");
    ASSERT_EQ(scene->Worlds().size(), 1u);
    EXPECT_EQ(scene->World(), scene->Worlds()[0]);
    EXPECT_FALSE(scene->World()->HasGravity());
    // Compared exactly: the expected value is the same float literal the scene stores.
    EXPECT_EQ(scene->World()->Damping(), 0.002f);
    EXPECT_TRUE(scene->AnimationManager()->IsRunning());
    EXPECT_EQ(scene->BackgroundColor().r, 200);
    EXPECT_EQ(scene->BackgroundColor().b, 220);
    EXPECT_EQ(scene->EventManager(), rig.engine->EventManager());
    EXPECT_EQ(scene->NodeFactory()->GameEngine(), rig.engine);
    EXPECT_EQ(scene->GameEngine(), rig.engine);
    // AddWorld appends, so the first world keeps index 0 and the new one gets index 1.
    const auto added = scene->AddWorld();
    ASSERT_EQ(scene->Worlds().size(), 2u);
    EXPECT_EQ(added, scene->Worlds()[1]);
    // A scene without an engine is refused at construction.
    EXPECT_THROW(Scene("x", nullptr), Common::IllegalArgument);
}

// Ids start at 1 and each call hands out the next one, so no node gets 0.
TEST_F(SceneTest, NextNodeIdCountsFromOne) {
    auto scene = MakeScene("ids");
    EXPECT_EQ(scene->NextNodeId(), 1);
    EXPECT_EQ(scene->NextNodeId(), 2);
    EXPECT_EQ(scene->NextNodeId(), 3);
}

// The first Update only sets the clock's start, so at 1016 the clock reads 16. Physics runs three
// sub-steps per frame whatever the elapsed time, so two frames give 6 steps and a third gives 12.
// After RequestExit the exit hook runs at the end of every later frame, after the tree is drawn.
TEST_F(SceneTest, UpdateRunsClockPhysicsViewHookTreeAndExitInOrder) {
    auto scene = MakeScene("s");
    auto probe = std::make_shared<Probe>("probe");
    scene->Root()->AddChild(probe, true);
    int steps = 0;
    // A bare movable for the mass to act on: it only stores the position the world gives it.
    struct Target : IMoveable {
        Point3D p{0, 0, 0};
        Point3D Position() const override { return p; }
        void SetPosition(const Point3D& q) override { p = q; }
    } target;
    auto mass = scene->World()->CreateMass(&target, 1.0f);
    // Counts each physics sub-step of this mass.
    mass->OnStep().Add(nullptr, "s", [&](float) { ++steps; });
    int exits = 0;
    scene->SetOnExit([&] {
        ++exits;
        calls.push_back("exit");
    });

    scene->Update(1000);
    scene->Update(1016);
    EXPECT_EQ(scene->AnimationManager()->Time(), 16u);
    EXPECT_EQ(steps, 6);  // 3 sub-steps on both frames (the first one of 0 ms)
    EXPECT_EQ(scene->World()->TotalTime(), 16u);
    // Recording does not stop the physics: the next frame still adds its three sub-steps.
    rig.engine->StartRecording("unused");
    scene->Update(1032);
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(exits, 0);

    calls.clear();
    // The exit request is not reset by the hook: both following frames call it, so exits reaches
    // 2.
    scene->RequestExit();
    scene->Update(1048);
    scene->Update(1064);
    EXPECT_EQ(exits, 2);
    // One frame: the camera's view at the 640 x 480 screen, a push each for the root and the
    // probe, the probe's draw, the two pops, then the exit hook.
    const V frame = {"view3D 0.0,0.0,10.0 0.0,0.0,0.0 0.0,-1.0,0.0 640.0x480.0",
                     "push 0.0,0.0,0.0 r- s-",
                     "push 0.0,0.0,0.0 r- s-",
                     "draw probe",
                     "pop",
                     "pop",
                     "exit"};
    V expected = frame;
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, expected);
}

// The viewport stays at -1 until the first Update fills in the screen size of 640 x 480; a
// viewport set by hand is used as given.
TEST_F(SceneTest, CameraViewportIsTheScreenUnlessSet) {
    auto scene = MakeScene("cam");
    EXPECT_EQ(scene->Camera()->Viewport().x, -1.0f);
    scene->Update(1);
    EXPECT_EQ(scene->Camera()->Viewport().x, 640.0f);
    EXPECT_EQ(scene->Camera()->Viewport().y, 480.0f);

    calls.clear();
    scene->Camera()->SetViewport(Point2D(320, 240));
    scene->Camera()->Set2D(true);
    EXPECT_EQ(Pt(scene->Camera()->Up()), "0.0,1.0,0.0");
    scene->Update(2);
    EXPECT_EQ(calls.front(), "view2D 0.0,0.0,10.0 0.0,0.0,0.0 0.0,1.0,0.0 320.0x240.0");

    // A camera inside a tree sets the view, with lighting off in 2D.
    calls.clear();
    // A camera node in the tree turns lighting off and sets its own 2D view at the screen size
    // when updated, and its child is not drawn by that call, so "never" does not appear.
    auto camera = scene->NodeFactory()->CreateCamera("inner", Point3D(1, 2, 3), Point3D(0, 0, 0), true);
    camera->AddChild(std::make_shared<Probe>("never"), true);
    camera->Update(*rig.engine);
    EXPECT_EQ(calls, (V{"lighting off", "view2D 1.0,2.0,3.0 0.0,0.0,0.0 0.0,1.0,0.0 640.0x480.0"}));
}

// Fog is sent to the engine only on frames where the scene has fog settings; after SetFog(nullptr)
// the next frame sends none, so exactly one call starting with "fog" is logged and the engine
// keeps the last fog it got.
TEST_F(SceneTest, FogIsAppliedWhileSetAndTheLastOneStays) {
    auto scene = MakeScene("fog");
    scene->SetFog(std::make_shared<FogSettings>(Common::Color(1, 2, 3), 5.0f, 50.0f));
    scene->Update(1);
    scene->SetFog(nullptr);
    scene->Update(2);
    int fogs = 0;
    // rfind with position 0 only matches at the start, so this counts calls beginning with "fog".
    for (const auto& call : calls) fogs += call.rfind("fog", 0) == 0 ? 1 : 0;
    EXPECT_EQ(fogs, 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "fog 5.0"), calls.end());
}

// A draw failure in a child is logged as a warning, then each enclosing node logs its own warning
// on the way up, the child first and the root last, before Scene.Update throws its own message.
TEST_F(SceneTest, NodeErrorsReachTheEngineWrappedWithAWarningPerLevel) {
    TestSupport::LogCapture log;
    auto scene = MakeScene("broken");
    auto child = std::make_shared<Probe>("child");
    child->failDraw = true;
    scene->Root()->AddChild(child, true);
    EXPECT_EQ(ErrorOf([&] { scene->Update(5); }), "Fehler in Scene.Update broken");
    EXPECT_EQ(Warnings(), (V{"draw failed in child", "Error in Node.Update child", "Error in Node.Update broken_root"}));
}

TEST_F(SceneTest, MouseNodeFollowsThePointerAtItsOffset) {
    auto scene = MakeScene("mouse");
    auto first = std::make_shared<Probe>("first", Point3D(5, 6, 0));
    auto second = std::make_shared<Probe>("second", Point3D(-1, -2, 0));
    // Setting a second mouse node does not remove the first from the tree: both stay children of
    // the root and only one pointer handler is registered.
    scene->SetMouseNode(first);
    scene->SetMouseNode(second);
    // The cursor is hidden once, on the first mouse node, not again on the second.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cursor off"), 1);
    EXPECT_EQ(scene->Root()->ChildCount(), 2);
    EventManager& events = *rig.engine->EventManager();

    // No pointer position yet: the node stays.
    events.DispatchFrame();
    EXPECT_EQ(events.HandlerCount(), 1);
    EXPECT_EQ(Pt(second->Position()), "-1.0,-2.0,0.0");

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    // The motion event only stores the pointer position; nodes move when DispatchFrame runs the
    // handlers.
    events.HandleEvent(motion);
    events.DispatchFrame();
    // The pointer at 100,50 plus the node's offset of -1,-2 gives 99,48; the replaced first node
    // no longer follows.
    EXPECT_EQ(Pt(second->Position()), "99.0,48.0,0.0");
    EXPECT_EQ(Pt(first->Position()), "5.0,6.0,0.0");

    // Dispose unregisters the handler; the count drops to 0 by the next dispatch.
    scene->Dispose();
    events.DispatchFrame();
    EXPECT_EQ(events.HandlerCount(), 0);
}

// A scene destroyed without Dispose must still remove its pointer handler, including when another
// handler destroys it during the same dispatch.
TEST_F(SceneTest, AnUndisposedSceneTakesItsMouseHandlerAlongWhenDestroyed) {
    EventManager& events = *rig.engine->EventManager();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    events.HandleEvent(motion);

    auto scene = std::make_shared<Scene>("dropped", rig.engine);
    scene->SetMouseNode(std::make_shared<Probe>("pointer"));
    events.DispatchFrame();
    ASSERT_EQ(events.HandlerCount(), 1);
    scene.reset();
    events.DispatchFrame();
    EXPECT_EQ(events.HandlerCount(), 0);

    // Destroyed by a handler that runs before its own in the same dispatch:
    // the snapshot still holds the scene's handler, which must not reach it.
    std::shared_ptr<Scene> doomed;
    // Registered before the doomed scene's handler, so it runs first in the dispatch and destroys
    // the scene while the scene's handler is still in the snapshot.
    auto dropper = events.AddInputHandler("dropper", std::nullopt,
                                          [&](bool, EventType, const KeyStateArray*, const Point2D&) { doomed.reset(); });
    doomed = std::make_shared<Scene>("doomed", rig.engine);
    auto pointer = std::make_shared<Probe>("pointer", Point3D(1, 1, 0));
    doomed->SetMouseNode(pointer);
    events.DispatchFrame();
    EXPECT_EQ(doomed, nullptr);
    // The pointer is still at 10,20 from the earlier event, so had the destroyed scene's handler
    // run, the node would have moved away from 1,1.
    EXPECT_EQ(Pt(pointer->Position()), "1.0,1.0,0.0");
    events.RemoveInputHandler(dropper);
    events.DispatchFrame();
    EXPECT_EQ(events.HandlerCount(), 0);
}

// A second Dispose does nothing: the probe records its dispose only once, and the root stays
// disposed.
TEST_F(SceneTest, DisposeDisposesTheTreeOnce) {
    V log;
    auto scene = MakeScene("gone");
    auto probe = std::make_shared<Probe>("probe", Point3D(0, 0, 0), &log);
    scene->Root()->AddChild(probe, true);
    scene->Dispose();
    scene->Dispose();
    EXPECT_EQ(log, (V{"dispose probe"}));
    EXPECT_TRUE(scene->Root()->IsDisposed());
}

// Activate(false) lists the scene beside the current ones only if it is not listed yet;
// Activate(true) leaves it as the only listed scene and disposes the others. Each activation sets
// the engine's clear colour to the scene's background.
TEST_F(SceneTest, ActivateSetsTheClearColourAndMakesTheSceneCurrent) {
    auto first = MakeScene("first");
    auto second = MakeScene("second");
    second->SetBackgroundColor(Common::Color(1, 2, 3, 4));
    first->Activate(true);
    ASSERT_EQ(rig.engine->Scenes().size(), 1u);
    second->Activate(false);
    second->Activate(false);  // listed once only
    EXPECT_EQ(rig.engine->Scenes().size(), 2u);
    EXPECT_EQ(calls.back(), "clear 1,2,3");

    // Made current again, the listed scene is neither disposed nor doubled.
    second->Activate(true);
    ASSERT_EQ(rig.engine->Scenes().size(), 1u);
    EXPECT_EQ(rig.engine->Scenes()[0], second);
    EXPECT_TRUE(first->Root()->IsDisposed());
    EXPECT_FALSE(second->Root()->IsDisposed());
}

TEST_F(SceneTest, FrameBufferNodeRendersEachTargetInOrder) {
    auto scene = MakeScene("fb");
    FrameBufferNode node("video", FakeFbo(2, Point2D(64, 32)));
    // Each target's root is named after the node and the target index.
    EXPECT_EQ(node.Root(0)->Name(), "video_root_0");
    EXPECT_EQ(node.Root(1)->Name(), "video_root_1");
    // Only indices below the number of targets are valid: two targets allow 0 and 1.
    EXPECT_THROW(node.Root(2), Common::IllegalArgument);
    EXPECT_EQ(node.Size().x, 64.0f);
    node.Root(0)->AddChild(std::make_shared<Probe>("zero"), true);
    node.Root(1)->AddChild(std::make_shared<Probe>("one"), true);
    node.SetOnBeforeRender([&](int i) { calls.push_back("before " + std::to_string(i)); });
    node.SetOnAfterRender([&](GameEngine&, int i) { calls.push_back("after " + std::to_string(i)); });
    node.SetClearFlag(true);
    node.Render(*rig.engine);
    // Each target runs the before hook, binds and clears its attachment at the node's size, draws
    // its own tree, then runs the after hook; the frame buffer is released once after the last
    // target.
    EXPECT_EQ(calls, (V{"before 0", "beginFbo 0 clear 64.0x32.0", "push 0.0,0.0,0.0 r- s-", "push 0.0,0.0,0.0 r- s-",
                        "draw zero", "pop", "pop", "after 0", "before 1", "beginFbo 1 clear 64.0x32.0",
                        "push 0.0,0.0,0.0 r- s-", "push 0.0,0.0,0.0 r- s-", "draw one", "pop", "pop", "after 1",
                        "endFbo"}));

    calls.clear();
    // An inactive node still calls the before hooks and releases the frame buffer, but binds,
    // draws and calls the after hook for no target, so the new size shows nowhere.
    node.SetActive(false);
    node.SetSize(Point2D(8, 8));
    node.Render(*rig.engine);
    EXPECT_EQ(calls, (V{"before 0", "before 1", "endFbo"}));
    // A node without a frame buffer record is refused at construction.
    EXPECT_EQ(ErrorOf([&] { FrameBufferNode("none", nullptr); }), "fboIDs is null");
}

// The failing tree's error leaves Render wrapped by the target's root, and the frame buffer is
// still released, as the last logged call shows.
TEST_F(SceneTest, FrameBufferIsUnboundWhenItsTreeFails) {
    FrameBufferNode node("video", FakeFbo(1, Point2D(4, 4)));
    auto failing = std::make_shared<Probe>("failing");
    failing->failDraw = true;
    node.Root(0)->AddChild(failing, true);
    EXPECT_EQ(ErrorOf([&] { node.Render(*rig.engine); }), "Error in Node.Update video_root_0");
    EXPECT_EQ(calls.back(), "endFbo");
}

namespace {

// Records each time value its animation is given.
class Ticker : public CustomAnimationNode {
public:
    Ticker(Scene* scene) : CustomAnimationNode("ticker", Point3D(0, 0, 0), std::nullopt, scene) {}
    void OnAnimate(uint32_t t) override { seen.push_back(t); }
    std::vector<uint32_t> seen;
};

}  // namespace

// The animation starts when the node is first drawn, at the scene's first Update, and gets the
// time since then: 16 and 32 for the frames at 1016 and 1032. Removing the node unregisters its
// tick handler, so later frames add nothing.
TEST_F(SceneTest, CustomAnimationNodeRunsOnTheScenesClockFromItsFirstDrawing) {
    auto scene = MakeScene("anim");
    auto ticker = std::make_shared<Ticker>(scene.get());
    scene->Root()->AddChild(ticker, true);
    scene->Update(1000);  // latch; draws and starts the animation
    scene->Update(1016);
    scene->Update(1032);
    EXPECT_EQ(ticker->seen, (std::vector<uint32_t>{16, 32}));
    EXPECT_EQ(scene->AnimationManager()->TickHandlerCount(), 1);
    scene->Root()->RemoveChild(ticker, *rig.engine);
    EXPECT_EQ(scene->AnimationManager()->TickHandlerCount(), 0);
    scene->Update(1048);
    EXPECT_EQ(ticker->seen.size(), 2u);
}

// The factory logs before and after creating a node, the new node has no parent until added, and a
// factory without engine or scene is refused with a message naming what is missing.
TEST_F(SceneTest, NodeFactoryLogsAndRefusesMissingParts) {
    TestSupport::LogCapture log;
    auto scene = MakeScene("factory");
    auto node = scene->NodeFactory()->CreateEmptyNode("e", Point3D(1, 1, 1), Point3D(2, 2, 2));
    EXPECT_EQ(node->Name(), "e");
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| CreateEmptyNode e"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| CreatedEmptyNode e"));
    EXPECT_EQ(ErrorOf([&] { NodeFactory(nullptr, scene.get()); }), "gameEngine is null");
    EXPECT_EQ(ErrorOf([&] { NodeFactory(rig.engine, nullptr); }), "scene is null");
}
