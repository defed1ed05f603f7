/*
 * Builds the bar strip node shared by its subclasses. It takes the application scene from the Data
 * context, loads the plane mesh as its drawn child scaled to Width by Height, and gives the plane
 * a clone of the data-view program. The clone's uniform callback asks the subclass for Bars and
 * TintLimit on each draw, and the destructor unhooks that callback.
 */
#include "visualiser/BarStrip.h"

#include "Common/Error.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "visualiser/Data.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/Szene.h"

namespace Vistrel {

using Common::Point3D;

namespace {

constexpr const char* PlaneFile = "daten//modelle//plane2d.obj";

// Throws when Data holds no scene, so a strip can only be built once the context has its scene;
// Data::Get itself throws if Data was never created.
GameEngine2D::Scene& ApplicationScene() {
    Szene* szene = Data::Get().GetSzene();
    if (!szene) throw Common::Error("no application scene");
    return *szene;
}

}  // namespace

BarStrip::BarStrip(const std::string& name, const Point3D& position)
    : EmptyNode(name, position, Point3D(0.0f, 0.0f, 0.0f)) {
    GameEngine2D::Scene& scene = ApplicationScene();
    renderer_ = scene.GameEngine()->Video();

    const auto planes = scene.NodeFactory()->CreateStaticMeshsNode(PlaneFile, Point3D(0.0f, 0.0f, 0.0f));
    if (planes.empty()) throw Common::Error(std::string("no mesh in ") + PlaneFile);
    // Only the first mesh the file yields is used; an empty result throws instead.
    plane_ = planes.front();
    plane_->SetScale(Point3D(Width, Height, 1.0f));

    program_ = renderer_->GetShaders()->GetProgramObject(ApplicationShaders::DataViewShader)->Clone();
    // The callback captures this, which is why the destructor clears it.
    program_->SetUniformCallback([this] { OnUniforms(); });
    plane_->SetShader(program_);
    zValuesLocation_ = program_->GetUniformLocation("zValues");
    limitSpecsLocation_ = program_->GetUniformLocation("limitSpecs");

    AddChild(plane_, true);
    SetSize(plane_->Size());
}

BarStrip::~BarStrip() {
    // The plane may outlive the strip; its program must not call back here.
    if (program_) program_->SetUniformCallback(nullptr);
}

void BarStrip::OnUniforms() {
    renderer_->SetUniform1fv(zValuesLocation_, Bars());
    renderer_->SetUniform1f(limitSpecsLocation_, TintLimit());
}

}  // namespace Vistrel
