#include "visualiser/ViewData.h"

#include <algorithm>

#include "Common/Error.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/Szene.h"

namespace Vistrel {

using Common::Point3D;

namespace {

constexpr const char* PlaneFile = "daten//modelle//plane2d.obj";

GameEngine2D::Scene& ApplicationScene() {
    Szene* szene = Data::Get().GetSzene();
    if (!szene) throw Common::Error("no application scene");
    return *szene;
}

}  // namespace

ViewData::ViewData(const std::string& name, const Point3D& position, bool raw)
    : EmptyNode(name, position, Point3D(0.0f, 0.0f, 0.0f)), values_(BarCount, 0.0f) {
    GameEngine2D::Scene& scene = ApplicationScene();
    renderer_ = scene.GameEngine()->Video();

    const auto planes = scene.NodeFactory()->CreateStaticMeshsNode(PlaneFile, Point3D(0.0f, 0.0f, 0.0f));
    if (planes.empty()) throw Common::Error(std::string("no mesh in ") + PlaneFile);
    plane_ = planes.front();
    plane_->SetScale(Point3D(Width, Height, 1.0f));

    program_ = renderer_->GetShaders()->GetProgramObject(ApplicationShaders::DataViewShader)->Clone();
    program_->SetUniformCallback([this] { OnUniforms(); });
    plane_->SetShader(program_);
    zValuesLocation_ = program_->GetUniformLocation("zValues");
    limitSpecsLocation_ = program_->GetUniformLocation("limitSpecs");

    AddChild(plane_, true);
    SetSize(plane_->Size());
    raw_ = raw;
}

ViewData::~ViewData() {
    // The plane may outlive the view; its program must not call back here.
    if (program_) program_->SetUniformCallback(nullptr);
}

void ViewData::Draw(GameEngine2D::GameEngine&) {
    Data* data = Data::Current();
    if (!data) return;
    const float* source = nullptr;
    std::size_t count = 0;
    if (raw_) {
        if (DataProcessor* processor = data->GetDataProcessor()) {
            const std::vector<float>& spectrum = processor->GetSpectrum();
            source = spectrum.data();
            count = spectrum.size();
        }
    } else {
        const DataMemory::Bands& memory = data->GetDataMemory().GetMemory();
        source = memory.data();
        count = memory.size();
    }
    // A shorter spectrum (25 or 35 bands) leaves the last complete one shown.
    if (source && count >= static_cast<std::size_t>(BarCount)) {
        std::copy_n(source, BarCount, values_.begin());
        hasValues_ = true;
    }
}

void ViewData::OnUniforms() {
    Data* data = Data::Current();
    renderer_->SetUniform1fv(zValuesLocation_, values_);
    float limit = 1.0f;
    if (data) limit = raw_ ? data->GetDataMemory().GetCurveScale() : data->GetDataMemory().GetCurveNormalise();
    renderer_->SetUniform1f(limitSpecsLocation_, limit);
}

}  // namespace Vistrel
