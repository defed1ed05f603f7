/*
 * Builds a bone tree under one root and fills in each bone's matrix. AddBone links a new bone into
 * its parent's bones and children and into the root's flat list. UpdateMatrices walks depth first,
 * pushing each bone's transform, storing the model-view matrix, recursing and popping.
 */
#include "GameEngine2D/Scene/BoneNode.h"

#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

namespace {

// Used in the initializer list so the log comes before the Node base is built; the name is passed
// on unchanged.
const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

}  // namespace

BoneNode::BoneNode(const std::string& name, const Common::Point3D& position, BoneNode* root)
    : Node(Logged(name), position, Common::Point3D(0, 0, 0)), root_(root ? root : this) {}

std::shared_ptr<BoneNode> BoneNode::AddBone(const std::string& name, const Common::Point3D& position) {
    auto bone = std::make_shared<BoneNode>(name, position, root_);
    bones_.push_back(bone);
    AddChild(bone, true);
    // Numbering runs in order of addition across the whole skeleton.
    root_->allBones_.push_back(bone.get());
    return bone;
}

void BoneNode::UpdateMatrices(GameEngine& engine) {
    Engine* renderer = engine.Video();
    for (const auto& bone : bones_) {
        renderer->PushTransform(bone->Position(), bone->Rotation(), bone->Scale());
        bone->matrix_ = renderer->GetModelViewMatrix();
        // Recursing before the pop gives children a matrix that includes this bone's transform.
        bone->UpdateMatrices(engine);
        renderer->PopTransform();
    }
}

}  // namespace GameEngine2D
