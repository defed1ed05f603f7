// Node logic against a recording renderer, without a display: the engine
// object is built around the renderer and opens no window.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/Rect.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Scene/LightNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Material.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

// Formats with one decimal, e.g. 10 becomes "10.0".
std::string Num(float v) { return Common::Helper::FloatToString(v, 1); }

// The overrides only note the call and never call Engine, so nothing is drawn and no display is
// needed.
class Recorder : public Engine {
public:
    Recorder() : Engine(VideoSettings(Point2D(64, 48), 32, false, false, 4096), nullptr, NoWindow{}) {}

    void PushTransform(const std::optional<Point3D>& p, const std::optional<Point3D>&,
                       const std::optional<Point3D>&) override {
        // Only the position's x and y are noted, or "-" when it is absent; rotation and scale are
        // ignored.
        calls.push_back("push " + (p ? Num(p->X()) + "," + Num(p->Y()) : std::string("-")));
    }
    void PopTransform() override { calls.push_back("pop"); }
    void PushAlpha(int a) override { calls.push_back("alpha " + std::to_string(a)); }
    void PopAlpha() override { calls.push_back("popAlpha"); }
    void DrawQuad(Point2D size, Color c) override {
        // The quad note keeps only the size and the red channel.
        calls.push_back("quad " + Num(size.x) + "x" + Num(size.y) + " " + std::to_string(c.r));
    }
    void SetLight(int index, const LightColors& colors, float x, float y, float z, float w, float constant,
                  float linear, float quadratic) override {
        // Notes the index, the diffuse red, the position with w, and the constant, linear and
        // quadratic attenuation.
        calls.push_back("light " + std::to_string(index) + " d" + std::to_string(colors.diffuse.r) + " at " + Num(x) +
                        "," + Num(y) + "," + Num(z) + "," + Num(w) + " att " + Num(constant) + "," + Num(linear) +
                        "," + Num(quadratic));
    }
    void SetLightEnabled(int index, bool on) override {
        calls.push_back("enable " + std::to_string(index) + (on ? " on" : " off"));
    }
    void SetSpotLight(int index, const Point3D& d, float cutoff, float exponent) override {
        // Only the z part of the spot direction is noted, then the cutoff and exponent.
        calls.push_back("spot " + std::to_string(index) + " " + Num(d.Z()) + " " + Num(cutoff) + " " + Num(exponent));
    }
    void SetCullFace(bool on) override { calls.push_back(std::string("cull ") + (on ? "on" : "off")); }
    void BindMaterial(const std::shared_ptr<Material>&) override { calls.push_back("bind"); }
    void UnbindMaterial(const std::shared_ptr<Material>&) override { calls.push_back("unbind"); }
    void DrawVbo(const VboIDs& vbos, BasicShapeType mode) override {
        // Notes the vertexVbo field and the mode as its number.
        calls.push_back("vbo " + std::to_string(vbos.vertexVbo) + " " + std::to_string(static_cast<int>(mode)));
    }

    std::vector<std::string> calls;
};

class LogicEngine : public GameEngine {
public:
    LogicEngine() : GameEngine(std::make_unique<Recorder>()) {}
    // The cast holds because the video engine is the Recorder passed to GameEngine in the
    // constructor.
    Recorder& Rec() { return *static_cast<Recorder*>(Video()); }
};

}  // namespace

TEST(NodeLogicTest, ColorNodeDrawsItsSizeInsideItsTransform) {
    LogicEngine engine;
    ColorNode node("c", Common::Rect(Point3D(10, 20, 0), Point3D(100, 50, 0)), Color(200, 0, 0, 255));
    node.SetAlpha(128);
    // Update wraps the draw in the transform and an alpha push for 128.
    node.Update(engine);
    EXPECT_EQ(engine.Rec().calls,
              (std::vector<std::string>{"push 10.0,20.0", "alpha 128", "quad 100.0x50.0 200", "popAlpha", "pop"}));
    // The size already holds the scale.
    engine.Rec().calls.clear();
    node.SetAlpha(255);
    node.SetScale(Point3D(2, 3, 1));
    node.Update(engine);
    // At alpha 255 no alpha entry is pushed, so the quad is the second entry. The scale is already
    // in the size: 100x50 times (2,3) gives 200x150.
    EXPECT_EQ(engine.Rec().calls[1], "quad 200.0x150.0 200");
    engine.Close();
}

TEST(NodeLogicTest, LightNodeSetsItsLightEveryDraw) {
    LogicEngine engine;
    LightNode light("l", Point3D(0, 0, 0), 2);
    // Draw alone adds no transform. The defaults give diffuse red 255, position (0,0,1,0) and
    // attenuation 1,0,0, and no spot entry.
    light.Draw(engine);
    EXPECT_EQ(engine.Rec().calls,
              (std::vector<std::string>{"light 2 d255 at 0.0,0.0,1.0,0.0 att 1.0,0.0,0.0", "enable 2 on"}));
    engine.Rec().calls.clear();
    auto colors = std::make_shared<LightColors>();
    colors->diffuse = Color(10, 10, 10, 255);
    light.SetLightColors(colors);
    light.SetLightPosition(1, 2, 3, 1);
    light.SetConstantAttenuation(0.5f);
    light.SetLinearAttenuation(1.5f);
    light.SetQuadraticAttenuation(2.0f);
    light.SetSpotDirection(Point3D(0, 0, -1));
    light.SetSpotCutoff(30.0f);
    light.SetSpotExponent(4.0f);
    // After the spot settings a spot entry follows the enable, with direction z -1, cutoff 30 and
    // exponent 4.
    light.Draw(engine);
    EXPECT_EQ(engine.Rec().calls,
              (std::vector<std::string>{"light 2 d10 at 1.0,2.0,3.0,1.0 att 0.5,1.5,2.0", "enable 2 on",
                                        "spot 2 -1.0 30.0 4.0"}));
    engine.Close();
}

TEST(NodeLogicTest, StaticMeshCullingShaderlessAndWireframe) {
    LogicEngine engine;
    // The second VboIDs value is the vertex buffer, noted as 7 in "vbo 7 5".
    auto mesh = std::make_shared<MeshData>("m", VboIDs(3, 7, 0, 0, 0), std::make_shared<Material>(std::string("white")),
                                           Point3D(1, 1, 0), nullptr);
    StaticMeshNode node("mesh", Point3D(0, 0, 0), mesh);
    node.SetTwoSided(true);
    node.Draw(engine);
    // The material is bound and unbound around the buffer draw, all inside the cull off and on
    // pair.
    EXPECT_EQ(engine.Rec().calls, (std::vector<std::string>{"cull off", "bind", "vbo 7 5", "unbind", "cull on"}));
    engine.Rec().calls.clear();
    node.SetTwoSided(false);
    node.SetWireframe(true);
    node.Draw(engine);
    EXPECT_EQ(engine.Rec().calls, (std::vector<std::string>{"bind", "vbo 7 3", "unbind"}));
    // A null mesh is refused.
    EXPECT_THROW(StaticMeshNode("none", Point3D(0, 0, 0), nullptr), Common::IllegalArgument);
    engine.Close();
}
