// Pictures for real: loading BMP, JPG and paletted PNG files, power-of-two
// tiles read back with glGetTexImage, the texture cache and packed TGA files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Common/Error.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Texture.h"
#include "GlTestSupport.h"
#include "PictureFixtures.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using GlTest::Rgba;
using PictureFixtures::Rgb;

namespace {

// Shares the window's context; its own settings and its own cache.
class HeadlessEngine : public Engine {
public:
    // Builds an engine with no window of its own, a 64 x 48, 32-bit setting and the given maximum
    // texture size; tests pass 256 or 512 to force tiling, and 4096 when they only need a separate
    // factory and cache.
    explicit HeadlessEngine(int maxTextureSize)
        : Engine(VideoSettings(Point2D(64, 48), 32, false, false, maxTextureSize), nullptr, NoWindow{}) {}
};

// Runs the action and returns the message of a thrown Common::Error, or "<no error>" when nothing
// is thrown; exceptions of other types pass through, so tests can compare exact engine messages.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// Every pixel different: red from x, green from y, blue from the high bits.
Rgb Gradient(int x, int y) {
    // Worked example: Gradient(300, 199) gives red 300 & 0xFF = 44, green 199, blue ((300 >> 8) <<
    // 4) | (199 >> 8) = 16 | 0 = 16, so {44, 199, 16}; colours stay distinct while x and y are
    // below 4096.
    return Rgb{static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y & 0xFF),
               static_cast<uint8_t>(((x >> 8) << 4) | (y >> 8))};
}

// BMP and JPEG files carry no alpha, so the texels read back from them are expected at full alpha
// 255.
Rgba Opaque(const Rgb& c) { return Rgba{c.r, c.g, c.b, 255}; }

// One GL window is shared by the whole suite; each test gets that window's engine and a fresh
// temporary directory for its picture files.
class FactoryGl : public ::testing::Test {
protected:
    // With a maximum texture size of 4096, the shared engine tiles only pictures larger than that;
    // tests that need tiling build a HeadlessEngine with a smaller limit.
    static void SetUpTestSuite() { GlTest::Window::Open(VideoSettings(Point2D(64, 48), 32, false, false, 4096)); }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        REQUIRE_DISPLAY();
        // The engine belongs to the window and is not deleted here.
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
    }

    // Pixels are collected row by row, y outer and x inner, so entry y * w + x is pixel (x, y);
    // the returned path is the file that was just written.
    std::string WriteBmp(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& pixel) {
        std::vector<Rgb> pixels;
        pixels.reserve(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(pixel(x, y));
        TestSupport::WriteBytes(dir.File(name), PictureFixtures::EncodeBmp24(w, h, pixels));
        return dir.File(name);
    }

    // Texels of one GL texture as read back, together with the texture's real width and height,
    // which can be larger than the picture part because of padding.
    struct Tile {
        std::vector<uint8_t> texels;
        int w = 0, h = 0;
        Rgba At(int x, int y) const { return GlTest::TexelAt(texels, w, x, y); }
    };
    // GlTest::Texels fills t.w and t.h by reference from the texture id while it copies the
    // texels.
    static Tile Read(const std::shared_ptr<Surface>& tile) {
        Tile t;
        t.texels = GlTest::Texels(tile->GetGlTextureId(), t.w, t.h);
        return t;
    }

    Engine* engine = nullptr;
    TestSupport::TempDir dir;
};

}  // namespace

