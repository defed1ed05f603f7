// Drawing nodes, the node factory's kinds, the skeleton text reader and the
// mesh nodes, drawn for real into the engine object's window under Xvfb.

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/Rect.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/BoneNode.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Scene/DynamicMeshNode.h"
#include "GameEngine2D/Scene/LightNode.h"
#include "GameEngine2D/Scene/MovableMeshNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/IVertices.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "../Video/PictureFixtures.h"
#include "SceneTestSupport.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

// Window size in pixels. The 2D view in DrawOnly uses the same size, so node units map one to one
// onto the pixels read back, and kH is passed to every pixel read.
constexpr int kW = 64;
constexpr int kH = 48;

// Draws for real and notes the calls the nodes make.
class NotingRenderer : public Engine {
public:
    NotingRenderer() : Engine(VideoSettings(Point2D(kW, kH), 32, false, false, 4096), nullptr, NoWindow{}) {}

    // Each override notes one short text and then calls the Engine method, so the pixels are still
    // drawn. The tests compare whole vectors of notes, so the wording must match exactly;
    // SceneTest::Num gives the "30.0" form the tests expect.
    void DrawQuad(Point2D size, Color color) override {
        calls.push_back("quad " + SceneTest::Num(size.x) + "x" + SceneTest::Num(size.y));
        Engine::DrawQuad(size, color);
    }
    void DrawTexture(const std::shared_ptr<Texture>& t, Color c, Point2D size, bool flipY) override {
        // " flip" is added only when flipY is set, as in "texture 50.0x50.0 flip".
        calls.push_back("texture " + SceneTest::Num(size.x) + "x" + SceneTest::Num(size.y) + (flipY ? " flip" : ""));
        Engine::DrawTexture(t, c, size, flipY);
    }
    void DrawTextureDefaultSize(const std::shared_ptr<Texture>& t, Color c, bool flipY) override {
        calls.push_back(std::string("texture own size") + (flipY ? " flip" : ""));
        // The count before the base call lets the loop below cut off anything the base method
        // notes through the other overrides. A node drawn at the texture's own size therefore
        // shows as the single entry "texture own size".
        const size_t noted = calls.size();
        Engine::DrawTextureDefaultSize(t, c, flipY);
        calls.resize(noted);  // its own inner calls are not the node's
    }
    void SetCullFace(bool on) override {
        calls.push_back(std::string("cull ") + (on ? "on" : "off"));
        Engine::SetCullFace(on);
    }
    void DrawVbo(const VboIDs& vbos, BasicShapeType mode) override {
        // The mode is noted as its number. In these tests a filled mesh gives "vbo 5", wireframe
        // gives "vbo 3" and BasicShapeType::Lines gives 2.
        calls.push_back("vbo " + std::to_string(static_cast<int>(mode)));
        Engine::DrawVbo(vbos, mode);
    }
    void SetLightEnabled(int index, bool on) override {
        calls.push_back("light " + std::to_string(index) + (on ? " on" : " off"));
        Engine::SetLightEnabled(index, on);
    }
    void BeginShape(BasicShapeType type) override {
        calls.push_back("begin " + std::to_string(static_cast<int>(type)));
        Engine::BeginShape(type);
    }
    void EndShape() override {
        calls.push_back("end");
        Engine::EndShape();
    }
    void DrawFace(const std::vector<Float3>& v, const std::vector<Float3>& t, const std::vector<Float3>& n) override {
        // Only the corner positions are kept, one vector per face. The skinned mesh test reads
        // their x values to see where a bone moved the corners.
        faces.push_back(v);
        Engine::DrawFace(v, t, n);
    }

    // Cleared in SetUp and again by DrawOnly before each draw, so it holds only what the last node
    // drew.
    std::vector<std::string> calls;
    std::vector<std::vector<Float3>> faces;
};

