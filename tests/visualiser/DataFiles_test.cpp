// The data files the visualiser loads at start, as they lie in the
// repository's data/ folder (which run.sh copies into the run folder): each
// one is there, the pictures decode at sizes the renderer takes as one tile,
// and the meshes read through the engine's Wavefront reader. The pictures'
// and meshes' designs are checked where the program depends on them.

#include <gtest/gtest.h>

#include <SDL/SDL_image.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/MeshLoader.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using Common::Point2D;

namespace {

namespace fs = std::filesystem;

// The folder this file lies in is tests/visualiser/ of the sources.
fs::path DataDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data"; }

// Pictures, with the names the program uses.
const char* const kPictures[] = {
    "textures//shape//dot.png",      "textures//texCoord//dot.png",      "textures//pattern//rnd.png",
    "textures//background//cTrans.png", "textures//background//cBlack.png", "textures//background//nebula.png",
    "daten//grafiken//dot.png",         "daten//grafiken//logo.png",
};
const char* const kMeshes[] = {"daten//modelle//planeC.obj", "daten//modelle//planeCE.obj",
                               "daten//modelle//plane2d.obj"};

// The default maxTextureSize: pictures no larger stay in one tile.
constexpr int kDefaultMaxTextureSize = 512;

struct Rgba {
    int r, g, b, a;
};

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
    Rgba At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Decoded Decode(const std::string& relative) {
    const std::string path = (DataDir() / relative).string();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded result;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << relative << ": " << image.message;
        return result;
    }
    image.format = PNG_FORMAT_RGBA;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << relative << ": " << image.message;
    }
    return result;
}

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

class HeadlessEngine : public Engine {
public:
    HeadlessEngine() : Engine(VideoSettings(Point2D(64, 48), 32, false, false, 4096), nullptr, NoWindow{}) {}
};

}  // namespace

TEST(DataFiles, EveryFileLoadedAtStartIsThere) {
    for (const char* name : kPictures) EXPECT_TRUE(fs::is_regular_file(DataDir() / name)) << name;
    for (const char* name : kMeshes) {
        EXPECT_TRUE(fs::is_regular_file(DataDir() / name)) << name;
        const fs::path mtl = fs::path(DataDir() / name).replace_extension(".mtl");
        EXPECT_TRUE(fs::is_regular_file(mtl)) << mtl;
    }
}

TEST(DataFiles, PicturesDecodeAsOneTileEach) {
    const struct {
        const char* name;
        int width, height;
        bool alpha;
    } cases[] = {
        {"textures//shape//dot.png", 256, 256, true},
        {"textures//texCoord//dot.png", 256, 256, false},
        {"textures//pattern//rnd.png", 256, 256, false},
        {"textures//background//cTrans.png", 16, 16, true},
        {"textures//background//cBlack.png", 16, 16, false},
        {"textures//background//nebula.png", 512, 256, false},
        {"daten//grafiken//dot.png", 64, 64, true},
        {"daten//grafiken//logo.png", 512, 128, true},
    };
    ASSERT_EQ(std::size(cases), std::size(kPictures));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoded by the renderer's own loader.
        SDL_Surface* surface = IMG_Load((DataDir() / c.name).string().c_str());
        ASSERT_NE(surface, nullptr) << IMG_GetError();
        EXPECT_EQ(surface->w, c.width);
        EXPECT_EQ(surface->h, c.height);
        EXPECT_EQ(surface->format->Amask != 0, c.alpha);
        SDL_FreeSurface(surface);
        // Meshes show only a picture's first tile; sprites must fill theirs.
        EXPECT_TRUE(PowerOfTwo(c.width) && PowerOfTwo(c.height));
        EXPECT_LE(std::max(c.width, c.height), kDefaultMaxTextureSize);
    }
}