// A 1024 x 768 picture with a 512 limit splits into two 512-wide columns, and each column splits
// into a 512 row and the remaining 256 rows, so the tiles come in the order (0,0), (0,512),
// (512,0), (512,512).
TEST_F(FactoryGl, LargePicturesAreTiledColumnByColumn) {
    const std::string file = WriteBmp("big.bmp", 1024, 768, Gradient);
    HeadlessEngine small(512);
    const auto surfaces = small.GetFactory()->CreateSurfaceFromFile(file, false);
    EXPECT_EQ(surfaces->GetId(), file);
    EXPECT_EQ(surfaces->GetSize().x, 1024.0f);
    EXPECT_EQ(surfaces->GetSize().y, 768.0f);
    const auto& tiles = surfaces->GetSurfaces();
    ASSERT_EQ(tiles.size(), 4u);
    const float expected[4][4] = {{0, 0, 512, 512}, {0, 512, 512, 256}, {512, 0, 512, 512}, {512, 512, 512, 256}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tiles[i]->GetOffset().x, expected[i][0]) << i;
        EXPECT_EQ(tiles[i]->GetOffset().y, expected[i][1]) << i;
        EXPECT_EQ(tiles[i]->GetSize().x, expected[i][2]) << i;
        EXPECT_EQ(tiles[i]->GetSize().y, expected[i][3]) << i;
        const Tile t = Read(tiles[i]);
        ASSERT_EQ(t.w, static_cast<int>(expected[i][2]));
        ASSERT_EQ(t.h, static_cast<int>(expected[i][3]));
        const int ox = static_cast<int>(expected[i][0]);
        const int oy = static_cast<int>(expected[i][1]);
        // Samples cover a tile's corner, its last column, a middle point and its last row.
        // Example: tile 3 at (300, 255) must hold Gradient(812, 767) = {44, 255, (3 << 4) | 2 =
        // 50}.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{511, 0}, std::pair{300, 255}, std::pair{17, t.h - 1}}) {
            EXPECT_EQ(t.At(x, y), Opaque(Gradient(ox + x, oy + y))) << "tile " << i << " at " << x << "," << y;
        }
    }
    // The tiles outlive the disposal of the engine that loaded them without the cache; they are
    // gone only after the window engine's factory deletes them, which works because both engines
    // use the same GL context.
    small.Dispose();
    for (const auto& tile : tiles) EXPECT_TRUE(glIsTexture(tile->GetGlTextureId()));
    engine->GetFactory()->DeleteSurfaces(surfaces);
    for (const auto& tile : tiles) EXPECT_FALSE(glIsTexture(tile->GetGlTextureId()));
}

