/*
 * Base of the scene tree. Each node owns its children through shared_ptr and points back at its
 * parent with a raw pointer, which destructors and RemoveChild clear. Update pushes blend,
 * transform and alpha, calls Draw, updates visible children, then EndUpdate pops in reverse order.
 * DisposeNode disposes children before the node itself, and only once.
 */
#include "GameEngine2D/Scene/Node.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

Node::Node(const std::string& name, const Point3D& position, const std::optional<Point3D>& size)
    : name_(name), position_(position), size_(size.value_or(Point3D(0.0f, 0.0f, 0.0f))) {}

Node::~Node() {
    // Children that outlive this node must not point back at it.
    for (const auto& child : children_) {
        if (child && child->parent_ == this) child->parent_ = nullptr;
    }
}

void Node::AddChild(const std::shared_ptr<Node>& child, bool atEnd) {
    if (!child) throw Common::IllegalArgument("child is null");
    if (atEnd) {
        children_.push_back(child);
    } else {
        // With atEnd false the child goes first, so it is updated before its siblings. The parent
        // pointer is overwritten without taking the child out of any earlier parent's list.
        children_.insert(children_.begin(), child);
    }
    child->parent_ = this;
}

void Node::DisposeNode(GameEngine& engine) {
    if (disposed_) return;
    disposed_ = true;
    DisposeChildren(engine);
    try {
        Dispose(engine);
    } catch (const std::exception& e) {
        // Errors from the node's own Dispose are logged and swallowed, so the caller's disposal
        // continues.
        MyLog::Info("Error in DisposeNode at Node " + name_);
        MyLog::Warning(e.what());
    }
}

void Node::Update(GameEngine& engine) {
    try {
        Engine& renderer = *engine.Video();
        if (blendFunction_) renderer.SetBlendFunction(*blendFunction_);
        PushOwnTransform(renderer);
        if (alpha_) renderer.PushAlpha(*alpha_);
        Draw(engine);
        UpdateChildren(engine);
        // After the children, the blend is set to the fixed pair (6, 7) rather than back to any
        // earlier value.
        if (blendFunction_) renderer.SetBlendFunction(BlendFunction(6, 7));
        EndUpdate(engine);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Error in Node.Update " + name_);
    }
}

void Node::PushOwnTransform(Engine& renderer) const {
    // Truncation goes toward zero: (2.7, -1.5, 0) becomes (2, -1, 0).
    const Point3D position = integerPosition_ ? Point3D(std::trunc(position_.X()), std::trunc(position_.Y()),
                                                        std::trunc(position_.Z()))
                                              : position_;
    renderer.PushTransform(position, rotation_, scale_);
}

void Node::UpdateChildren(GameEngine& engine) {
    const size_t count = children_.size();
    // The count is read once, so children added during the pass wait for the next one; the second
    // test stops early when the list shrinks.
    for (size_t i = 0; i < count && i < children_.size(); ++i) {
        // Held for the call: a child removed meanwhile is not freed under it.
        const std::shared_ptr<Node> child = children_[i];
        if (child->IsVisible()) child->Update(engine);
    }
}

void Node::EndUpdate(GameEngine& engine) {
    Engine& renderer = *engine.Video();
    if (alpha_) renderer.PopAlpha();
    renderer.PopTransform();
}

void Node::SetVisible(bool visible) {
    if (visible == visible_) return;
    // Hiding drops a partial alpha, so showing the node again makes it fully opaque.
    if (!visible) alpha_.reset();
    visible_ = visible;
}

void Node::SetPosition(const Point3D& position) {
    position_ = position;
    moved_.Fire();
}

// Scaled per axis: size (10, 4, 0) with scale (2, 3, 1) gives (20, 12, 0).
Point3D Node::Size() const { return scale_ ? size_.Mul(*scale_) : size_; }

void Node::SetSize(const std::optional<Point3D>& size) { size_ = size.value_or(Point3D(0.0f, 0.0f, 0.0f)); }

Point3D Node::Rotation() const { return rotation_.value_or(Point3D(0.0f, 0.0f, 0.0f)); }

std::shared_ptr<Node> Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) {
        throw Common::IllegalArgument("index out of range: " + Common::Helper::IntToString(index, 0));
    }
    return children_[static_cast<size_t>(index)];
}

std::shared_ptr<Node> Node::FindChild(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->Name() == name) return child;
    }
    return nullptr;
}

void Node::RemoveChild(const std::shared_ptr<Node>& child, GameEngine& engine) {
    if (!child) throw Common::Error("Node.RemoveChild " + name_ + ": node is null");
    const auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        throw Common::Error("Node " + child->Name() + " can't be removed; is no child of " + name_);
    }
    child->DisposeNode(engine);
    // Disposal may have changed the list: look again.
    const auto again = std::find(children_.begin(), children_.end(), child);
    if (again != children_.end()) children_.erase(again);
    if (child->parent_ == this) child->parent_ = nullptr;
}

void Node::DisposeChildren(GameEngine& engine) {
    // Iterates a copy because a child's disposal may change this list; a failing child is logged
    // and the rest are still disposed.
    const auto children = children_;
    for (const auto& child : children) {
        try {
            child->DisposeNode(engine);
        } catch (const std::exception& e) {
            MyLog::Info("Error in Children dispose at Node " + name_);
            MyLog::Warning(e.what());
        }
    }
    ClearChildren();
}

Point3D Node::AbsolutePosition() const {
    // Sums positions up the parent chain, ignoring rotation and scale: (1, 2, 0) under a parent at
    // (10, 0, 0) gives (11, 2, 0).
    return parent_ == nullptr ? position_ : position_.Add(parent_->AbsolutePosition());
}

int Node::Alpha() const {
    if (alpha_) return *alpha_;
    // Without a partial alpha, a visible node reports 255 and a hidden one reports 0.
    return visible_ ? 255 : 0;
}

void Node::SetAlpha(int alpha) {
    // Out-of-range values are handled by case: 300 shows the node fully opaque, -5 hides it, and
    // 128 shows it with alpha 128.
    if (alpha >= 255) {
        alpha_.reset();
        SetVisible(true);
    } else if (alpha <= 0) {
        SetVisible(false);
        alpha_.reset();
    } else {
        SetVisible(true);
        alpha_ = alpha;
    }
}

void Node::SetBlendFunction(int sourceF, int destF) {
    // Checked before anything changes; held by this node alone, the object
    // takes the new factors in place, so a node whose blend changes every
    // frame allocates nothing.
    const BlendFunction blend(sourceF, destF);
    if (blendFunction_ && blendFunction_.use_count() == 1) {
        *blendFunction_ = blend;
        return;
    }
    blendFunction_ = std::make_shared<BlendFunction>(blend);
}

void DummyNodes::Remove(const std::shared_ptr<Node>& node) {
    const auto it = std::find(nodes_.begin(), nodes_.end(), node);
    // Removes only the first matching entry; an absent node is ignored.
    if (it != nodes_.end()) nodes_.erase(it);
}

}  // namespace GameEngine2D