TEST(DataFiles, ShapeSpriteIsWhiteWithARoundAlphaThatEndsInsideTheBorder) {
    const Decoded p = Decode("textures//shape//dot.png");
    ASSERT_EQ(p.width, 256);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const Rgba c = p.At(x, y);
            ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255) << x << "," << y;
            if (x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1) {
                ASSERT_EQ(c.a, 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(p.At(128, 128).a, 255);
    // Falling off from the middle outwards, the same in every direction.
    int previous = 256;
    for (int d = 0; d < 128; ++d) {
        const int a = p.At(128 + d, 128).a;
        EXPECT_LE(a, previous) << d;
        previous = a;
        EXPECT_NEAR(p.At(127 - d, 128).a, a, 1) << d;
        EXPECT_NEAR(p.At(128, 127 - d).a, a, 1) << d;
    }
    EXPECT_GT(p.At(128 + 60, 128).a, 250);  // a solid core
    EXPECT_GT(p.At(128 + 100, 128).a, 0);   // and a soft rim
}

TEST(DataFiles, TexCoordSpriteCarriesColumnInRedAndRowInGreen) {
    const Decoded p = Decode("textures//texCoord//dot.png");
    ASSERT_EQ(p.width, 256);
    for (int y = 0; y < p.height; y += 5) {
        for (int x = 0; x < p.width; x += 3) {
            const Rgba c = p.At(x, y);
            ASSERT_EQ(c.r, x);
            ASSERT_EQ(c.g, y);
            ASSERT_EQ(c.b, 0);
            ASSERT_EQ(c.a, 255);
        }
    }
    // The far corner reaches the pattern's far corner.
    const Rgba last = p.At(255, 255);
    EXPECT_EQ(last.r, 255);
    EXPECT_EQ(last.g, 255);
}

TEST(DataFiles, PatternIsColouredButWhiteWhereBlackCoordinatesSampleIt) {
    const Decoded p = Decode("textures//pattern//rnd.png");
    ASSERT_EQ(p.width, 256);
    // Coordinate (0, 0), with wrapping and linear filtering, blends the four
    // corner pixels: all white, so the shape colour stays as it is.
    for (const auto& [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {3, 2}, {252, 253}}) {
        const Rgba c = p.At(x, y);
        EXPECT_TRUE(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) << x << "," << y;
    }
    int opaque = 0, coloured = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const Rgba c = p.At(x, y);
            opaque += c.a == 255;
            coloured += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 100;
        }
    }
    EXPECT_EQ(opaque, p.width * p.height);
    EXPECT_GT(coloured, p.width * p.height / 10);
}

TEST(DataFiles, BackgroundsAreClearAndBlack) {
    const struct {
        const char* name;
        Rgba every;
    } cases[] = {
        {"textures//background//cTrans.png", {0, 0, 0, 0}},
        {"textures//background//cBlack.png", {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded p = Decode(c.name);
        ASSERT_GT(p.width, 0);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const Rgba v = p.At(x, y);
                ASSERT_TRUE(v.r == c.every.r && v.g == c.every.g && v.b == c.every.b && v.a == c.every.a)
                    << x << "," << y;
            }
        }
    }
}

TEST(DataFiles, PickerDotAndLogoHaveShapesOnClearGround) {
    const Decoded dot = Decode("daten//grafiken//dot.png");
    ASSERT_EQ(dot.width, 64);
    const Rgba middle = dot.At(32, 32);
    // White in the middle, so the diffuse colour tints it to the dot's colour.
    EXPECT_TRUE(middle.r == 255 && middle.g == 255 && middle.b == 255 && middle.a == 255);
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 0}, {0, 32}}) {
        EXPECT_EQ(dot.At(x, y).a, 0) << x << "," << y;
    }
    // A dark ring around the disc.
    EXPECT_LT(dot.At(32 + 22, 32).r, 100);
    EXPECT_EQ(dot.At(32 + 22, 32).a, 255);

    const Decoded logo = Decode("daten//grafiken//logo.png");
    ASSERT_GT(logo.width, 0);
    int clear = 0, solid = 0;
    for (int y = 0; y < logo.height; ++y) {
        for (int x = 0; x < logo.width; ++x) {
            clear += logo.At(x, y).a == 0;
            solid += logo.At(x, y).a == 255;
        }
    }
    EXPECT_GT(clear, logo.width * logo.height / 2);
    EXPECT_GT(solid, logo.width * logo.height / 20);
}

