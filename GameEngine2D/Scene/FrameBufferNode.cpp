/*
 * Wraps a frame buffer with one EmptyNode tree per colour texture. Render draws each tree into its
 * own target between BeginFbo calls and a single EndFbo, calling user callbacks around each
 * target. Destroy hands the buffer and its textures back to the video factory.
 */
#include "GameEngine2D/Scene/FrameBufferNode.h"

#include <exception>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/FboFactory.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Surfaces.h"

namespace GameEngine2D {

using Common::Point3D;

FrameBufferNode::FrameBufferNode(const std::string& name, std::shared_ptr<FboIDs> fbo) {
    if (!fbo) throw Common::Error("fboIDs is null");
    name_ = name;
    size_ = fbo->colorTextures->GetSize();
    fbo_ = std::move(fbo);
    const size_t count = fbo_->colorTextures->GetSurfaces().size();
    for (size_t i = 0; i < count; ++i) {
        // Roots are named name_root_0, name_root_1 and so on, placed at the origin with zero size.
        roots_.push_back(std::make_shared<EmptyNode>(
            name + "_root_" + Common::Helper::IntToString(static_cast<int64_t>(i), 0), Point3D(0.0f, 0.0f, 0.0f),
            Point3D(0.0f, 0.0f, 0.0f)));
    }
}

std::shared_ptr<EmptyNode> FrameBufferNode::Root(int index) const {
    if (index < 0 || index >= TargetCount()) {
        throw Common::IllegalArgument("index out of range: " + Common::Helper::IntToString(index, 0));
    }
    return roots_[static_cast<size_t>(index)];
}

void FrameBufferNode::Render(GameEngine& engine) {
    Engine& renderer = *engine.Video();
    // Held for the pass: a callback may destroy this frame buffer.
    const std::shared_ptr<FboIDs> fbo = fbo_;
    try {
        for (int i = 0; i < TargetCount(); ++i) {
            // beforeRender runs for every target even while the node is inactive, and active_ is
            // read after it, so the callback can switch the node on for the current target.
            if (beforeRender_) beforeRender_(i);
            if (active_) {
                renderer.SetFboDepthTested(depthTested_);
                renderer.BeginFbo(fbo, clearFlag_, size_, clearColor_, i);
                roots_[static_cast<size_t>(i)]->Update(engine);
                if (afterRender_) afterRender_(engine, i);
            }
        }
    } catch (const std::exception&) {
        // EndFbo also runs when a callback or a tree throws, and the error then propagates
        // unchanged.
        renderer.EndFbo(fbo);
        throw;
    }
    renderer.EndFbo(fbo);
}

void FrameBufferNode::Destroy(GameEngine& engine) {
    if (!fbo_) return;
    Factory& factory = *engine.Video()->GetFactory();
    // fbo_ is emptied before any deletion, so a second or re-entrant call returns at the first
    // check.
    const std::shared_ptr<FboIDs> fbo = std::move(fbo_);
    fbo_.reset();
    FboFactory::DeleteFbo(fbo);
    factory.ReleaseSurfaces(fbo->colorTextures);
    // Frame-buffer textures are made outside the texture cache: nothing else
    // would ever delete them.
    if (engine.Video()->GetSurfaceManager()->GetCount(fbo->colorTextures->GetId()) < 0) {
        factory.DeleteSurfaces(fbo->colorTextures);
    }
}

}  // namespace GameEngine2D
