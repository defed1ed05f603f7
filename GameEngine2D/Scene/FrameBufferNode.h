#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Point2D.h"

namespace GameEngine2D {

class EmptyNode;
class FboIDs;
class GameEngine;

// A render-to-texture target: one root node per colour texture of a frame
// buffer, rendered before the scene's own tree.
class FrameBufferNode {
public:
    using BeforeRender = std::function<void(int index)>;
    using AfterRender = std::function<void(GameEngine& engine, int index)>;

    // Throws Common::Error "fboIDs is null".
    FrameBufferNode(const std::string& name, std::shared_ptr<FboIDs> fbo);
    virtual ~FrameBufferNode() = default;
    FrameBufferNode(const FrameBufferNode&) = delete;
    FrameBufferNode& operator=(const FrameBufferNode&) = delete;

    virtual const std::string& Name() const { return name_; }
    virtual bool IsActive() const { return active_; }
    virtual void SetActive(bool active) { active_ = active; }
    // The drawing size only; the textures keep theirs.
    virtual void SetSize(Common::Point2D size) { size_ = size; }
    virtual Common::Point2D Size() const { return size_; }
    virtual void SetOnAfterRender(AfterRender callback) { afterRender_ = std::move(callback); }
    virtual void SetOnBeforeRender(BeforeRender callback) { beforeRender_ = std::move(callback); }
    virtual std::shared_ptr<FboIDs> Fbo() const { return fbo_; }
    virtual bool ClearFlag() const { return clearFlag_; }
    virtual void SetClearFlag(bool clear) { clearFlag_ = clear; }
    virtual void SetClearColor(Common::Color color) { clearColor_ = color; }
    // Off for passes where no fragment could fail the depth test: they skip
    // its cost (see Engine::SetFboDepthTested).
    virtual bool DepthTested() const { return depthTested_; }
    virtual void SetDepthTested(bool tested) { depthTested_ = tested; }
    // Throws Common::IllegalArgument for an index outside the targets.
    virtual std::shared_ptr<EmptyNode> Root(int index) const;
    // Every target in index order: beforeRender always; while active the
    // target's tree and afterRender. The screen is bound again afterwards,
    // also when drawing fails.
    virtual void Render(GameEngine& engine);

    // Deletes the frame buffer and gives its colour textures back; those not
    // held by the texture cache are deleted too. A second call does nothing.
    void Destroy(GameEngine& engine);
    int TargetCount() const { return static_cast<int>(roots_.size()); }

private:
    std::shared_ptr<FboIDs> fbo_;
    bool clearFlag_ = false;
    bool depthTested_ = true;
    Common::Color clearColor_{0, 0, 0, 0};
    BeforeRender beforeRender_;
    AfterRender afterRender_;
    Common::Point2D size_;
    std::vector<std::shared_ptr<EmptyNode>> roots_;
    std::string name_;
    bool active_ = true;
};

}  // namespace GameEngine2D
