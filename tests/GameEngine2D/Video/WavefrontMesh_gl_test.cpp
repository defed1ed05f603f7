// Wavefront meshes for real: groups uploaded to vertex buffers and drawn with
// their materials, the mesh cache reading a file once, textures from MTL
// files, and a skinned group moved by the skinning program.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <filesystem>

#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/MeshLoader.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GlTestSupport.h"
#include "PictureFixtures.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

constexpr int W = 64;
constexpr int H = 64;
using Rgb = std::array<int, 3>;

// A square from (x0, y0) to (x1, y1) as one polygon (a fan of two triangles).
std::string SquareObj(const std::string& name, const std::string& material, float x0, float y0, float x1,
                      float y1) {
    // std::to_string prints six decimals, which the OBJ reader takes as plain numbers.
    auto n = [](float v) { return std::to_string(v); };
    // Corners come in the order (x0,y0), (x0,y1), (x1,y1), (x1,y0), so a face over four
    // consecutive indices walks round the square; callers add the face lines and count indices
    // over the whole file, 5 to 8 for a second square.
    return "o " + name + "\nusemtl " + material + "\n" + "v " + n(x0) + " " + n(y0) + " 0\n" + "v " + n(x0) + " " +
           n(y1) + " 0\n" + "v " + n(x1) + " " + n(y1) + " 0\n" + "v " + n(x1) + " " + n(y0) + " 0\n";
}

// The translation sits in elements 12 to 14, the column-major layout OpenGL uses for 4 × 4
// matrices.
Matrix Translation(float x, float y, float z) {
    Matrix m;
    m.m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    return m;
}

class WavefrontGl : public ::testing::Test {
protected:
    // One window for the suite; each test gets a fresh MeshLoader in SetUp.
    static void SetUpTestSuite() { GlTest::Window::Open(VideoSettings(Point2D(W, H), 32, false, false, 4096)); }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
        // A new loader per test, so one test's loaded meshes are not found in the next test's
        // loader.
        loader = std::make_unique<MeshLoader>(engine);
        engine->SetClearColor(Color(0, 0, 0, 255));
        engine->InitFrame();
        engine->Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H));
        engine->SetCullFace(false);
    }
    void TearDown() override {
        if (!engine) return;
        // Shader objects are disposed while the shared window and its context are still open.
        shaders.Dispose();
        engine->SetCullFace(true);
    }

    // The material is bound for the one draw of the group's buffers and unbound afterwards, so its
    // colour and texture do not leak into the next draw.
    void Draw(const MeshData& mesh) {
        engine->BindMaterial(mesh.GetMaterial());
        engine->DrawVbo(mesh.GetVboIds(), BasicShapeType::Triangles);
        engine->UnbindMaterial(mesh.GetMaterial());
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.File(name);
        TestSupport::WriteBytes(path, text);
        return path;
    }

    // 8 × 8 = 64 pixels, all of one colour.
    void WriteFlatBmp(const std::string& name, PictureFixtures::Rgb colour) {
        TestSupport::WriteBytes(dir.File(name),
                                PictureFixtures::EncodeBmp24(8, 8, std::vector<PictureFixtures::Rgb>(64, colour)));
    }

    Rgb At(int x, int y) { return GlTest::Rgb(GlTest::PixelAt(x, y, H)); }

    TestSupport::TempDir dir;
    Engine* engine = nullptr;
    std::unique_ptr<MeshLoader> loader;
    Shaders shaders;
};

}  // namespace