// A 300 x 200 picture with a 256 limit gives a 256-wide first tile and a second tile for the
// remaining 44 columns, padded to a 64-wide texture. Rows 200 to 255 of both tiles and columns 44
// to 63 of the second tile are padding.
TEST_F(FactoryGl, EdgeTilesArePaddedWithTransparentBlack) {
    const std::string file = WriteBmp("edge.bmp", 300, 200, Gradient);
    HeadlessEngine small(256);
    const auto surfaces = small.GetFactory()->CreateSurfaceFromFile(file, false);
    const auto& tiles = surfaces->GetSurfaces();
    ASSERT_EQ(tiles.size(), 2u);
    const Tile first = Read(tiles[0]);
    const Tile second = Read(tiles[1]);
    EXPECT_EQ(first.w, 256);
    EXPECT_EQ(first.h, 256);
    EXPECT_EQ(second.w, 64);
    EXPECT_EQ(tiles[1]->GetOffset().x, 256.0f);
    EXPECT_EQ(first.At(10, 10), Opaque(Gradient(10, 10)));
    // (255, 199) is the last real pixel of the first tile; row 200 just below it is already
    // padding.
    EXPECT_EQ(first.At(255, 199), Opaque(Gradient(255, 199)));
    EXPECT_EQ(first.At(10, 200), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(first.At(255, 255), (Rgba{0, 0, 0, 0}));
    // Column 43 of the second tile is picture column 256 + 43 = 299, the last column of the
    // picture.
    EXPECT_EQ(second.At(43, 199), Opaque(Gradient(299, 199)));
    EXPECT_EQ(second.At(44, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(second.At(63, 255), (Rgba{0, 0, 0, 0}));
    engine->GetFactory()->DeleteSurfaces(surfaces);

    // The default maximum keeps the picture in one 512 x 256 tile.
    const auto whole = engine->GetFactory()->CreateSurfaceFromFile(file, false);
    // 300 is padded to 512 and 200 to 256.
    ASSERT_EQ(whole->GetSurfaces().size(), 1u);
    EXPECT_EQ(whole->GetSurfaces()[0]->GetSize().x, 512.0f);
    EXPECT_EQ(whole->GetSurfaces()[0]->GetSize().y, 256.0f);
    engine->GetFactory()->DeleteSurfaces(whole);
    // The loads must leave GL_UNPACK_ROW_LENGTH at 0, or later uploads elsewhere would read their
    // rows with the wrong stride.
    GLint rowLength = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(rowLength, 0);
}

// Palette index 0 is black with alpha 0 and index 1 is white with the case's alpha, so only the
// single white pixel can make a picture visible.
TEST_F(FactoryGl, PicturesOfAlphaZeroEverywhereAreKnownAsTransparent) {
    const std::vector<Rgb> palette = {{0, 0, 0}, {255, 255, 255}};
    const auto write = [&](const std::string& name, int w, int h, uint8_t alphaOfWhite, int whiteAt) {
        std::vector<uint8_t> indices(static_cast<size_t>(w * h), 0);
        // whiteAt -1 leaves every pixel black and clear; any other value is a row-major index, for
        // example 255 in a 16 x 16 picture is pixel (15, 15).
        if (whiteAt >= 0) indices[static_cast<size_t>(whiteAt)] = 1;
        PictureFixtures::WritePalettedPng(dir.File(name), w, h, palette, {0, alphaOfWhite}, indices);
        return dir.File(name);
    };
    struct Case {
        const char* name;
        int w, h;
        uint8_t alphaOfWhite;
        int whiteAt;
        bool transparent;
    };
    // White but invisible pixels still blend to nothing; one pixel of alpha 1
    // (in the second tile of a tiled picture) does not.
    const Case cases[] = {
        {"clear.png", 16, 16, 0, -1, true},
        {"whiteClear.png", 16, 16, 0, 5, true},
        {"onePixel.png", 16, 16, 1, 255, false},
        {"tiledClear.png", 300, 20, 0, 299, true},
        {"tiledOnePixel.png", 300, 20, 1, 299, false},
    };
    // With a 256 limit, the 300-wide cases load as two tiles; index 299 is pixel (299, 0), which
    // lies in the second tile.
    HeadlessEngine small(256);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.name, c.w, c.h, c.alphaOfWhite, c.whiteAt);
        const auto tiled = small.GetFactory()->CreateSurfaceFromFile(file, false);
        EXPECT_EQ(tiled->IsTransparent(), c.transparent);
        // Each case is checked on the tiled load and then on a single texture from the shared
        // engine, and both are deleted before the next case.
        small.GetFactory()->DeleteSurfaces(tiled);
        const auto single = engine->GetFactory()->CreateTextureFromFile(file);
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(single->GetSurfaces()->IsTransparent(), c.transparent);
        engine->GetFactory()->DeleteSurfaces(single->GetSurfaces());
    }
    // Opaque pictures, empty surfaces and frame-buffer targets are not.
    const auto opaque = engine->GetFactory()->CreateSurfaceFromFile(WriteBmp("black.bmp", 4, 4, [](int, int) {
        return Rgb{0, 0, 0};
    }), false);
    EXPECT_FALSE(opaque->IsTransparent());
    engine->GetFactory()->DeleteSurfaces(opaque);
    // Empty frame-buffer targets are not reported as transparent either, although their texels are
    // not drawn from a picture.
    const auto empty = engine->GetFactory()->CreateEmptyTextures("emptyTargets", Point2D(8, 8), 1);
    EXPECT_FALSE(empty->IsTransparent());
    engine->GetFactory()->DeleteSurfaces(empty);

    // A picture that takes the screen's pixels is no longer known to be clear.
    const auto copied = engine->GetFactory()->CreateTextureFromFile(write("copied.png", 16, 16, 0, -1));
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->GetSurfaces()->IsTransparent());
    // Copying the screen into a texture clears its transparent flag, since the new content is no
    // longer known to be clear.
    engine->CopyScreenToTexture(copied);
    EXPECT_FALSE(copied->GetSurfaces()->IsTransparent());
    engine->GetFactory()->DeleteSurfaces(copied->GetSurfaces());
}

