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

// A 150 x 40 strip of 46 bars through "DataViewShader": the spectrum of the
// last analysed block (raw) or the peak-held bands. It looks at the
// application context every frame it is drawn; nobody tells it of new values.
class ViewData : public GameEngine2D::EmptyNode {
public:
    static constexpr int BarCount = DataMemory::BandCount;
    static constexpr float Width = 150.0f;
    static constexpr float Height = 40.0f;

    // Builds on the application scene of the context (Data::Get), whose
    // node factory, mesh "daten//modelle//plane2d.obj" and program
    // "DataViewShader" it uses; their loaders' errors pass through.
    ViewData(const std::string& name, const Common::Point3D& position, bool raw);
    ~ViewData() override;

    // Takes the first 46 values of the source when it holds that many; else
    // keeps showing the last complete ones (none before the first).
    void Draw(GameEngine2D::GameEngine& engine) override;

    bool IsRaw() const { return raw_; }
    // The values the next draw hands to the shader; false before the first
    // complete source.
    bool HasValues() const { return hasValues_; }
    const std::vector<float>& Values() const { return values_; }
    std::shared_ptr<GameEngine2D::StaticMeshNode> Plane() const { return plane_; }
    std::shared_ptr<GameEngine2D::ProgramObject> Program() const { return program_; }

private:
    void OnUniforms();

    GameEngine2D::Engine* renderer_ = nullptr;
    std::shared_ptr<GameEngine2D::ProgramObject> program_;
    int zValuesLocation_ = -1;
    int limitSpecsLocation_ = -1;
    // A copy of 46 values, sized once: the analysis changes its own arrays
    // in place and may shrink them.
    std::vector<float> values_;
    bool hasValues_ = false;
    std::shared_ptr<GameEngine2D::StaticMeshNode> plane_;
    bool raw_ = false;
};

}  // namespace Vistrel
