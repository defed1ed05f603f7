#include "GameEngine2D/Scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Physics/World.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/FboFactory.h"
#include "GameEngine2D/Video/FogSettings.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point2D;
using Common::Point3D;

namespace {

std::shared_ptr<GameEngine2D::World> NewWorld() {
    return std::make_shared<GameEngine2D::World>(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
}

}  // namespace

Scene::Scene(const std::string& name, GameEngine2D::GameEngine* engine) : name_(name), engine_(engine) {
    MyLog::Info("New Scene " + name);
    nodeFactory_ = std::make_unique<GameEngine2D::NodeFactory>(engine, this);
    animationManager_ = std::make_unique<GameEngine2D::AnimationManager>();
    root_ = nodeFactory_->CreateEmptyNode(name + "_root", Point3D(0.0f, 0.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f));
    camera_ = std::make_shared<GameEngine2D::Camera>(name + "_camera", Point3D(0.0f, 0.0f, 10.0f),
                                                     Point3D(0.0f, 0.0f, 0.0f), false);
    worlds_.push_back(NewWorld());
    eventManager_ = engine->EventManager();
    animationManager_->Start();
    MyLog::Info("New Scene " + name + " end");
}

// A scene left undisposed still takes its mouse handler away: the handler
// reaches this scene, and the event manager would keep calling it.
Scene::~Scene() {
    if (!mouseHandler_) return;
    *mouseTarget_ = nullptr;
    eventManager_->RemoveInputHandler(mouseHandler_);
}

void Scene::Activate(bool removeOthers) {
    engine_->Video()->SetClearColor(background_);
    const std::shared_ptr<Scene> self = shared_from_this();
    const auto& listed = engine_->Scenes();
    const bool alreadyListed = std::find(listed.begin(), listed.end(), self) != listed.end();
    // Listed twice it would be updated twice per frame.
    if (alreadyListed && !removeOthers) return;
    // The engine disposes every listed scene before adding this one: this
    // scene must survive that.
    activating_ = alreadyListed;
    try {
        engine_->SetScene(self, removeOthers);
    } catch (...) {
        activating_ = false;
        throw;
    }
    activating_ = false;
}

void Scene::Update(uint32_t ticks) {
    try {
        animationManager_->Update(ticks);
        for (const auto& world : worlds_) world->Update(animationManager_->FrameTime(), engine_->IsRecording());
        // Index loop: a frame-buffer callback may create another one.
        for (size_t i = 0; i < frameBuffers_.size(); ++i) {
            const std::shared_ptr<FrameBufferNode> frameBuffer = frameBuffers_[i];
            frameBuffer->Render(*engine_);
        }
        Engine& renderer = *engine_->Video();
        camera_->SetView(renderer);
        if (fog_) renderer.SetFog(fog_.get());
        OnBeforeRender();
        root_->Update(*engine_);
        if (exitRequested_ && onExit_) onExit_();
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Fehler in Scene.Update " + name_);
    }
}

std::shared_ptr<FrameBufferNode> Scene::CreateFBO(const std::string& name, Point2D size, int count) {
    MyLog::Info("CreateFBO " + name);
    auto fbo = FboFactory::CreateFbo(*engine_->Video(), name, size, count);
    auto node = std::make_shared<FrameBufferNode>(name, fbo);
    frameBuffers_.push_back(node);
    MyLog::Info("CreatedFBO " + name);
    return node;
}

void Scene::SetMouseNode(const std::shared_ptr<Node>& node) {
    if (!node) throw Common::IllegalArgument("node is null");
    if (!mouseHandler_) {
        Engine& renderer = *engine_->Video();
        renderer.ShowCursor(false);
        const Point2D screen = renderer.GetSettings().GetResolution();
        // Through a cell that Dispose and the destructor clear: a removal only
        // takes effect at the next dispatch, and the current one may still
        // hold the handler.
        mouseTarget_ = std::make_shared<Scene*>(this);
        mouseHandler_ = eventManager_->AddInputHandler(
            name_ + ".mouseInput", Common::Rect(Point3D(0.0f, 0.0f, 0.0f), Point3D(screen.x, screen.y, 0.0f)),
            [target = mouseTarget_](bool, EventType, const KeyStateArray*, const Point2D& mouse) {
                if (*target) (*target)->OnMouseInput(mouse);
            });
    }
    root_->AddChild(node, true);
    mouseNode_ = node;
    UpdateMouseNodeOffset();
}

void Scene::UpdateMouseNodeOffset() {
    if (mouseNode_) mouseOffset_ = mouseNode_->Position();
}

void Scene::OnMouseInput(const Point2D& mouse) {
    // Before the first motion the pointer's position is not known.
    if (std::isnan(mouse.x) || std::isnan(mouse.y) || !mouseNode_) return;
    const Point3D offset = mouseOffset_.value_or(Point3D(0.0f, 0.0f, 0.0f));
    mouseNode_->SetPosition(Point3D(mouse.x, mouse.y, 0.0f).Add(offset));
}

std::shared_ptr<GameEngine2D::World> Scene::AddWorld() {
    auto world = NewWorld();
    worlds_.push_back(world);
    return world;
}

void Scene::Dispose() {
    if (disposed_ || activating_) return;
    disposed_ = true;
    try {
        if (mouseHandler_) {
            *mouseTarget_ = nullptr;
            eventManager_->RemoveInputHandler(mouseHandler_);
            mouseHandler_.reset();
        }
        for (const auto& frameBuffer : frameBuffers_) frameBuffer->Destroy(*engine_);
        root_->DisposeNode(*engine_);
        // The trees drawn into the frame buffers belong to the scene as well:
        // their pictures go back to the texture cache like the main tree's.
        for (const auto& frameBuffer : frameBuffers_) {
            for (int i = 0; i < frameBuffer->TargetCount(); ++i) frameBuffer->Root(i)->DisposeNode(*engine_);
        }
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
}

}  // namespace GameEngine2D