TEST_F(WavefrontGl, GroupsAreUploadedAndDrawnWithTheirMaterials) {
    Write("two.mtl", "newmtl Red\nKd 1 0 0\nnewmtl Green\nKd 0 1 0\n");
    const std::string obj = Write("two.obj", "mtllib two.mtl\n" + SquareObj("A", "Red", 5, 5, 25, 25) +
                                                 "f 1 2 3 4\n" + SquareObj("B", "Green", 35, 35, 60, 60) +
                                                 "f 5 6 7 8\n");
    const auto meshes = loader->GetStaticMesh(obj);
    // One mesh for each "o" group in the file.
    ASSERT_EQ(meshes.size(), 2u);
    const VboIDs& vbos = meshes[0]->GetVboIds();
    // The four-corner face is split into two triangles, giving 6 vertices.
    EXPECT_EQ(vbos.vertexCount, 6);
    EXPECT_NE(vbos.vertexVbo, 0u);
    // No normals in the file: they are computed for the group.
    EXPECT_NE(vbos.normalVbo, 0u);
    EXPECT_EQ(vbos.texCoordVbo, 0u);
    EXPECT_EQ(vbos.colorVbo, 0u);
    EXPECT_EQ(meshes[0]->GetName(), obj);
    EXPECT_EQ(meshes[0]->GetAnimation(), nullptr);
    // The box from the origin to the far corner of square B, (60,60,0).
    EXPECT_TRUE(meshes[1]->GetCenter().Equals(Point3D(60, 60, 0)));
    // Made through the factory, so the engine's disposal deletes them.
    const auto& made = engine->GetFactory()->GetVboIds();
    for (uint32_t id : {vbos.vertexVbo, vbos.normalVbo, meshes[1]->GetVboIds().vertexVbo}) {
        EXPECT_NE(std::find(made.begin(), made.end(), id), made.end()) << id;
    }

    for (const auto& mesh : meshes) Draw(*mesh);
    EXPECT_EQ(At(15, 15), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(50, 50), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(30, 30), (Rgb{0, 0, 0}));
}

TEST_F(WavefrontGl, TheCacheReadsAFileOnceAndHandsOutOwnMaterials) {
    Write("c.mtl", "newmtl Red\nKd 1 0 0\n");
    const std::string obj = Write("c.obj", "mtllib c.mtl\n" + SquareObj("A", "Red", 5, 5, 25, 25) + "f 1 2 3 4\n");
    const auto first = loader->GetStaticMesh(obj);
    // Both files are gone before the second request, so only the loader's cache can answer it.
    std::filesystem::remove(obj);
    std::filesystem::remove(dir.File("c.mtl"));

    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    const auto second = loader->GetStaticMesh(obj);
    // The absence of the CreateVerts message shows the file was not parsed a second time.
    EXPECT_FALSE(log.PrintedEndsWith("CreateVerts, file: " + obj));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->GetVboIds().vertexVbo, first[0]->GetVboIds().vertexVbo);
    EXPECT_EQ(second[0]->GetVboIds().normalVbo, first[0]->GetVboIds().normalVbo);
    // Each request gets its own material copy, while the buffers are shared.
    ASSERT_NE(second[0]->GetMaterial(), first[0]->GetMaterial());

    // Recolouring one node's copy leaves the other alone.
    second[0]->GetMaterial()->GetLightColors()->diffuse = Color(0, 0, 255, 255);
    Draw(*first[0]);
    EXPECT_EQ(At(15, 15), (Rgb{255, 0, 0}));
    // The frame is cleared and the view set again, so the second draw is checked on an empty
    // frame.
    engine->InitFrame();
    engine->Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H));
    Draw(*second[0]);
    EXPECT_EQ(At(15, 15), (Rgb{0, 0, 255}));
}

TEST_F(WavefrontGl, ADiffuseMapIsLoadedNextToTheMaterialFile) {
    WriteFlatBmp("green.bmp", {0, 255, 0});
    std::filesystem::create_directory(dir.Path() / "lib");
    // map_Kd is resolved relative to the MTL file in lib, so ../green.bmp points back to the
    // directory of the mesh.
    Write("lib/t.mtl", "newmtl Tex\nKd 1 1 1\nmap_Kd ../green.bmp\n");
    const std::string obj = Write("t.obj", "mtllib lib/t.mtl\n" + SquareObj("A", "Tex", 5, 5, 25, 25) +
                                               "vt 0 0\nvt 0 1\nvt 1 1\nvt 1 0\nf 1/1 2/2 3/3 4/4\n");
    const auto meshes = loader->GetStaticMesh(obj);
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_NE(meshes[0]->GetMaterial()->GetTexture(0), nullptr);
    // The vt lines give a texture-coordinate buffer that the untextured meshes above lack.
    EXPECT_NE(meshes[0]->GetVboIds().texCoordVbo, 0u);
    Draw(*meshes[0]);
    // White Kd times the green texture gives pure green.
    EXPECT_EQ(At(15, 15), (Rgb{0, 255, 0}));
}

