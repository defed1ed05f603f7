// The data files through the real renderer: loaded by the factory and the
// Wavefront reader, then drawn with the transforms the screen, the visual
// and the dot picker give them, read back from the window. This pins what
// the files' layout decides: which way up pictures appear, which side the
// quads face, and what the dot sprites and the pattern do in the plane's
// shader.

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/FileSystem/SavePicture.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/FboFactory.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/GlTestSupport.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/MeshLoader.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "visualiser/System/ApplicationShaders.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

namespace fs = std::filesystem;

fs::path DataDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data"; }

constexpr int kSize = 256;  // the window, square
using Rgb = std::array<int, 3>;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

bool Near(const Rgb& got, const Rgb& want, int tolerance) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    }
    return true;
}

std::string Text(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

class DataFilesGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The program's default maxTextureSize.
        Engine* engine = GlTest::Window::Open(VideoSettings(Point2D(kSize, kSize), 32, false, false, 512));
        if (engine) Vistrel::ApplicationShaders::CreateAll(*engine->GetShaders());
    }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
        inData = std::make_unique<TestSupport::ScopedWorkingDir>(DataDir());
        loader = std::make_unique<MeshLoader>(engine);
        engine->SetClearColor(Color(0, 0, 0, 255));
        engine->InitFrame();
    }
    void TearDown() override { inData.reset(); }

    std::shared_ptr<MeshData> Mesh(const std::string& file) {
        const auto meshes = loader->GetStaticMesh(file);
        EXPECT_EQ(meshes.size(), 1u);
        return meshes.empty() ? nullptr : meshes[0];
    }

    std::shared_ptr<Texture> Picture(const std::string& file) {
        auto t = engine->GetFactory()->CreateCachedTexture(file, true);
        EXPECT_NE(t, nullptr) << file;
        return t;
    }

    // A frame buffer the size given, its top-left quarter red, top-right
    // green, bottom-left blue, bottom-right white, drawn the way nodes draw
    // into frame buffers (origin top-left, y downwards).
    std::shared_ptr<Texture> QuartersInFrameBuffer(int size) {
        auto fbo = FboFactory::CreateFbo(*engine, "quarters", Point2D(size, size), 1);
        fbos.push_back(fbo);
        engine->BeginFbo(fbo, true, Point2D(size, size), Color(0, 0, 0, 255), 0);
        const float h = size / 2.0f;
        const struct {
            float x, y;
            Color c;
        } quarters[] = {{0, 0, Color(255, 0, 0, 255)},
                        {h, 0, Color(0, 255, 0, 255)},
                        {0, h, Color(0, 0, 255, 255)},
                        {h, h, Color(255, 255, 255, 255)}};
        for (const auto& q : quarters) {
            engine->PushTransform(Point3D(q.x, q.y, 0), std::nullopt, std::nullopt);
            engine->DrawQuad(Point2D(h, h), q.c);
            engine->PopTransform();
        }
        engine->EndFbo(fbo);
        return engine->GetFactory()->CreateTextureFromSurface(fbo->colorTextures->GetSurfaces()[0], "quartersTex");
    }

    // Draws the mesh as a mesh node does, with its own transform.
    void Draw(const MeshData& mesh, const Point3D& position, const Point3D& rotation, const Point3D& scale,
              const std::shared_ptr<ProgramObject>& program = nullptr) {
        engine->PushTransform(position, rotation, scale);
        engine->BindMaterial(mesh.GetMaterial());
        if (program) engine->UseProgram(program);
        engine->DrawVbo(mesh.GetVboIds(), BasicShapeType::Triangles);
        if (program) engine->UseProgram(nullptr);
        engine->UnbindMaterial(mesh.GetMaterial());
        engine->PopTransform();
    }

    void View2D() { engine->Set2DView(Point3D(0, 0, 50), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(kSize, kSize)); }

    Rgb At(float x, float y) {
        return GlTest::Rgb(GlTest::PixelAt(static_cast<int>(x), static_cast<int>(y), kSize));
    }

    void ExpectQuarters(const char* what) {
        const float q = kSize / 4.0f;
        const struct {
            float x, y;
            Rgb want;
        } probes[] = {{q, q, kRed}, {3 * q, q, kGreen}, {q, 3 * q, kBlue}, {3 * q, 3 * q, kWhite}};
        for (const auto& p : probes) {
            const Rgb got = At(p.x, p.y);
            EXPECT_TRUE(Near(got, p.want, 2)) << what << " at " << p.x << "," << p.y << ": " << Text(got);
        }
    }

    Engine* engine = nullptr;
    std::unique_ptr<TestSupport::ScopedWorkingDir> inData;
    std::unique_ptr<MeshLoader> loader;
    std::vector<std::shared_ptr<FboIDs>> fbos;
};

}  // namespace

