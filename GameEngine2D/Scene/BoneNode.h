#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameEngine2D/Scene/Node.h"
#include "GameEngine2D/Video/Data/_common.h"

namespace GameEngine2D {

// One bone of a processor-skinned skeleton; draws nothing. Its matrix is
// its transform relative to the skeleton's root, set by UpdateMatrices.
class BoneNode : public Node {
public:
    // Logs "new Node: " + name. A null root makes this node the root.
    BoneNode(const std::string& name, const Common::Point3D& position, BoneNode* root);

    void Dispose(GameEngine&) override { bones_.clear(); }
    void Draw(GameEngine&) override {}

    // A child bone, appended to this node's bones and children and to the
    // root's list of all bones (its index there is its bone number).
    virtual std::shared_ptr<BoneNode> AddBone(const std::string& name, const Common::Point3D& position);
    // Every bone below this one gets the model-view matrix of its transform
    // chain from the current one.
    virtual void UpdateMatrices(GameEngine& engine);
    virtual void GetMatrix(Matrix& out) const { out = matrix_; }

    BoneNode* Root() const { return root_; }
    const std::vector<std::shared_ptr<BoneNode>>& Bones() const { return bones_; }
    // Filled on the root only.
    const std::vector<BoneNode*>& AllBones() const { return allBones_; }

protected:
    std::vector<BoneNode*> allBones_;

private:
    Matrix matrix_;
    BoneNode* root_;
    std::vector<std::shared_ptr<BoneNode>> bones_;
};

}  // namespace GameEngine2D