// A list of two points drawn as lines, counting its releases.
class TwoPoints : public IVertices {
public:
    // Counting releases lets the test check that disposing the node releases its list exactly
    // once.
    void Release(Engine&) override { ++released; }
    // Emits only the two vertices. Vertex is not overridden, so just the begin and end that the
    // node wraps around this call appear in the notes.
    void Render(Engine& engine) override {
        engine.Vertex(Point3D(0, 0, 0));
        engine.Vertex(Point3D(3, 4, 0));
    }
    // The SimpleFormNode test expects its node's size to be 3,4,0, the same as this value.
    Point3D GetCenter() const override { return Point3D(3, 4, 0); }
    int released = 0;
};

// Returns the exception text, or an empty string when f returns normally. Comparing the result
// with a message checks both that a throw happened and what it said. Exceptions not derived from
// std::exception are not caught.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class DrawingNodesGl : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one engine and one renderer. engine_ can
    // stay null, for instance without a display. SetUp then stops each test. The cast holds
    // because the engine is built from the NotingRenderer made in the lambda.
    static void SetUpTestSuite() {
        engine_ = SceneTest::SharedEngine([] { return std::make_unique<NotingRenderer>(); });
        if (engine_) renderer_ = static_cast<NotingRenderer*>(engine_->Video());
    }
    void SetUp() override {
        // Checked before the engine, so a missing display is handled by REQUIRE_DISPLAY before the
        // ASSERT_NE can fail.
        REQUIRE_DISPLAY();
        ASSERT_NE(engine_, nullptr);
        // A fresh scene per test, so node numbering such as the light indices starts anew in every
        // test.
        scene = std::make_shared<Scene>("drawing", engine_);
        factory = scene->NodeFactory();
        renderer_->calls.clear();
        renderer_->faces.clear();
        // Culling is switched off and the buffer cleared to opaque black, so nothing left by the
        // previous test shows in the pixels read back.
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        if (scene) scene->Dispose();
    }
    // Coordinates are in node units. The red node at (10,20) of size 30x15 is read at (11,21) and
    // (39,34), both inside, and at (40,21), one past its right edge.
    std::array<int, 3> Pixel(int x, int y) { return GlTest::Rgb(GlTest::PixelAt(x, y, kH)); }
    // A frame in the 2D view with only that node.
    void DrawOnly(const std::shared_ptr<Node>& node) {
        // The frame is cleared to black, then the view looks from z 100 at the origin with y up,
        // spanning kW by kH.
        renderer_->SetClearColor(Color(0, 0, 0, 255));
        renderer_->InitFrame();
        renderer_->Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(kW, kH));
        glDisable(GL_CULL_FACE);
        // Notes are cleared after the frame and view are set, so only the calls made by the node's
        // Update remain.
        renderer_->calls.clear();
        node->Update(*engine_);
    }
    std::string WriteFile(const std::string& name, const std::vector<std::string>& lines) {
        // white.mtl is rewritten on every call because the OBJ files written here all name it with
        // "mtllib white.mtl". Writing a name again replaces the earlier file.
        Common::File::WriteLines(dir.File("white.mtl"), {"newmtl white", "Kd 1 1 1", "Ka 1 1 1", "d 1"});
        Common::File::WriteLines(dir.File(name), lines);
        return dir.File(name);
    }

    // Static, so the engine outlives each test; renderer_ points into it and owns nothing.
    static inline SceneTest::TestGameEngine* engine_ = nullptr;
    static inline NotingRenderer* renderer_ = nullptr;
    std::shared_ptr<Scene> scene;
    NodeFactory* factory = nullptr;
    // A temporary folder per test that holds the OBJ, material, skeleton, joint and picture files.
    TestSupport::TempDir dir;
};