TEST_F(DataFilesGl, PicturesBecomeOneTileAndMeshesVertexBuffers) {
    for (const char* file : {"textures//shape//dot.png", "textures//texCoord//dot.png", "textures//pattern//rnd.png",
                             "textures//background//cTrans.png", "textures//background//cBlack.png",
                             "daten//grafiken//dot.png", "daten//grafiken//logo.png"}) {
        SCOPED_TRACE(file);
        const auto t = Picture(file);
        ASSERT_NE(t, nullptr);
        const auto& tiles = t->GetSurfaces()->GetSurfaces();
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0]->GetSize().x, t->GetSize().x);
        EXPECT_EQ(tiles[0]->GetSize().y, t->GetSize().y);
    }
    for (const char* file : {"daten//modelle//planeC.obj", "daten//modelle//planeCE.obj",
                             "daten//modelle//plane2d.obj"}) {
        SCOPED_TRACE(file);
        const auto mesh = Mesh(file);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVboIds().vertexCount, 6);
        EXPECT_NE(mesh->GetVboIds().texCoordVbo, 0u);
        EXPECT_NE(mesh->GetVboIds().normalVbo, 0u);
    }
}

TEST_F(DataFilesGl, ScreenPlanesCoverTheWindowWithPicturesUpright) {
    // The screen's planes: at the window's middle, turned (0, 180, 180),
    // scaled by half the window; back faces stay culled.
    const Point3D base(kSize / 2.0f, kSize / 2.0f, 0), turn(0, 180, 180), scale(kSize / 2.0f, kSize / 2.0f, 1);

    // planeC shows frame-buffer pictures: the visual pass, the smear.
    const auto planeC = Mesh("daten//modelle//planeC.obj");
    ASSERT_NE(planeC, nullptr);
    planeC->GetMaterial()->SetTexture(QuartersInFrameBuffer(64), 0);
    View2D();
    Draw(*planeC, base, turn, scale);
    ExpectQuarters("planeC with a frame buffer");

    // planeCE shows a picture loaded from a file, top row first.
    TestSupport::TempDir dir;
    std::vector<uint8_t> rgb;  // bottom row first
    for (int y = 15; y >= 0; --y) {
        for (int x = 0; x < 16; ++x) {
            const Rgb c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
            rgb.insert(rgb.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])});
        }
    }
    Common::SavePicture::SavePng(dir.File("quarters.png"), rgb, 16, 16);
    const auto planeCE = Mesh("daten//modelle//planeCE.obj");
    ASSERT_NE(planeCE, nullptr);
    auto picture = engine->GetFactory()->CreateTextureFromFile(dir.File("quarters.png"));
    ASSERT_NE(picture, nullptr);
    planeCE->GetMaterial()->SetTexture(picture, 0);
    engine->InitFrame();
    View2D();
    Draw(*planeCE, base, turn, scale);
    ExpectQuarters("planeCE with a loaded picture");
}

