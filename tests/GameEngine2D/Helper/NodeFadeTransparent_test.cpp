// The node fade on a scene's clock, ticked by hand, without a display.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Helper/NodeFadeTransparent.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"

using namespace GameEngine2D;
using Common::Point2D;
using Common::Point3D;

namespace {

// Engine built with NoWindow and a 64 by 48 video size, so the tests drive the scene's animation
// clock without opening a display.
class NoDrawing : public Engine {
public:
    NoDrawing() : Engine(VideoSettings(Point2D(64, 48), 32, false, false, 4096), nullptr, NoWindow{}) {}
};

// GameEngine over a NoDrawing engine; the fixture declares it before the scene, so it is destroyed
// after the scene that points at it.
class LogicEngine : public GameEngine {
public:
    LogicEngine() : GameEngine(std::make_unique<NoDrawing>()) {}
};

class NodeFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_shared<Scene>("fade", &engine);
        node = std::make_shared<EmptyNode>("cursor", Point3D(0, 0, 0), std::nullopt);
        // The first update only sets the clock's origin.
        scene->AnimationManager()->Update(ticks);
    }
    // The scene is disposed while the engine it was given is still open, and only then is the
    // engine closed.
    void TearDown() override {
        scene->Dispose();
        engine.Close();
    }

    // One 16 ms frame; returns the node's alpha after it.
    int Tick() {
        // Advances the shared clock by a fixed 16 ms, so each call is exactly one frame of the
        // fade.
        ticks += 16;
        scene->AnimationManager()->Update(ticks);
        return node->Alpha();
    }

    LogicEngine engine;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<EmptyNode> node;
    uint32_t ticks = 1000;
};

TEST_F(NodeFadeTest, FadesOutAtTheBlinkPaceAndEndsHidden) {
    // The last argument false leaves the fade idle, with target 0, until SetTargetAlpha starts it.
    auto fade = std::make_shared<NodeFadeTransparent>(scene.get(), node, 0, 22.0f, 22.0f, false);
    std::vector<std::shared_ptr<Node>> finished;
    fade->OnFadeFinished().Add(this, "finished", [&](std::shared_ptr<Node> n) { finished.push_back(n); });
    // While idle the value is the node's 255, not the target 0 passed in.
    EXPECT_EQ(fade->Value(), 255.0f);
    // Idle until started.
    EXPECT_EQ(Tick(), 255);

    fade->SetTargetAlpha(0);
    // The 50-frame cap ends the loop if the fade never stops, so the comparison fails instead of
    // hanging.
    std::vector<int> alphas;
    while (fade->IsRunning() && alphas.size() < 50) alphas.push_back(Tick());
    // The step grows by 18 ms x 220 / 1000 per frame up to 22; the getter
    // reads the node's whole alpha back each frame.
    EXPECT_EQ(alphas, (std::vector<int>{251, 243, 231, 215, 195, 173, 151, 129, 107, 85, 63, 41, 19, 0}));
    // From frame to frame the alpha drops by 4, 8, 12, 16 and 20, then by 22 each time; the last
    // step from 19 stops at 0, which also hides the node.
    EXPECT_FALSE(node->IsVisible());
    EXPECT_EQ(fade->Value(), 0.0f);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], node);
    // Finishing removes the fade's tick handler from the scene's animation manager.
    EXPECT_EQ(scene->AnimationManager()->TickHandlerCount(), 0);
}

TEST_F(NodeFadeTest, AFadeInShowsTheNodeWithoutOwnAlpha) {
    node->SetVisible(false);
    auto fade = std::make_shared<NodeFadeTransparent>(scene.get(), node, 255, 22.0f, 22.0f, false);
    int finished = 0;
    fade->OnFadeFinished().Add(this, "finished", [&](std::shared_ptr<Node>) { ++finished; });
    fade->SetTargetAlpha(255);
    // The same first step that takes 255 down to 251 takes 0 up only to 3.
    EXPECT_EQ(Tick(), 3);
    EXPECT_EQ(node->OwnAlpha(), 3);
    while (fade->IsRunning()) Tick();
    EXPECT_TRUE(node->IsVisible());
    // At full alpha the node's own alpha is cleared rather than left at 255.
    EXPECT_FALSE(node->OwnAlpha().has_value());
    EXPECT_EQ(finished, 1);
}

TEST_F(NodeFadeTest, ATargetEqualToTheAlphaFinishesOnTheNextTick) {
    auto fade = std::make_shared<NodeFadeTransparent>(scene.get(), node, 255, 22.0f, 22.0f, false);
    int finished = 0;
    fade->OnFadeFinished().Add(this, "finished", [&](std::shared_ptr<Node>) { ++finished; });
    fade->SetTargetAlpha(255);
    // With nothing to move, the first tick leaves 255 in place, stops the fade and fires the
    // finished event once.
    EXPECT_EQ(Tick(), 255);
    EXPECT_FALSE(fade->IsRunning());
    EXPECT_EQ(finished, 1);
}

TEST_F(NodeFadeTest, ANewTargetTurnsARunningFadeWithoutASecondSubscription) {
    auto fade = std::make_shared<NodeFadeTransparent>(scene.get(), node, 0, 22.0f, 22.0f, false);
    int finished = 0;
    fade->OnFadeFinished().Add(this, "finished", [&](std::shared_ptr<Node>) { ++finished; });
    fade->SetTargetAlpha(0);
    Tick();
    Tick();
    EXPECT_EQ(node->Alpha(), 243);
    fade->SetTargetAlpha(255);
    EXPECT_EQ(fade->GetTargetAlpha(), 255);
    EXPECT_EQ(scene->AnimationManager()->TickHandlerCount(), 1);
    // The step starts again from nothing.
    EXPECT_EQ(Tick(), 246);
    while (fade->IsRunning()) Tick();
    EXPECT_EQ(node->Alpha(), 255);
    // Turning the target fires no finished event; it fires once, when 255 is reached.
    EXPECT_EQ(finished, 1);
}

TEST_F(NodeFadeTest, StartedAtConstructionAndMovedToAnotherNode) {
    auto other = std::make_shared<EmptyNode>("other", Point3D(0, 0, 0), std::nullopt);
    // The last argument true starts the fade at once; 0 and 100 give a constant step of 100, so
    // 255 falls to 155.
    NodeFadeTransparent fade(scene.get(), node, 0, 0.0f, 100.0f, true);
    EXPECT_TRUE(fade.IsRunning());
    // Without acceleration every frame moves by the whole maximum step.
    EXPECT_EQ(Tick(), 155);
    fade.SetNode(other);
    EXPECT_EQ(fade.GetNode(), other);
    // After SetNode the next frame works on the other node, which falls from 255 to 155 in one
    // step.
    EXPECT_EQ(Tick(), 155);
    EXPECT_EQ(other->Alpha(), 155);
    fade.Stop();
    // A null scene or a null node is rejected by the constructor with IllegalArgument.
    EXPECT_THROW(NodeFadeTransparent(nullptr, node, 0, 1.0f, 1.0f, false), Common::IllegalArgument);
    EXPECT_THROW(NodeFadeTransparent(scene.get(), nullptr, 0, 1.0f, 1.0f, false), Common::IllegalArgument);
}

}  // namespace