TEST_F(WavefrontGl, ASkinnedGroupFollowsItsBoneInTheSkinningProgram) {
    WriteFlatBmp("white.bmp", {255, 255, 255});
    Write("arm.mtl", "newmtl Skin\nKd 1 1 1\nmap_Kd white.bmp\n");
    // Joint 1 holds the left square fully; the right one stays on the root.
    Write("arm.skin", "[Arm]\nPosition = 0;0;0\nCirclePos = 10;10;0\nCircleRadius = 12\nCircleRaiseTo = 12\n");
    // Both squares sit under one "o" group, so they form one mesh. The left square's corners are
    // at most √50 ≈ 7.1 from (10,10), inside CircleRaiseTo 12; the right square is over 42 away
    // and stays on the root.
    const std::string obj = Write("arm.obj", "mtllib arm.mtl\n" + SquareObj("A", "Skin", 5, 5, 15, 15) +
                                                 "v 40 40 0\nv 40 50 0\nv 50 50 0\nv 50 40 0\n"
                                                 "vt 0.5 0.5\nvn 0 0 1\n"
                                                 "f 1/1/1 2/1/1 3/1/1 4/1/1\nf 5/1/1 6/1/1 7/1/1 8/1/1\n");
    const auto meshes = loader->GetStaticMesh(obj);
    ASSERT_EQ(meshes.size(), 1u);
    const auto& mesh = meshes[0];
    ASSERT_NE(mesh->GetAnimation(), nullptr);
    EXPECT_EQ(mesh->GetAnimation()->GetJoints().size(), 2u);
    // The colour buffer carries the encoded bone indices and weights for the program.
    EXPECT_NE(mesh->GetVboIds().colorVbo, 0u);

    // The engine's own registry, as a movable mesh node uses it.
    const auto program = engine->GetShaders()->CreateDefaultProgram("arm", mesh);
    const int bones = program->GetUniformLocation("bones");
    const int light = program->GetUniformLocation("lightPosition");
    program->SetUniformCallback([&] {
        // Bone 1 moves its vertices 30 along x, so the left square goes from 5..15 to 35..45;
        // bones 0 and 2 stay where they are.
        engine->SetUniformMatrix4fv(bones, {Translation(0, 0, 0), Translation(30, 0, 0), Translation(0, 0, 0)});
        engine->SetUniform3f(light, Float3(0, 0, 100));
    });
    engine->BindMaterial(mesh->GetMaterial());
    engine->UseProgram(program);
    engine->DrawVbo(mesh->GetVboIds(), BasicShapeType::Triangles);
    engine->UseProgram(nullptr);
    engine->UnbindMaterial(mesh->GetMaterial());

    // Drawn blended (the material enables it): the fogged alpha is opaque.
    EXPECT_EQ(GlTest::PixelAt(40, 10, H)[3], 255);
    EXPECT_EQ(At(10, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(40, 10), (Rgb{255, 255, 255}));
    // The right square on the root stays at 40..50, and (10,10) is empty because the left square
    // has moved away.
    EXPECT_EQ(At(45, 45), (Rgb{255, 255, 255}));
}

TEST_F(WavefrontGl, TheEnginesFactoryReadsMeshesThroughOneCache) {
    Write("f.mtl", "newmtl Red\nKd 1 0 0\n");
    const std::string obj = Write("f.obj", "mtllib f.mtl\n" + SquareObj("A", "Red", 5, 5, 25, 25) + "f 1 2 3 4\n");
    Factory* factory = engine->GetFactory();
    // The engine's own factory; its second request must come from the same cache.
    const auto first = factory->GetStaticMesh(obj);
    ASSERT_EQ(first.size(), 1u);
    // Only the OBJ file is removed, so a second read of it could not succeed.
    std::filesystem::remove(obj);
    const auto second = factory->GetStaticMesh(obj);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->GetVboIds().vertexVbo, first[0]->GetVboIds().vertexVbo);
    Draw(*second[0]);
    EXPECT_EQ(At(15, 15), (Rgb{255, 0, 0}));
}