TEST_F(FactoryGl, BmpJpgAndPalettedPngArriveWithTheirColours) {
    // The BMP is 3 x 2 with rows {a, b, c} and {d, a, b}; the palette PNG lists its indices in the
    // same order; keyed.png has one fully clear pixel, translucent.png two partly clear ones.
    const Rgb a{200, 40, 40}, b{40, 40, 200}, c{255, 255, 255}, d{0, 128, 0};
    const std::string bmp = WriteBmp("colours.bmp", 3, 2, [&](int x, int y) {
        const Rgb row0[3] = {a, b, c};
        const Rgb row1[3] = {d, a, b};
        return y == 0 ? row0[x] : row1[x];
    });
    TestSupport::WriteBytes(dir.File("colours.jpg"), PictureFixtures::EncodeFlatJpeg(2, 2, {a, b, c, d}));
    const std::string jpg = dir.File("colours.jpg");
    const std::string png = dir.File("palette.png");
    PictureFixtures::WritePalettedPng(png, 3, 2, {a, b, c, d}, {}, {0, 1, 2, 3, 0, 1});
    const std::string keyed = dir.File("keyed.png");
    PictureFixtures::WritePalettedPng(keyed, 2, 1, {a, b}, {255, 0}, {0, 1});
    const std::string translucent = dir.File("translucent.png");
    PictureFixtures::WritePalettedPng(translucent, 2, 1, {a, b}, {128, 64}, {0, 1});

    // One texture of the picture's own size, and the tiled load: the same texels.
    for (bool single : {true, false}) {
        // The single path keeps the picture's own width (3 for the BMP), while the cached, tiled
        // path pads it (8 for the BMP); the texels that are checked must agree on both paths.
        SCOPED_TRACE(single ? "one texture" : "tiles");
        auto load = [&](const std::string& file) {
            auto texture = single ? engine->GetFactory()->CreateTextureFromFile(file)
                                  : engine->GetFactory()->CreateCachedTexture(file, false);
            EXPECT_NE(texture, nullptr) << file;
            // Only the first tile is read; every picture here is small enough to fit into one
            // tile.
            return Read(texture->GetSurfaces()->GetSurfaces()[0]);
        };
        const Tile fromBmp = load(bmp);
        EXPECT_EQ(fromBmp.w, single ? 3 : 8);
        EXPECT_EQ(fromBmp.At(0, 0), Opaque(a));
        EXPECT_EQ(fromBmp.At(2, 0), Opaque(c));
        EXPECT_EQ(fromBmp.At(0, 1), Opaque(d));
        EXPECT_EQ(fromBmp.At(2, 1), Opaque(b));

        const Tile fromPng = load(png);
        EXPECT_EQ(fromPng.At(1, 0), Opaque(b));
        EXPECT_EQ(fromPng.At(0, 1), Opaque(d));
        EXPECT_EQ(fromPng.At(2, 1), Opaque(b));

        const Tile fromKeyed = load(keyed);
        EXPECT_EQ(fromKeyed.At(0, 0), Opaque(a));
        // Only the alpha of the keyed pixel is pinned down; the colour of a fully clear texel is
        // left open.
        EXPECT_EQ(fromKeyed.At(1, 0)[3], 0);

        const Tile fromTranslucent = load(translucent);
        EXPECT_EQ(fromTranslucent.At(0, 0), (Rgba{a.r, a.g, a.b, 128}));
        EXPECT_EQ(fromTranslucent.At(1, 0), (Rgba{b.r, b.g, b.b, 64}));

        // Lossy: each flat block comes back within the colour conversion's rounding.
        const Tile fromJpg = load(jpg);
        // The JPEG is 16 wide on both paths; the sample points lie well inside its four quadrants,
        // away from the edges where lossy coding mixes neighbouring colours.
        EXPECT_EQ(fromJpg.w, 16);
        const std::pair<std::pair<int, int>, Rgb> blocks[] = {{{3, 3}, a}, {{12, 4}, b}, {{4, 12}, c}, {{12, 12}, d}};
        for (const auto& [at, colour] : blocks) {
            const Rgba got = fromJpg.At(at.first, at.second);
            // A tolerance of 2 per channel allows for rounding in the JPEG colour conversion.
            EXPECT_NEAR(got[0], colour.r, 2) << at.first << "," << at.second;
            EXPECT_NEAR(got[1], colour.g, 2) << at.first << "," << at.second;
            EXPECT_NEAR(got[2], colour.b, 2) << at.first << "," << at.second;
            EXPECT_EQ(got[3], 255);
        }
    }
}