TEST(DataFiles, MeshesReadAsOneWhiteQuadWithTheirTextureLayout) {
    // Texture coordinates as the program holds them (the reader negates v).
    const struct {
        const char* name;
        const char* material;
        Common::Point3D extent;
        float minXY, maxXY;
        float normalZ;  // the side the quad is wound to face
        float (*s)(float x, float y);
        float (*t)(float x, float y);
    } cases[] = {
        // Frame-buffer pictures: the top edge (y = 1) at t = 1.
        {"daten//modelle//planeC.obj", "planeC", {2, 2, 0}, -1, 1, 1,
         [](float x, float) { return (x + 1) / 2; }, [](float, float y) { return (y + 1) / 2; }},
        // Loaded pictures: the top edge at t = 0.
        {"daten//modelle//planeCE.obj", "planeCE", {2, 2, 0}, -1, 1, 1,
         [](float x, float) { return (x + 1) / 2; }, [](float, float y) { return (1 - y) / 2; }},
        // Its own x and y run 0..1 for the shaders; the texture is turned.
        {"daten//modelle//plane2d.obj", "plane2d", {1, 1, 0}, 0, 1, -1,
         [](float x, float) { return 1 - x; }, [](float, float y) { return 1 - y; }},
    };
    HeadlessEngine engine;
    MeshLoader loader(&engine);
    TestSupport::ScopedWorkingDir inData(DataDir());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto groups = loader.CreateVerts(c.name);
        ASSERT_EQ(groups.size(), 1u);
        IndexedVertices& quad = *groups[0];
        EXPECT_EQ(quad.GetObject().name, c.material);
        ASSERT_EQ(quad.GetObject().faces.size(), 2u);

        const auto material = quad.GetObject().material;
        ASSERT_NE(material, nullptr);
        // Named after the file, so the three "plane" materials stay apart.
        EXPECT_EQ(material->GetName(), fs::path(c.name).filename().string() + "." + c.material);
        ASSERT_NE(material->GetLightColors(), nullptr);
        const Common::Color d = material->GetLightColors()->diffuse;
        EXPECT_TRUE(d.r == 255 && d.g == 255 && d.b == 255 && d.a == 255) << d.r << " " << d.g << " " << d.b;
        // No picture of its own: the program sets texture 0.
        EXPECT_TRUE(material->GetTextures().empty() || material->GetTextures()[0] == nullptr);

        quad.CalcCenter();
        EXPECT_TRUE(quad.GetCenter().Equals(c.extent));

        const std::vector<Float3> corners = quad.GetVertexArray();
        const std::vector<Float3> coords = quad.GetTexCoordArray();
        const std::vector<Float3> normals = quad.GetNormalArray();
        ASSERT_EQ(corners.size(), 6u);
        ASSERT_EQ(coords.size(), 6u);
        ASSERT_EQ(normals.size(), 6u);
        for (size_t i = 0; i < corners.size(); ++i) {
            const Float3 v = corners[i];
            EXPECT_TRUE((v.x == c.minXY || v.x == c.maxXY) && (v.y == c.minXY || v.y == c.maxXY) && v.z == 0);
            // In 0..1 exactly, so no wrap mode changes what is shown.
            EXPECT_FLOAT_EQ(coords[i].x, c.s(v.x, v.y)) << i;
            EXPECT_FLOAT_EQ(coords[i].y, c.t(v.x, v.y)) << i;
            EXPECT_EQ(normals[i].z, c.normalZ);
        }
        // Both triangles are wound the way the normal says.
        for (size_t f = 0; f < 6; f += 3) {
            const Float3 a = corners[f], b = corners[f + 1], k = corners[f + 2];
            const float cross = (b.x - a.x) * (k.y - a.y) - (b.y - a.y) * (k.x - a.x);
            EXPECT_GT(cross * c.normalZ, 0.0f) << "triangle " << f / 3;
        }
    }
}
