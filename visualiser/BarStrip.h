#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "visualiser/Data/DataMemory.h"

namespace GameEngine2D {
class Engine;
class ProgramObject;
class StaticMeshNode;
}  // namespace GameEngine2D

namespace Vistrel {

// A 150 x 40 strip of 46 bars drawn through "DataViewShader": the part the
// band views and the modifier monitor share. Each draw of the plane hands
// the shader the bars and the level above which they are tinted.
class BarStrip : public GameEngine2D::EmptyNode {
public:
    static constexpr int BarCount = DataMemory::BandCount;
    static constexpr float Width = 150.0f;
    static constexpr float Height = 40.0f;

    ~BarStrip() override;

    std::shared_ptr<GameEngine2D::StaticMeshNode> Plane() const { return plane_; }
    std::shared_ptr<GameEngine2D::ProgramObject> Program() const { return program_; }

protected:
    // Builds on the application scene of the context (Data::Get), whose
    // node factory, mesh "daten//modelle//plane2d.obj" and program
    // "DataViewShader" it uses; their loaders' errors pass through.
    BarStrip(const std::string& name, const Common::Point3D& position);

    virtual const std::vector<float>& Bars() const = 0;
    virtual float TintLimit() const = 0;

private:
    void OnUniforms();

    GameEngine2D::Engine* renderer_ = nullptr;
    std::shared_ptr<GameEngine2D::ProgramObject> program_;
    int zValuesLocation_ = -1;
    int limitSpecsLocation_ = -1;
    std::shared_ptr<GameEngine2D::StaticMeshNode> plane_;
};

}  // namespace Vistrel