// Two triangles: "body" with corners at x 2..10 and "arm" further right.
std::vector<std::string> TwoGroupObj() {
    // Vertex numbers run across both groups, so arm's face uses 4, 5 and 6.
    return {"mtllib white.mtl", "usemtl white", "o body", "v 2 2 0", "v 10 2 0", "v 2 10 0", "f 1 2 3", "o arm", "v 40 2 0", "v 44 2 0", "v 40 6 0",
            "f 4 5 6"};
}

}  // namespace

TEST_F(DrawingNodesGl, ColorNodeFillsItsAreaAndFollowsItsPosition) {
    // The rect's first point becomes the position and its second point the size. The filled area
    // is x 10 to 39 and y 20 to 34.
    auto node = factory->CreateColorNode("red", Common::Rect(Point3D(10, 20, 0), Point3D(30, 15, 0)),
                                         Color(255, 0, 0, 255));
    EXPECT_EQ(SceneTest::Pt(node->Position()), "10.0,20.0,0.0");
    DrawOnly(node);
    EXPECT_EQ(renderer_->calls, std::vector<std::string>{"quad 30.0x15.0"});
    EXPECT_EQ(Pixel(11, 21), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(39, 34), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(9, 21), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(40, 21), (std::array<int, 3>{0, 0, 0}));
    // Drawn a second time to show the node draws the same way again.
    DrawOnly(node);
    EXPECT_EQ(Pixel(11, 21), (std::array<int, 3>{255, 0, 0})) << "again";
    node->SetPosition(Point3D(0, 0, 0));
    node->SetColor(Color(0, 255, 0, 255));
    // Now at the origin and green: x 0 to 29 and y 0 to 14 are filled, (31,14) is outside and the
    // old spot (11,21) is black again.
    DrawOnly(node);
    EXPECT_EQ(Pixel(1, 1), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Pixel(29, 14), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Pixel(31, 14), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(11, 21), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(DrawingNodesGl, PictureNodeReportsItsTextureSizeUnlessToldOtherwise) {
    Factory* videoFactory = engine_->Video()->GetFactory();
    // With an empty name the node takes the texture's name.
    auto node = factory->CreatePictureNode(videoFactory->CreateTexture("pic256", Point2D(256, 128)),
                                           Point3D(0, 0, 0), "");
    EXPECT_EQ(node->Name(), "pic256");
    EXPECT_EQ(SceneTest::Pt(node->Size()), "256.0,128.0,0.0");
    // The size follows the scale: 256x128 times 2 gives 512x256. SetScale(std::nullopt) removes
    // the scale again.
    node->SetScale(Point3D(2, 2, 1));
    EXPECT_EQ(SceneTest::Pt(node->Size()), "512.0,256.0,0.0");
    node->SetScale(std::nullopt);
    auto small = videoFactory->CreateTexture("pic64", Point2D(64, 64));
    auto former = node->Texture();
    node->SetTexture(small);
    EXPECT_EQ(SceneTest::Pt(node->Size()), "64.0,64.0,0.0");
    // The replaced texture is deleted by the test itself after SetTexture.
    videoFactory->DeleteTexture(former);

    // Without SetUseSize the node draws at the texture's own size. After SetUseSize, SetSize and
    // SetFlipY it draws at 50x50, flipped.
    DrawOnly(node);
    EXPECT_EQ(renderer_->calls, std::vector<std::string>{"texture own size"});
    node->SetUseSize(true);
    node->SetSize(Point3D(50, 50, 0));
    node->SetFlipY(true);
    EXPECT_EQ(SceneTest::Pt(node->Size()), "50.0,50.0,0.0");
    DrawOnly(node);
    EXPECT_EQ(renderer_->calls, std::vector<std::string>{"texture 50.0x50.0 flip"});

    auto named = factory->CreatePictureNode(videoFactory->CreateTexture("pic8", Point2D(8, 8)), Point3D(0, 0, 0),
                                            "given");
    EXPECT_EQ(named->Name(), "given");
    // A null texture is refused with the same message through the factory and through the
    // constructor.
    EXPECT_EQ(Message([&] { factory->CreatePictureNode(nullptr, Point3D(0, 0, 0), "x"); }), "texture is null");
    EXPECT_EQ(Message([] { PictureNode("p", nullptr, Point3D(0, 0, 0)); }), "texture is null");
    named->DisposeNode(*engine_);
    node->DisposeNode(*engine_);
}

TEST_F(DrawingNodesGl, EmptyPictureNodeHasTheAskedSize) {
    auto node = factory->CreateEmptyPictureNode("blank", Point3D(0, 0, 0), Point2D(32, 16));
    EXPECT_EQ(node->Name(), "blank");
    EXPECT_EQ(SceneTest::Pt(node->Size()), "32.0,16.0,0.0");
    node->DisposeNode(*engine_);
}

TEST_F(DrawingNodesGl, SimpleFormNodeDrawsItsListAsOneShape) {
    auto list = std::make_shared<TwoPoints>();
    // The size 3,4 matches TwoPoints::GetCenter. The whole list is drawn inside one begin and end
    // pair of type 2.
    auto node = factory->CreateSimpleFormNode("form", Point3D(0, 0, 0), BasicShapeType::Lines, list);
    EXPECT_EQ(SceneTest::Pt(node->Size()), "3.0,4.0,0.0");
    DrawOnly(node);
    EXPECT_EQ(renderer_->calls, (std::vector<std::string>{"begin 2", "end"}));
    node->DisposeNode(*engine_);
    EXPECT_EQ(list->released, 1);
    // A null list is refused with a message that names the node.
    EXPECT_EQ(Message([&] { factory->CreateSimpleFormNode("leer", Point3D(0, 0, 0), BasicShapeType::Lines, nullptr); }),
              "SimpleFormNode (leer) vertices is null");
}

TEST_F(DrawingNodesGl, LightsAreNumberedPerSceneAndCheckedAgainstTheDriver) {
    std::vector<std::shared_ptr<LightNode>> lights;
    // Three lights in the new scene get indices 1, 2 and 3.
    for (int i = 0; i < 3; ++i) lights.push_back(factory->CreateLightNode("light" + std::to_string(i), Point3D(0, 0, 0)));
    EXPECT_EQ(lights[0]->LightIndex(), 1);
    EXPECT_EQ(lights[2]->LightIndex(), 3);
    ASSERT_NE(lights[2]->LightColors(), nullptr);  // usable without colours of its own
    // Light 3 is drawn without its own colours. Reading GL_LIGHT3 back then shows a diffuse red of
    // 1.0.
    DrawOnly(lights[2]);
    EXPECT_EQ(renderer_->calls, std::vector<std::string>{"light 3 on"});
    GLfloat diffuse[4] = {0, 0, 0, 0};
    glGetLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
    EXPECT_EQ(diffuse[0], 1.0f);
    // Switched off again so the light does not stay on in the shared context for later tests.
    renderer_->SetLightEnabled(3, false);

    GLint max = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &max);
    // Built directly with the index GL_MAX_LIGHTS, one past the last light the driver offers, so
    // Draw must throw.
    LightNode beyond("beyond", Point3D(0, 0, 0), max);
    EXPECT_NE(Message([&] { beyond.Draw(*engine_); }), "");
}

TEST_F(DrawingNodesGl, StaticMeshNodesAreNamedInFileOrderAndDrawTheirBuffers) {
    // Three groups a, b and c with triangles of legs 1, 2 and 3.
    const std::string obj = WriteFile("three.obj", {"mtllib white.mtl", "usemtl white", "o a", "v 0 0 0", "v 1 0 0", "v 0 1 0", "f 1 2 3", "o b",
                                                    "v 0 0 0", "v 2 0 0", "v 0 2 0", "f 4 5 6", "o c", "v 0 0 0",
                                                    "v 3 0 0", "v 0 3 0", "f 7 8 9"});
    auto nodes = factory->CreateStaticMeshsNode(obj, Point3D(0, 0, 0));
    ASSERT_EQ(nodes.size(), 3u);
    // Nodes are named after the path plus their 1-based place in the file.
    EXPECT_EQ(nodes[0]->Name(), obj + "1");
    EXPECT_EQ(nodes[2]->Name(), obj + "3");
    EXPECT_EQ(SceneTest::Pt(nodes[1]->Size()), "2.0,2.0,0.0");
    // A two-sided mesh turns culling off around its draw and back on after it. Wireframe changes
    // the draw mode from 5 to 3.
    nodes[0]->SetTwoSided(true);
    DrawOnly(nodes[0]);
    EXPECT_EQ(renderer_->calls, (std::vector<std::string>{"cull off", "vbo 5", "cull on"}));
    renderer_->calls.clear();
    nodes[0]->SetTwoSided(false);
    nodes[0]->SetWireframe(true);
    DrawOnly(nodes[0]);
    EXPECT_EQ(renderer_->calls, std::vector<std::string>{"vbo 3"});
}

TEST_F(DrawingNodesGl, SkeletonFileAssignsCornersStrictlyInsideItsBoxes) {
    const std::string obj = WriteFile("body.obj", TwoGroupObj());
    // Box 1-2 holds body's corners (2,2) and (10,2) but (2,10) lies on its
    // face; box 3-4 has no depth; arm's first bone must get number 0.
    const std::string skin = WriteFile("body.txt", {"v 0 0 -1", "v 11 10 1", "v 0 0 0", "v 20 20 0", "v 30 0 -1",
                                                    "v 50 50 1", "o body_hip", "f 1 2", "o body_leg", "f 3 4",
                                                    "o arm_upper", "f 5 6", "x ignored", "#"});
    // One node per object group, in file order.
    auto nodes = factory->CreateDynamicMeshNodes(obj, Point3D(0, 0, 0), skin);
    ASSERT_EQ(nodes.size(), 2u);
    ASSERT_EQ(nodes[0]->Name(), "body");
    ASSERT_EQ(nodes[0]->AllBones().size(), 2u);
    EXPECT_EQ(nodes[0]->AllBones()[0]->Name(), "body_hip");
    const auto& bodyCorners = nodes[0]->Mesh()->GetObject().faces.at(0).indices;
    EXPECT_EQ(bodyCorners[0].unused, 0);
    EXPECT_EQ(bodyCorners[1].unused, 0);
    // 0xFFFF marks a corner that no bone took, since (2,10) is not strictly inside box 1-2.
    EXPECT_EQ(bodyCorners[2].unused, 0xFFFF);
    const auto& armCorners = nodes[1]->Mesh()->GetObject().faces.at(0).indices;
    ASSERT_EQ(nodes[1]->AllBones().size(), 1u);
    // All three arm corners, (40,2), (44,2) and (40,6), lie strictly inside box 5-6, which spans x
    // 30 to 50, y 0 to 50 and z -1 to 1.
    for (const Index& corner : armCorners) EXPECT_EQ(corner.unused, 0);

    // An empty skeleton path gives meshes without bones.
    auto plain = factory->CreateDynamicMeshNodes(obj, Point3D(0, 0, 0), "");
    EXPECT_TRUE(plain[0]->AllBones().empty());
}

TEST_F(DrawingNodesGl, SkeletonFileRefusals) {
    const std::string obj = WriteFile("body.obj", TwoGroupObj());
    struct Case {
        std::vector<std::string> lines;
        std::string warning;
    };
    // Bad names: an empty part before the underscore, and no underscore at all. The other cases
    // have an f line with no o before it, a corner number 2 with only one v line, the number 0,
    // and a non-number.
    const std::vector<Case> cases = {
        {{"o _hip"}, "objekt-Name Zeile (o _hip) enthält ungültigen Skinning-Objektnamen"},
        {{"o bodyhip"}, "objekt-Name Zeile (o bodyhip) enthält ungültigen Skinning-Objektnamen"},
        {{"v 0 0 0", "v 1 1 1", "f 1 2"}, ""},
        {{"v 0 0 0", "o body_hip", "f 1 2"}, ""},
        {{"v 0 0 0", "o body_hip", "f 0 1"}, ""},
        {{"v 0 0 0", "o body_hip", "f 1 x"}, ""},
    };
    for (const Case& k : cases) {
        // bad.txt is rewritten for each case, and every case fails with the same message, which
        // ends in the file's path.
        const std::string skin = WriteFile("bad.txt", k.lines);
        TestSupport::LogCapture capture;
        EXPECT_EQ(Message([&] { factory->CreateDynamicMeshNodes(obj, Point3D(0, 0, 0), skin); }),
                  "Fehler beim Erstellen der Skinningdaten " + skin)
            << k.lines.back();
        if (!k.warning.empty()) {
            EXPECT_GE(GlTest::LineIndex(capture.Printed(), k.warning), 0);
        }
    }
}

TEST_F(DrawingNodesGl, SkinnedMeshFollowsItsMovedBone) {
    const std::string obj = WriteFile("body.obj", TwoGroupObj());
    // Box (0,0,-1) to (11,11,1) holds all three body corners strictly, including (2,10), which lay
    // on the face of the earlier box.
    const std::string skin = WriteFile("body.txt", {"v 0 0 -1", "v 11 11 1", "o body_hip", "f 1 2"});
    auto body = factory->CreateDynamicMeshNodes(obj, Point3D(0, 0, 0), skin).at(0);
    // The arm comes from a second load of the same file, without a skeleton.
    auto arm = factory->CreateDynamicMeshNodes(obj, Point3D(0, 0, 0), "").at(1);

    // Unassigned corners are drawn where they are.
    DrawOnly(arm);
    ASSERT_EQ(renderer_->faces.size(), 1u);
    EXPECT_EQ(renderer_->faces[0][1].x, 44.0f);

    DrawOnly(body);
    EXPECT_NE(Pixel(4, 4), (std::array<int, 3>{0, 0, 0}));
    renderer_->faces.clear();
    // With no rotation the bone's position is added to its corners: x 2 becomes 22 and x 10
    // becomes 30, so the lit area leaves (4,4) and covers (24,4).
    body->AllBones()[0]->SetPosition(Point3D(20, 0, 0));
    DrawOnly(body);
    ASSERT_EQ(renderer_->faces.size(), 1u);
    EXPECT_EQ(renderer_->faces[0][0].x, 22.0f);
    EXPECT_EQ(renderer_->faces[0][1].x, 30.0f);
    EXPECT_EQ(Pixel(4, 4), (std::array<int, 3>{0, 0, 0}));
    EXPECT_NE(Pixel(24, 4), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(DrawingNodesGl, MovableMeshHandsItsJointMatricesToTheSkinningProgram) {
    // The joint file is written beside the OBJ with the same base name before the nodes are made.
    // The test then expects two joints: joint 0 at the root and joint 1 from the [Arm] section.
    WriteFile("arm.skin", {"[Arm]", "Position = 2;0;0", "CirclePos = 10;10;0", "CircleRadius = 12",
                           "CircleRaiseTo = 12"});
    const std::string obj = WriteFile("arm.obj", {"mtllib white.mtl", "usemtl white", "o arm", "v 5 5 0",
                                                  "v 5 15 0", "v 15 15 0", "vn 0 0 1", "f 1//1 2//1 3//1"});
    auto nodes = factory->CreateMovableMeshsNode(obj, Point3D(0, 0, 0));
    ASSERT_EQ(nodes.size(), 1u);
    auto node = nodes[0];
    EXPECT_EQ(node->Name(), obj + "1");
    ASSERT_EQ(node->JointCount(), 2);
    // Joint numbers run from 0 to JointCount() - 1; 2 is refused.
    EXPECT_THROW(node->Joint(2), Common::IllegalArgument);
    // Rotating joint 1 about z by 90 maps its x axis onto y.
    node->Joint(1).SetAngles(Point3D(0, 0, 90));
    node->SetLightPosition(Point3D(1, 2, 3));
    DrawOnly(node);
    // Not two-sided, so no cull calls surround the draw.
    EXPECT_EQ(renderer_->calls, std::vector<std::string>{"vbo 5"});

    const GLuint program = node->Shader()->GetId();
    GLfloat bones[32];
    // Each bones entry is a 4x4 matrix of 16 floats, so bones[1] lands at offset 16. Element 16 +
    // 12 = 28 is joint 1's x translation, 2 from Position = 2;0;0.
    glGetUniformfv(program, glGetUniformLocation(program, "bones[1]"), bones + 16);
    glGetUniformfv(program, glGetUniformLocation(program, "bones[0]"), bones);
    EXPECT_NEAR(bones[0], 1.0f, 1e-6f);   // the root joint is not rotated
    EXPECT_NEAR(bones[16], 0.0f, 1e-6f);  // joint 1: x axis onto y
    EXPECT_NEAR(bones[17], 1.0f, 1e-6f);
    EXPECT_EQ(bones[28], 2.0f);  // its origin
    GLfloat light[3] = {0, 0, 0};
    glGetUniformfv(program, glGetUniformLocation(program, "lightPosition"), light);
    EXPECT_EQ(light[2], 3.0f);
}

TEST_F(DrawingNodesGl, PictureFromFileIsNamedAfterItAndDrawnAtItsOwnSize) {
    // An 8x4 all-blue BMP.
    const std::vector<PictureFixtures::Rgb> pixels(8 * 4, PictureFixtures::Rgb{0, 0, 255});
    const std::string file = dir.File("blue.bmp");
    Common::File::WriteAllBytes(file, PictureFixtures::EncodeBmp24(8, 4, pixels));
    auto node = factory->CreatePictureNodeFromFile(file, Point3D(10, 10, 0));
    EXPECT_EQ(node->Name(), file);
    EXPECT_EQ(SceneTest::Pt(node->Size()), "8.0,4.0,0.0");
    DrawOnly(node);
    // Placed at (10,10) and drawn at 8x4, it covers x 10 to 17 and y 10 to 13. (18,11) and (11,14)
    // lie one past its right and bottom edges.
    EXPECT_EQ(Pixel(11, 11), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(Pixel(17, 13), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(Pixel(18, 11), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(11, 14), (std::array<int, 3>{0, 0, 0}));
    node->DisposeNode(*engine_);
}

TEST_F(DrawingNodesGl, PictureToldToUseItsSizeIsStretchedToIt) {
    // A full 8 x 8 tile: the quad takes the asked size, wider repeats the tile.
    const std::vector<PictureFixtures::Rgb> pixels(8 * 8, PictureFixtures::Rgb{0, 0, 255});
    const std::string file = dir.File("stretch.bmp");
    Common::File::WriteAllBytes(file, PictureFixtures::EncodeBmp24(8, 8, pixels));
    auto node = factory->CreatePictureNodeFromFile(file, Point3D(10, 10, 0));
    node->SetUseSize(true);
    // Stretched to 20x10 at (10,10), it covers x 10 to 29 and y 10 to 19. (31,15) and (20,21) lie
    // outside.
    node->SetSize(Point3D(20, 10, 0));
    DrawOnly(node);
    EXPECT_EQ(Pixel(11, 11), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(Pixel(20, 15), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(Pixel(29, 19), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(Pixel(31, 15), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(20, 21), (std::array<int, 3>{0, 0, 0}));
    node->DisposeNode(*engine_);
}