TEST_F(DataFilesGl, TheVisualTurnedByNinetyDegreesShowsDotsAsThePickerDoes) {
    // The dot pass: T x T pixels for dot units 0..100, y downwards. A red
    // mark at unit (65, 50) and a green one at (50, 65).
    constexpr int T = 64;
    auto fbo = FboFactory::CreateFbo(*engine, "dots", Point2D(T, T), 1);
    fbos.push_back(fbo);
    engine->BeginFbo(fbo, true, Point2D(T, T), Color(0, 0, 0, 255), 0);
    const float c = T / 100.0f, half = 4;
    for (const auto& [ux, uy, colour] : {std::tuple{65.0f, 50.0f, Color(255, 0, 0, 255)},
                                        std::tuple{50.0f, 65.0f, Color(0, 255, 0, 255)}}) {
        engine->PushTransform(Point3D(ux * c - half, uy * c - half, 0), std::nullopt, std::nullopt);
        engine->DrawQuad(Point2D(2 * half, 2 * half), colour);
        engine->PopTransform();
    }
    engine->EndFbo(fbo);
    const auto plane = Mesh("daten//modelle//plane2d.obj");
    ASSERT_NE(plane, nullptr);
    plane->GetMaterial()->SetTexture(
        engine->GetFactory()->CreateTextureFromSurface(fbo->colorTextures->GetSurfaces()[0], "dotsTex"), 0);

    // The 3D camera of the screen's visual pass; the visual at (0, -20, 0)
    // with the style rotation, its plane at (-50, -50, 0) turned (0, 180, 90)
    // and scaled 100. Offsets below are in units on screen, x right, y up.
    const float pixelsPerUnit = (kSize / 2.0f) / (100.0f * std::tan(22.5f * 3.14159265f / 180.0f));
    // Window pixel of an offset (x right, y up) from the visual's middle.
    auto screen = [&](float x, float y) {
        return std::pair{kSize / 2.0f + x * pixelsPerUnit, kSize / 2.0f - (y - 20.0f) * pixelsPerUnit};
    };
    const struct {
        float rotation;
        float redX, redY, greenX, greenY;  // offsets from the visual's middle
    } cases[] = {
        // Turned by 90: x to the right and y upwards, as the picker draws them.
        {90, 15, 0, 0, 15},
        // Unturned: the same picture turned a quarter clockwise (not mirrored).
        {0, 0, -15, 15, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("visual rotation " + std::to_string(k.rotation));
        engine->InitFrame();
        engine->Set3DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, -1, 0), Point2D(kSize, kSize));
        engine->PushTransform(Point3D(0, -20, 0), Point3D(0, 0, k.rotation), Point3D(1, 1, 1));
        Draw(*plane, Point3D(-50, -50, 0), Point3D(0, 180, 90), Point3D(100, 100, 1));
        engine->PopTransform();

        const auto [rx, ry] = screen(k.redX, k.redY);
        const auto [gx, gy] = screen(k.greenX, k.greenY);
        EXPECT_TRUE(Near(At(rx, ry), kRed, 2)) << "red at " << rx << "," << ry << ": " << Text(At(rx, ry));
        EXPECT_TRUE(Near(At(gx, gy), kGreen, 2)) << "green at " << gx << "," << gy << ": " << Text(At(gx, gy));
        // Nothing where a mirror image would put them.
        const auto [mx, my] = screen(-k.redX, -k.redY);
        EXPECT_TRUE(Near(At(mx, my), kBlack, 2)) << "at " << mx << "," << my << ": " << Text(At(mx, my));
    }
}

TEST_F(DataFilesGl, PickerDotIsCentredOnItsPlaceInTheDotsColour) {
    const auto dot = Mesh("daten//modelle//planeC.obj");
    ASSERT_NE(dot, nullptr);
    dot->GetMaterial()->SetTexture(Picture("daten//grafiken//dot.png"), 0);
    dot->GetMaterial()->GetLightColors()->diffuse = Color(255, 0, 0, 223);
    View2D();
    Draw(*dot, Point3D(100, 80, 0), Point3D(0, 180, 180), Point3D(16, 16, 1));

    const Rgb middle = At(100, 80);
    EXPECT_GT(middle[0], 200) << Text(middle);
    EXPECT_LT(std::max(middle[1], middle[2]), 10) << Text(middle);
    // Round, the same in all four directions: a dark ring, then nothing.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const Rgb ring = At(100 + 11.5f * dx, 80 + 11.5f * dy);
        EXPECT_LT(ring[0], 80) << dx << "," << dy << ": " << Text(ring);
        EXPECT_GT(At(100 + 6.0f * dx, 80 + 6.0f * dy)[0], 200) << dx << "," << dy;
        EXPECT_EQ(At(100 + 15.0f * dx, 80 + 15.0f * dy), kBlack) << dx << "," << dy;
    }
}