TEST_F(FactoryGl, TheCacheSharesOnePictureAndWarnsAboutUsersAtClose) {
    const std::string file = WriteBmp("shared.bmp", 8, 8, Gradient);
    const std::string other = WriteBmp("other.bmp", 8, 8, Gradient);
    HeadlessEngine cacheOwner(4096);
    Factory& factory = *cacheOwner.GetFactory();
    SurfaceManager& cache = *cacheOwner.GetSurfaceManager();

    // With the cache on, each call returns a new texture object, but both share one surfaces
    // object, and the cache counts two users for the file.
    auto first = factory.CreateCachedTexture(file, true);
    auto second = factory.CreateCachedTexture(file, true);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetSurfaces(), second->GetSurfaces());
    EXPECT_EQ(cache.GetCount(file), 2);
    // Releasing both users brings the count to 0, not -1, so the entry stays in the cache and the
    // next load reuses its textures.
    factory.DeleteTexture(first);
    factory.DeleteTexture(second);
    EXPECT_EQ(cache.GetCount(file), 0);
    // Released pictures stay cached: the next user gets the same textures.
    auto third = factory.CreateCachedTexture(file, true);
    EXPECT_EQ(third->GetSurfaces(), first->GetSurfaces());
    factory.DeleteTexture(third);

    // The second texture of other.bmp is never released, so one user is left and Dispose must warn
    // about it.
    auto kept = factory.CreateCachedTexture(other, true);
    factory.CreateCachedTexture(other, true);
    factory.DeleteTexture(kept);
    EXPECT_EQ(cache.GetCount(other), 1);

    // Without the cache every load is its own picture.
    auto loose = factory.CreateCachedTexture(other, false);
    EXPECT_NE(loose->GetSurfaces(), kept->GetSurfaces());
    factory.DeleteTexture(loose);
    EXPECT_EQ(cache.GetCount(other), 1);

    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    // Disposing frees the cached surfaces: it warns only for other.bmp, which still has a user,
    // logs the deletion of its GL texture, and afterwards the cache reports -1 for the file, the
    // same as for a file it never held.
    cacheOwner.Dispose();
    const auto& lines = log.Printed();
    const int start = GlTest::LineIndex(lines, "Dispose VideoEngine");
    const int warning = GlTest::LineIndex(lines, "FreeSurface-Warning: " + other + " wird noch verwendet.");
    const int end = GlTest::LineIndex(lines, "VideoEngine disposed");
    EXPECT_GE(start, 0);
    EXPECT_GT(warning, start);
    EXPECT_GT(end, warning);
    EXPECT_EQ(GlTest::LineIndex(lines, "FreeSurface-Warning: " + file + " wird noch verwendet."), -1);
    // kept still holds its surfaces object, so the id of the deleted GL texture can still be read.
    EXPECT_GE(GlTest::LineIndex(lines, "GL Surface gelöscht, id: " +
                                           std::to_string(kept->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId())),
              0);
    EXPECT_FALSE(glIsTexture(kept->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId()));
    EXPECT_EQ(cache.GetCount(other), -1);
    // Disposing twice does nothing more.
    const size_t printed = log.Printed().size();
    cacheOwner.Dispose();
    EXPECT_EQ(log.Printed().size(), printed);
}

TEST_F(FactoryGl, MissingOrBrokenPicturesGiveNullAfterWarnings) {
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    const std::string missing = dir.File("missing.png");
    // CreateCachedTexture turns a missing file into nullptr. The log must show the request, then a
    // warning that the file is absent, then the wrapped LoadImage error, and the cache keeps no
    // entry for the file.
    EXPECT_EQ(engine->GetFactory()->CreateCachedTexture(missing, true), nullptr);
    const auto& lines = log.Printed();
    const int asked = GlTest::LineIndex(lines, "CreateSurfaceFromFile " + missing + "; using cache: 1");
    const int absent = GlTest::LineIndex(lines, "Datei " + missing + " ist nicht vorhanden");
    const int wrapped = GlTest::LineIndex(lines, "error in LoadImage: " + missing);
    EXPECT_GE(asked, 0);
    EXPECT_GT(absent, asked);
    EXPECT_GT(wrapped, absent);
    EXPECT_NE(lines[static_cast<size_t>(absent)].find("Warn"), std::string::npos) << lines[static_cast<size_t>(absent)];
    EXPECT_EQ(engine->GetSurfaceManager()->GetCount(missing), -1);

    TestSupport::WriteBytes(dir.File("broken.png"), "not a picture at all");
    // A file that exists but cannot be decoded also gives nullptr, and its log line carries the
    // image loader's own error text.
    EXPECT_EQ(engine->GetFactory()->CreateTextureFromFile(dir.File("broken.png")), nullptr);
    EXPECT_GE(GlTest::LineIndex(lines, "error in LoadImage: " + dir.File("broken.png")), 0);
    bool sdlText = false;
    for (const auto& line : lines) {
        sdlText = sdlText || line.find("Error loading image " + dir.File("broken.png") + "/nSDL Error: ") !=
                                 std::string::npos;
    }
    EXPECT_TRUE(sdlText);
    // CreateSurfaceFromFile does not catch the error: it throws the wrapped LoadImage message to
    // the caller.
    EXPECT_EQ(ErrorOf([&] { engine->GetFactory()->CreateSurfaceFromFile(missing, false); }),
              "error in LoadImage: " + missing);
}

