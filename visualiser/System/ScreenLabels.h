#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameEngine2D/Scene/EmptyNode.h"
#include "visualiser/Data/LabelBase.h"

namespace GameEngine2D {
class PictureNode;
class Scene;
class TextNode;
}  // namespace GameEngine2D

namespace Vistrel {

class DataLabels;

// The timed labels of a record session on screen, played on the song clock:
// label i of kind text or picture owns the child "label_" + i, a style label
// switches the current style while its window lasts.
class ScreenLabels : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* NodeName = "screenLabels";

    // Nodes are made with scene's node factory and disposed with its engine.
    explicit ScreenLabels(GameEngine2D::Scene& scene);

    // Disposes every child and forgets the label nodes; the labels stay.
    virtual void Clear();
    // Moves each label's node to the label's position.
    virtual void UpdatePositions();
    virtual void ShowLabel(const LabelPtr& label, int n);
    // Rebuilds the nodes for these labels; n is not used.
    virtual void SetLabels(const std::vector<LabelPtr>& labels, int n);
    // The child "label_" + i, or null.
    virtual std::shared_ptr<GameEngine2D::Node> FindLabelNode(int i) const;
    virtual void SetDataLabels(const DataLabels& labels);
    // Shows, fades and hides the nodes and switches styles for t seconds
    // after the song's start.
    virtual void UpdateLabels(float t);

    const std::vector<LabelPtr>& GetLabels() const { return labels_; }
    const std::vector<std::shared_ptr<GameEngine2D::TextNode>>& GetTextNodes() const { return textNodes_; }
    const std::vector<std::shared_ptr<GameEngine2D::PictureNode>>& GetPictureNodes() const { return pictureNodes_; }

    static std::string LabelNodeName(int i) { return "label_" + std::to_string(i); }

private:
    void BuildNodes();
    void BuildTextNode(int i, const LabelBase& label);
    void BuildPictureNode(int i, const LabelBase& label);
    void UpdateStyle(int i, const LabelBase& label, float t);

    GameEngine2D::Scene* scene_;
    std::vector<std::shared_ptr<GameEngine2D::TextNode>> textNodes_;
    std::vector<std::shared_ptr<GameEngine2D::PictureNode>> pictureNodes_;
    std::vector<LabelPtr> labels_;
    // Style labels whose style is missing: warned about once per build.
    std::set<int> warnedStyles_;
};

}  // namespace Vistrel