TEST_F(DataFilesGl, ThePlaneShaderKeepsDotColoursUntilCoordinatesAddressThePattern) {
    // The visual plane's three textures: shape pass, coordinate pass, pattern;
    // here the sprites themselves stand in for the two passes.
    const auto plane = Mesh("daten//modelle//plane2d.obj");
    ASSERT_NE(plane, nullptr);
    const auto shape = Picture("textures//shape//dot.png");
    const auto coordinates = Picture("textures//texCoord//dot.png");
    const auto black = Picture("textures//background//cBlack.png");
    const auto pattern = Picture("textures//pattern//rnd.png");
    const auto program =
        engine->GetShaders()->GetProgramObject(Vistrel::ApplicationShaders::FBdPlaneShader)->Clone();
    const int units[] = {program->GetUniformLocation("TextureShape"), program->GetUniformLocation("TextureTexCoord"),
                         program->GetUniformLocation("TexturePattern")};
    program->SetUniformCallback([&] {
        for (int i = 0; i < 3; ++i) engine->SetUniform1i(units[i], i);
    });
    auto material = plane->GetMaterial();
    material->SetTexture(shape, 0);
    material->AddTexture(black);
    material->AddTexture(pattern);

    // The plane over the window; its texture turns the sprite by 180 degrees,
    // so window pixel (x, y) shows sprite pixel (255 - x, 255 - y).
    const Point3D scale(kSize, kSize, 1);
    View2D();
    Draw(*plane, Point3D(0, 0, 0), Point3D(0, 0, 0), scale, program);
    // Black coordinates sample the pattern's white corner: pure shape colour.
    EXPECT_EQ(At(128, 128), kWhite);
    EXPECT_EQ(At(105, 85), kWhite);
    EXPECT_EQ(At(0, 0), kBlack);  // outside the dot's shape

    // With the coordinate sprite, sprite pixel (x, y) shows the pattern at
    // (x / 255, y / 255): the pattern spread across the dot.
    material->SetTexture(coordinates, 1);
    engine->InitFrame();
    View2D();
    Draw(*plane, Point3D(0, 0, 0), Point3D(0, 0, 0), scale, program);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "textures//pattern//rnd.png"));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> texels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, texels.data(), 0, nullptr));
    const int n = static_cast<int>(image.width);
    // The pattern as linear filtering with wrapping samples it.
    auto sample = [&](float u, float v) {
        const float x = u * n - 0.5f, y = v * n - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        Rgb out{};
        for (size_t ch = 0; ch < 3; ++ch) {
            auto at = [&](int px, int py) {
                return static_cast<float>(texels[(static_cast<size_t>((py + n) % n) * n + (px + n) % n) * 3 + ch]);
            };
            const float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
            const float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
            out[ch] = static_cast<int>(std::lround(top * (1 - fy) + bottom * fy));
        }
        return out;
    };
    // Sprite pixels (150, 170) and (128, 128), inside the dot's solid core.
    for (const auto& [sx, sy] : {std::pair{150, 170}, {128, 128}, {170, 120}}) {
        const Rgb want = sample(sx / 255.0f, sy / 255.0f);
        const Rgb got = At(255.0f - sx, 255.0f - sy);
        EXPECT_TRUE(Near(got, want, 3)) << "sprite " << sx << "," << sy << ": " << Text(got) << " expected "
                                        << Text(want);
    }
}
