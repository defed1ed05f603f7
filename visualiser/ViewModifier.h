#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "visualiser/Data/DataMemory.h"

namespace GameEngine2D {
class Engine;
class GameEngine;
class ProgramObject;
class StaticMeshNode;
}  // namespace GameEngine2D

namespace Vistrel {

class StyleDataModifierBase;

// The recent history of one audio modifier as 46 bars in a 150 x 40 strip:
// every drawn frame writes the modifier's last value into the next bar, so
// the bars sweep across like an oscilloscope trace.
class ViewModifier : public GameEngine2D::EmptyNode {
public:
    static constexpr int BarCount = DataMemory::BandCount;

    // Builds on the application scene of the context (Data::Get), as
    // ViewData does.
    ViewModifier(const std::string& name, const Common::Point3D& position);
    ~ViewModifier() override;

    // Empties all bars and restarts the sweep at bar 0 with this modifier;
    // null stops the sweep.
    virtual void SetModifier(std::shared_ptr<StyleDataModifierBase> modifier);
    // Samples the modifier into the next bar; nothing without one.
    void Draw(GameEngine2D::GameEngine& engine) override;

    std::shared_ptr<StyleDataModifierBase> GetModifier() const { return modifier_; }
    const std::vector<float>& Ring() const { return ring_; }
    int WritePosition() const { return writePosition_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> Plane() const { return plane_; }
    std::shared_ptr<GameEngine2D::ProgramObject> Program() const { return program_; }

private:
    void OnUniforms();

    GameEngine2D::Engine* renderer_ = nullptr;
    std::shared_ptr<GameEngine2D::ProgramObject> program_;
    int zValuesLocation_ = -1;
    int limitSpecsLocation_ = -1;
    // 46 values, sized once and uploaded as they are.
    std::vector<float> ring_;
    int writePosition_ = 0;
    std::shared_ptr<GameEngine2D::StaticMeshNode> plane_;
    std::shared_ptr<StyleDataModifierBase> modifier_;
};

}  // namespace Vistrel