TEST_F(FactoryGl, EmptySurfacesAndFrameBufferTargets) {
    // A 20 x 10 texture reports its requested size but is stored padded to 32 x 16, and it starts
    // cleared to transparent black.
    const auto texture = engine->GetFactory()->CreateTexture("blank", Point2D(20, 10));
    EXPECT_EQ(texture->GetSize().x, 20.0f);
    const auto& tiles = texture->GetSurfaces()->GetSurfaces();
    ASSERT_EQ(tiles.size(), 1u);
    const Tile blank = Read(tiles[0]);
    EXPECT_EQ(blank.w, 32);
    EXPECT_EQ(blank.h, 16);
    EXPECT_EQ(blank.At(5, 5), (Rgba{0, 0, 0, 0}));

    // Two frame-buffer targets of 64 x 32 are created under the given id; a count of 0 throws
    // instead of giving an empty set.
    const auto targets = engine->GetFactory()->CreateEmptyTextures("fbo_textures", Point2D(64, 32), 2);
    ASSERT_EQ(targets->GetSurfaces().size(), 2u);
    EXPECT_EQ(targets->GetId(), "fbo_textures");
    GLint format = 0, width = 0;
    // Tile 1 is bound so that the level-0 queries read its format and width.
    glBindTexture(GL_TEXTURE_2D, targets->GetSurfaces()[1]->GetGlTextureId());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(ErrorOf([&] { engine->GetFactory()->CreateEmptyTextures("none", Point2D(8, 8), 0); }),
              "Surfaces sind nicht gesetzt");

    const uint32_t id = targets->GetSurfaces()[0]->GetGlTextureId();
    GLint wrap = 0;
    // The wrap queries read the bound texture right after each call, and tile 1 was bound before,
    // so SetTextureWrap must bind the texture it changes.
    engine->GetFactory()->SetTextureWrap(id, false);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    engine->GetFactory()->SetTextureWrap(id, true);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);

    engine->GetFactory()->DeleteSurfaces(targets);
    engine->GetFactory()->DeleteSurfaces(texture->GetSurfaces());
    // Deleting the targets frees the GL texture of tile 0.
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(FactoryGl, PackedPicturesBecomeATopDownTgaWithBlueFirst) {
    const std::string red = WriteBmp("r.bmp", 4, 2, [](int, int) { return Rgb{255, 0, 0}; });
    const std::string mixed = WriteBmp("m.bmp", 2, 2, [](int x, int) { return x == 0 ? Rgb{1, 2, 3} : Rgb{4, 5, 6}; });
    const std::string out = dir.File("packed.tga");
    // A 4 x 2 red picture goes to (0, 0) and a 2 x 2 picture to (100, 50) on a 512 x 512 canvas;
    // the file is an 18-byte header plus 4 bytes per canvas pixel.
    engine->GetFactory()->PackImage(out, Point2D(512, 512), {red, mixed}, {Point2D(0, 0), Point2D(100, 50)});
    const auto bytes = TestSupport::ReadBytes(out);
    ASSERT_EQ(bytes.size(), 18u + 512u * 512u * 4u);
    const std::vector<unsigned char> header(bytes.begin(), bytes.begin() + 18);
    // Per the TGA format: type 2 is uncompressed true colour, bytes 12 to 15 give width and height
    // as little-endian 512 (0x0200), 32 bits per pixel, and descriptor 0x28 is 8 alpha bits with a
    // top-left origin, so row 0 comes first.
    const std::vector<unsigned char> expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 32, 0x28};
    EXPECT_EQ(header, expected);
    auto pixel = [&](int x, int y) {
        const size_t i = 18u + (static_cast<size_t>(y) * 512u + static_cast<size_t>(x)) * 4u;
        return Rgba{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    };
    // Pixels are stored blue, green, red, alpha, so red {255, 0, 0} appears as {0, 0, 255, 255}
    // and {1, 2, 3} as {3, 2, 1, 255}; canvas left uncovered, as at (4, 0), stays zero.
    EXPECT_EQ(pixel(0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(3, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(100, 50), (Rgba{3, 2, 1, 255}));
    EXPECT_EQ(pixel(101, 51), (Rgba{6, 5, 4, 255}));
    EXPECT_EQ(pixel(4, 0), (Rgba{0, 0, 0, 0}));

    engine->GetFactory()->PackImage(out, Point2D(1024, 1024), {red}, {Point2D(0, 0)});
    const auto big = TestSupport::ReadBytes(out);
    ASSERT_GE(big.size(), 18u);
    // 1024 is 0x0400, so the high bytes of width and height are 4.
    EXPECT_EQ(big[13], 4);
    EXPECT_EQ(big[15], 4);
    EXPECT_EQ(big[17], 0x28);

    TestSupport::LogCapture log;
    // A 256 canvas is refused with a logged reason, a non-square canvas throws its own message,
    // and a missing input picture throws some error.
    EXPECT_EQ(ErrorOf([&] { engine->GetFactory()->PackImage(out, Point2D(256, 256), {red}, {Point2D(0, 0)}); }),
              "Fehler beim Speichern der TGA von surface");
    EXPECT_TRUE(log.PrintedEndsWith("surface breite 256 wird nicht unterstützt"));
    EXPECT_EQ(ErrorOf([&] { engine->GetFactory()->PackImage(out, Point2D(512, 256), {red}, {Point2D(0, 0)}); }),
              "surface.w != surface.h wird nicht unterstützt.");
    EXPECT_NE(ErrorOf([&] { engine->GetFactory()->PackImage(out, Point2D(512, 512), {dir.File("none.bmp")},
                                                             {Point2D(0, 0)}); }),
              "<no error>");
}

TEST_F(FactoryGl, VertexBuffersStayBoundAndGoWithTheEngineAfterItsPrograms) {
    HeadlessEngine owner(4096);
    Factory& factory = *owner.GetFactory();
    const std::vector<Float3> data = {Float3(0, 0, 0), Float3(1, 2, 3), Float3(4, 5, 6)};
    // Three Float3 hold 9 floats, 36 bytes; the call leaves the new buffer bound, and back[5] is
    // the third float of the second vertex, 3.
    const uint32_t vertices = factory.CreateVertexVbo(data);
    GLint bound = 0, size = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), vertices);
    glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
    EXPECT_EQ(size, 36);
    float back[9] = {};
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, 36, back);
    EXPECT_EQ(back[5], 3.0f);
    const uint32_t normals = factory.CreateNormalVbo(data);
    const uint32_t texCoords = factory.CreateTexCoordVbo(data);
    const uint32_t colours = factory.CreateColorVbo(data);
    // The factory records its VBO ids in creation order.
    EXPECT_EQ(factory.GetVboIds(), (std::vector<uint32_t>{vertices, normals, texCoords, colours}));
    // Unbinds the array buffer that the create calls leave bound.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);

    owner.GetShaders()->CreateShader("plain", "void main() { gl_Position = ftransform(); }",
                                     "void main() { gl_FragColor = vec4(1.0); }");
    const uint32_t program = owner.GetShaders()->GetProgramObject("plain")->GetId();

    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    // Disposal deletes the VBOs in creation order, each "Delete VBO" line directly followed by its
    // "deleted" line, all between the start and end lines of the dispose, and the shader program
    // no longer exists afterwards.
    owner.Dispose();
    const auto& lines = log.Printed();
    int previous = GlTest::LineIndex(lines, "Dispose VideoEngine");
    EXPECT_GE(previous, 0);
    for (uint32_t id : {vertices, normals, texCoords, colours}) {
        const int deleting = GlTest::LineIndex(lines, "Delete VBO " + std::to_string(id));
        const int deleted = GlTest::LineIndex(lines, "VBO " + std::to_string(id) + " deleted");
        EXPECT_GT(deleting, previous) << id;
        EXPECT_EQ(deleted, deleting + 1) << id;
        EXPECT_FALSE(glIsBufferARB(id));
        previous = deleted;
    }
    EXPECT_GT(GlTest::LineIndex(lines, "VideoEngine disposed"), previous);
    EXPECT_FALSE(glIsProgram(program));
}
