#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Event.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Scene/Common/IMoveable.h"

namespace GameEngine2D {

class Engine;
class GameEngine;
class BlendFunction;

// The base of everything a scene draws: a named node with an ordered list of
// children, a transform, an optional alpha and blend function of its own.
// Children are shared (a node may hang under two parents); the parent link is
// a plain back pointer to the parent it was last added to.
class Node : public IMoveable, public std::enable_shared_from_this<Node> {
public:
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual Common::EventAddHandler<>& OnMoved() { return moved_.GetAddHandler(); }
    virtual const std::string& Name() const { return name_; }
    // atEnd false inserts at the front. No test is made: a child may already
    // have a parent or be in the list already. Throws Common::IllegalArgument
    // "child is null".
    virtual void AddChild(const std::shared_ptr<Node>& child, bool atEnd);
    // Frees the node's own resources. Called once, by DisposeNode.
    virtual void Dispose(GameEngine& engine) = 0;
    // Children first, then this node; a second call does nothing, so a node
    // under two parents is disposed once. Errors are logged, not raised.
    virtual void DisposeNode(GameEngine& engine);
    // Draws the node itself at the origin its Update pushed.
    virtual void Draw(GameEngine& engine) = 0;
    // Renders the node and its visible subtree. Throws Common::Error
    // "Error in Node.Update " + name after a warning with the inner text.
    virtual void Update(GameEngine& engine);
    virtual void UpdateChildren(GameEngine& engine);
    // Pushes the transform Update draws this node with (PopTransform undoes it).
    void PushOwnTransform(Engine& renderer) const;
    virtual void EndUpdate(GameEngine& engine);
    virtual bool IsVisible() const { return visible_; }
    // Hiding drops the node's own alpha.
    virtual void SetVisible(bool visible);
    Common::Point3D Position() const override { return position_; }
    void SetPosition(const Common::Point3D& position) override;
    // Size times scale when a scale is set.
    virtual Common::Point3D Size() const;
    // No size means (0, 0, 0).
    virtual void SetSize(const std::optional<Common::Point3D>& size);
    // (0, 0, 0) when none is set.
    virtual Common::Point3D Rotation() const;
    virtual void SetRotation(const std::optional<Common::Point3D>& rotation) { rotation_ = rotation; }
    virtual std::optional<Common::Point3D> Scale() const { return scale_; }
    virtual void SetScale(const std::optional<Common::Point3D>& scale) { scale_ = scale; }
    virtual std::vector<std::shared_ptr<Node>>& Children() { return children_; }
    // Throws Common::IllegalArgument for an index outside the list.
    virtual std::shared_ptr<Node> Child(int index) const;
    // The first child of exactly that name, else null.
    virtual std::shared_ptr<Node> FindChild(const std::string& name) const;
    virtual int ChildCount() const { return static_cast<int>(children_.size()); }
    // Disposes that same child and takes its first occurrence out of the
    // list; its parent link is cleared when it points here. Throws
    // Common::Error "Node.RemoveChild <name>: node is null" and "Node <child>
    // can't be removed; is no child of <name>" (nothing is disposed then).
    virtual void RemoveChild(const std::shared_ptr<Node>& child, GameEngine& engine);
    // DisposeNode of every child, then empties the list. A child that fails
    // is logged and the others are still disposed.
    virtual void DisposeChildren(GameEngine& engine);
    // Empties the list without disposing; the former children keep their
    // parent link.
    virtual void ClearChildren() { children_.clear(); }
    // Position plus the parents' absolute position; rotations and scales of
    // the parents are not applied.
    virtual Common::Point3D AbsolutePosition() const;
    virtual Node* Parent() const { return parent_; }
    // The own alpha, else 255 when visible and 0 when hidden.
    virtual int Alpha() const;
    // 255 or more: visible without own alpha; 0 or less: hidden.
    virtual void SetAlpha(int alpha);
    virtual void SetIntegerPosition(bool value) { integerPosition_ = value; }
    // Throws Common::Error for factors out of range.
    virtual void SetBlendFunction(int sourceF, int destF);

    bool IsDisposed() const { return disposed_; }
    std::optional<int> OwnAlpha() const { return alpha_; }
    bool HasIntegerPosition() const { return integerPosition_; }

protected:
    Node(const std::string& name, const Common::Point3D& position, const std::optional<Common::Point3D>& size);

private:
    std::string name_;
    std::vector<std::shared_ptr<Node>> children_;
    Node* parent_ = nullptr;
    bool visible_ = true;
    Common::Point3D position_;
    std::optional<Common::Point3D> rotation_;
    std::optional<Common::Point3D> scale_;
    Common::Point3D size_;
    bool integerPosition_ = false;
    std::optional<int> alpha_;
    Common::Event<> moved_;
    std::shared_ptr<BlendFunction> blendFunction_;
    bool disposed_ = false;
};

// A plain list of nodes.
class DummyNodes {
public:
    DummyNodes() = default;
    virtual ~DummyNodes() = default;

    virtual void Add(const std::shared_ptr<Node>& node) { nodes_.push_back(node); }
    // The first occurrence of that same node.
    virtual void Remove(const std::shared_ptr<Node>& node);
    virtual std::vector<std::shared_ptr<Node>>& Nodes() { return nodes_; }

private:
    std::vector<std::shared_ptr<Node>> nodes_;
};

}  // namespace GameEngine2D
