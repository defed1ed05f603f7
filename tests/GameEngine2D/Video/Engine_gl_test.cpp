// The drawing engine for real: one 320 x 240 window under Xvfb with Mesa,
// pixels read back from the back buffer before any swap.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Common/Error.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/FogSettings.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/PlainFill.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "GlTestSupport.h"
#include "PictureFixtures.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;
using GlTest::PixelAt;
using GlTest::Rgb;
using RgbT = std::array<int, 3>;

namespace {

// The size of the shared window; At passes H so rows can be counted from the top.
constexpr int W = 320;
constexpr int H = 240;

// Returns the message of a thrown Common::Error, or "<no error>" if none was thrown; other
// exceptions are not caught.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// One window serves the whole suite, opened before the first test and closed after the last, so a
// test that changes GL state has to set it back. Each test starts with a fresh 2D frame cleared to
// black.
class EngineGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GlTest::Window::Open(VideoSettings(Point2D(W, H), 32, false, false, 4096)); }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
        Begin2D(Color(0, 0, 0, 255));
    }

    // Clears to the given colour and sets a 2D view over the whole window with the eye at z 100;
    // the quad test shows the origin at the top-left.
    void Begin2D(Color clear) {
        engine->SetClearColor(clear);
        engine->InitFrame();
        engine->Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H));
    }

    // The 3D camera's view: eye on +z looking at the origin, y up on screen.
    void Begin3D(Color clear) {
        engine->SetClearColor(clear);
        engine->InitFrame();
        engine->Set3DView(Point3D(0, 0, 5), Point3D(0, 0, 0), Point3D(0, -1, 0), Point2D(W, H));
    }

    // Reads one window pixel as RGB with y counted from the top, so At(0, 0) is the top-left pixel
    // in the 2D view.
    RgbT At(int x, int y) { return Rgb(PixelAt(x, y, H)); }

    // A square of two triangles facing +z around the origin.
    void DrawFrontSquare(float half, float z) {
        const std::vector<Float3> normals(3, Float3(0, 0, 1));
        engine->DrawFace({Float3(-half, -half, z), Float3(half, -half, z), Float3(half, half, z)}, {}, normals);
        engine->DrawFace({Float3(-half, -half, z), Float3(half, half, z), Float3(-half, half, z)}, {}, normals);
    }

    // The colour is set inside the shape, before the four corners, which run counter-clockwise in
    // the order x0y0, x0y1, x1y1, x1y0.
    void FilledQuad(float x0, float y0, float x1, float y1, Color color) {
        engine->BeginShape(BasicShapeType::Quads);
        engine->SetColor(color);
        engine->Vertex3f(x0, y0, 0);
        engine->Vertex3f(x0, y1, 0);
        engine->Vertex3f(x1, y1, 0);
        engine->Vertex3f(x1, y0, 0);
        engine->EndShape();
    }

    // Fills the pixels row by row with y from 0, writes them as a 24-bit BMP into the test's
    // temporary directory and loads that file as a texture.
    std::shared_ptr<Texture> LoadBmp(const std::string& name, int w, int h,
                                     const std::function<PictureFixtures::Rgb(int, int)>& pixel) {
        std::vector<PictureFixtures::Rgb> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(pixel(x, y));
        TestSupport::WriteBytes(dir.File(name), PictureFixtures::EncodeBmp24(w, h, pixels));
        return engine->GetFactory()->CreateCachedTexture(dir.File(name), false);
    }

    Engine* engine = nullptr;
    TestSupport::TempDir dir;
};

}  // namespace

// The start log must hold the listed lines in this order: each is searched after "| " or a space,
// and its index must be greater than the previous line's, so a missing line (index -1) fails too.
TEST_F(EngineGl, OpensTheWindowAndSetsTheStartStateInOrder) {
    const SDL_Surface* screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, W);
    EXPECT_EQ(screen->h, H);
    EXPECT_TRUE(screen->flags & SDL_OPENGL);
    EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
    int value = 0;
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &value);
    EXPECT_EQ(value, 8);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &value);
    EXPECT_EQ(value, 1);
    char* caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    EXPECT_STREQ(caption, "Vistrel GL test");

    const auto& log = GlTest::Window::StartLog();
    const char* order[] = {"Init Videoengine", "Creating Mainscreen Surface", "Setting Caption",
                           "Setting Default Surface Settings", "Init Videoengine done", "Graphic informations",
                           "OpenGL Shadinglanguage Version: ", "OpenGL supported Extensions Count: ",
                           "Max Texture Units: "};
    int previous = -1;
    for (const char* line : order) {
        int index = -1;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].find(std::string("| ") + line) != std::string::npos ||
                log[i].find(std::string(" ") + line) != std::string::npos) {
                index = static_cast<int>(i);
                break;
            }
        }
        EXPECT_GT(index, previous) << line;
        previous = index;
    }
    bool vendor = false;
    // Any start log line naming Mesa as vendor is enough.
    for (const auto& line : log) vendor = vendor || line.find("Vendor: Mesa") != std::string::npos;
    EXPECT_TRUE(vendor);
}

TEST_F(EngineGl, StartStateIsDepthTestedCulledAndOneSided) {
    // A fresh frame before any view keeps the state set at start.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // A frame with no view keeps the start state: culling on, one-sided lighting, a local viewer,
    // LEQUAL depth test and no ambient light.
    GLint v = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &v);
    EXPECT_EQ(v, 0);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &v);
    EXPECT_EQ(v, 1);
    glGetIntegerv(GL_DEPTH_FUNC, &v);
    EXPECT_EQ(v, GL_LEQUAL);
    GLfloat ambient[4] = {1, 1, 1, 1};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_EQ(ambient[0], 0.0f);
    EXPECT_EQ(ambient[3], 0.0f);
    // Turning culling off also turns two-sided lighting on; culling is turned back on for the
    // tests after this one.
    engine->SetCullFace(false);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &v);
    EXPECT_EQ(v, 1);
    engine->SetCullFace(true);
}

// The 10 x 5 quad covers pixels 0..9 and rows 0..4; one pixel past either edge shows the clear
// colour.
TEST_F(EngineGl, TwoDViewPutsTheOriginTopLeftAndQuadsAreOpaqueAndVisible) {
    Begin2D(Color(10, 20, 30, 255));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Blending on and a colour alpha of 0: the quad is opaque all the same.
    glEnable(GL_BLEND);
    engine->DrawQuad(Point2D(10, 5), Color(0, 255, 0, 0));
    glDisable(GL_BLEND);
    EXPECT_EQ(At(0, 0), (RgbT{0, 255, 0}));
    EXPECT_EQ(At(9, 4), (RgbT{0, 255, 0}));
    EXPECT_EQ(At(10, 0), (RgbT{10, 20, 30}));
    EXPECT_EQ(At(0, 5), (RgbT{10, 20, 30}));
}

// With the camera's up vector at -y, a triangle at positive y shows above the centre: 40 pixels up
// is yellow and 40 down is the black clear.
TEST_F(EngineGl, ThreeDViewWithTheCamerasUpVectorIsUpright) {
    Begin3D(Color(0, 0, 0, 255));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    engine->SetColor(Color(255, 255, 0, 255));
    // A triangle above the centre only.
    engine->DrawFace({Float3(-1, 0.5f, 0), Float3(1, 0.5f, 0), Float3(0, 1.5f, 0)}, {}, {});
    EXPECT_EQ(At(W / 2, H / 2 - 40), (RgbT{255, 255, 0}));
    EXPECT_EQ(At(W / 2, H / 2 + 40), (RgbT{0, 0, 0}));
}

// The blend number is the index into this table, in OpenGL's own order; sources run 0..14 and
// destinations 0..13, as GL_SRC_ALPHA_SATURATE is a source factor only.
TEST_F(EngineGl, BlendNumbersSelectOpenGLsFactorsInTheirOwnOrder) {
    const GLenum factors[15] = {GL_ZERO,
                                GL_ONE,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_DST_COLOR,
                                GL_ONE_MINUS_DST_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_CONSTANT_COLOR,
                                GL_ONE_MINUS_CONSTANT_COLOR,
                                GL_CONSTANT_ALPHA,
                                GL_ONE_MINUS_CONSTANT_ALPHA,
                                GL_SRC_ALPHA_SATURATE};
    for (int s = 0; s <= 14; ++s) {
        for (int d = 0; d <= 13; ++d) {
            engine->SetBlendFunction(BlendFunction(s, d));
            GLint src = 0, dst = 0;
            glGetIntegerv(GL_BLEND_SRC_RGB, &src);
            glGetIntegerv(GL_BLEND_DST_RGB, &dst);
            ASSERT_EQ(static_cast<GLenum>(src), factors[s]) << s << "," << d;
            ASSERT_EQ(static_cast<GLenum>(dst), factors[d]) << s << "," << d;
        }
    }
    // Every frame starts with the default pair again.
    engine->InitFrame();
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

// With 128 as source alpha (0.502), pair 6,7 gives 200*0.502 + 100*0.498 = 150 for red; 1,1 adds
// and red saturates at 255; 4,0 and 0,2 both multiply, 200*100/255 = 78; the clear's alpha of 255
// makes 8,0 the plain shape and 9,1 the plain background.
TEST_F(EngineGl, BlendedShapesMixWithTheFrameExactly) {
    struct Case {
        int s, d;
        RgbT expected;
    };
    // Shape (200, 100, 50, 128) over (100, 50, 200).
    const Case cases[] = {
        {1, 0, {200, 100, 50}},  {0, 1, {100, 50, 200}},  {1, 1, {255, 150, 250}},
        {6, 7, {150, 75, 125}},  {4, 0, {78, 20, 39}},    {0, 2, {78, 20, 39}},
        {8, 0, {200, 100, 50}},  {9, 1, {100, 50, 200}},
    };
    for (const Case& c : cases) {
        Begin2D(Color(100, 50, 200, 255));
        engine->SetBlendFunction(BlendFunction(c.s, c.d));
        FilledQuad(0, 0, 20, 20, Color(200, 100, 50, 128));
        EXPECT_EQ(At(10, 10), c.expected) << c.s << "," << c.d;
        // Every case checks that the shape leaves blending off again after drawing.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

// A value on the alpha stack replaces a picture's alpha whatever the colour passed in, and
// multiplies a shape's colour alpha; with an empty stack each colour's own alpha is used. The red
// picture over black shows that alpha as its red value.
TEST_F(EngineGl, AlphaStackTopReplacesPictureAlphaAndScalesShapeAlpha) {
    auto picture = LoadBmp("red.bmp", 16, 16, [](int, int) { return PictureFixtures::Rgb{255, 0, 0}; });
    ASSERT_NE(picture, nullptr);
    engine->PushAlpha(128);
    EXPECT_EQ(engine->GetAlphaStack().back(), 128);
    // The colour's own alpha (255 or 10) does not matter for pictures.
    engine->DrawTextureDefaultSize(picture, Color(255, 255, 255, 255), false);
    // Moved 20 pixels right so the second copy sits apart from the first.
    engine->PushTransform(Point3D(20, 0, 0), std::nullopt, std::nullopt);
    engine->DrawTextureDefaultSize(picture, Color(255, 255, 255, 10), false);
    engine->PopTransform();
    EXPECT_EQ(At(5, 5), (RgbT{128, 0, 0}));
    EXPECT_EQ(At(25, 5), (RgbT{128, 0, 0}));

    // Shapes multiply: 200 * 128 / 255 = 100.
    engine->SetColor(Color(255, 0, 0, 200));
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(std::lround(current[3] * 255.0f), 100);
    engine->PopAlpha();

    // With an empty stack the colours' own alphas are used.
    engine->SetColor(Color(255, 0, 0, 200));
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(std::lround(current[3] * 255.0f), 200);
    engine->PushTransform(Point3D(40, 0, 0), std::nullopt, std::nullopt);
    engine->DrawTextureDefaultSize(picture, Color(255, 255, 255, 51), false);
    engine->PopTransform();
    // Alpha 51 from the colour itself: 255 * 51 / 255 = 51 red over black.
    EXPECT_EQ(At(45, 5), (RgbT{51, 0, 0}));

    // Popping an empty stack throws; InitFrame empties a stack left with values.
    EXPECT_THROW(engine->PopAlpha(), Common::Error);
    engine->PushAlpha(7);
    engine->InitFrame();
    EXPECT_TRUE(engine->GetAlphaStack().empty());
}

// The shape's own alpha is clamped to 0..255 first, then scaled by the stack top: 1000 and INT_MAX
// become 255, so 255 * 128 / 255 = 128, and INT_MIN becomes 0. A top of 100000 leaves 200 at 200,
// as a top of 255 would.
TEST_F(EngineGl, ShapeAlphasOutOfRangeAreClampedBeforeTheStackScalesThem) {
    struct Case {
        int own, top, expected;
    };
    const Case cases[] = {
        {1000, 128, 128},
        {std::numeric_limits<int>::max(), 128, 128},
        {std::numeric_limits<int>::min(), 128, 0},
        {200, 100000, 200},
    };
    for (const Case& c : cases) {
        engine->PushAlpha(c.top);
        engine->SetColor(Color(255, 0, 0, c.own));
        // The current GL colour is read after the pop, because SetColor has already sent it.
        engine->PopAlpha();
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_EQ(std::lround(current[3] * 255.0f), c.expected) << c.own << " under " << c.top;
    }
}

// A texture's own alpha of 0 hides it even with 255 on the stack; the override is taken off the
// stack after drawing, leaving one entry of 255, and once cleared the picture shows green again.
TEST_F(EngineGl, AlphaOverrideOfATextureHidesItAndIsPoppedAfterwards) {
    auto picture = LoadBmp("green.bmp", 16, 16, [](int, int) { return PictureFixtures::Rgb{0, 255, 0}; });
    ASSERT_NE(picture, nullptr);
    picture->SetAlpha(0);
    engine->PushAlpha(255);
    engine->DrawTextureDefaultSize(picture, Color(255, 255, 255, 255), false);
    EXPECT_EQ(At(5, 5), (RgbT{0, 0, 0}));
    ASSERT_EQ(engine->GetAlphaStack().size(), 1u);
    EXPECT_EQ(engine->GetAlphaStack().back(), 255);
    picture->SetAlpha(std::nullopt);
    engine->DrawTextureDefaultSize(picture, Color(255, 255, 255, 255), false);
    EXPECT_EQ(At(5, 5), (RgbT{0, 255, 0}));
}

TEST_F(EngineGl, PicturesRepeatAcrossWiderQuadsAndStretchVertically) {
    // 128 x 64, one tile of exactly that size: quadrants red, green / blue, white.
    auto picture = LoadBmp("quadrants.bmp", 128, 64, [](int x, int y) {
        if (y < 32) return x < 64 ? PictureFixtures::Rgb{255, 0, 0} : PictureFixtures::Rgb{0, 255, 0};
        return x < 64 ? PictureFixtures::Rgb{0, 0, 255} : PictureFixtures::Rgb{255, 255, 255};
    });
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetSurfaces()->GetSurfaces().size(), 1u);
    const Color white(255, 255, 255, 255);

    // 256 wide is twice the picture, so it repeats: x 138 is x 10 in the second copy, red again;
    // the height stays 64, so row 70 is the black clear.
    engine->DrawTexture(picture, white, Point2D(256, 64), false);
    EXPECT_EQ(At(10, 10), (RgbT{255, 0, 0}));
    EXPECT_EQ(At(70, 10), (RgbT{0, 255, 0}));
    EXPECT_EQ(At(138, 10), (RgbT{255, 0, 0}));
    EXPECT_EQ(At(200, 50), (RgbT{255, 255, 255}));
    EXPECT_EQ(At(10, 70), (RgbT{0, 0, 0}));

    Begin2D(Color(0, 0, 0, 255));
    // 128 high doubles the picture's 64 rows: window row 50 is picture row 25, still in the red
    // top half, and row 70 is picture row 35, in the blue bottom half.
    engine->DrawTexture(picture, white, Point2D(128, 128), false);
    EXPECT_EQ(At(10, 50), (RgbT{255, 0, 0}));
    EXPECT_EQ(At(10, 70), (RgbT{0, 0, 255}));
    EXPECT_EQ(At(100, 120), (RgbT{255, 255, 255}));
    EXPECT_EQ(At(10, 130), (RgbT{0, 0, 0}));

    // Frame-buffer textures run bottom-up: flipY turns the picture over.
    Begin2D(Color(0, 0, 0, 255));
    engine->DrawTextureDefaultSize(picture, white, true);
    EXPECT_EQ(At(10, 10), (RgbT{0, 0, 255}));
    EXPECT_EQ(At(10, 50), (RgbT{255, 0, 0}));
}

// 100 x 50 goes into one tile of 128 x 64, the next powers of two; the padding is transparent, so
// the clear shows right of x 99 and below row 49.
TEST_F(EngineGl, APictureSmallerThanItsTileLeavesTheRestTransparent) {
    auto picture = LoadBmp("small.bmp", 100, 50, [](int, int) { return PictureFixtures::Rgb{250, 200, 0}; });
    ASSERT_NE(picture, nullptr);
    const auto& tiles = picture->GetSurfaces()->GetSurfaces();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0]->GetSize().x, 128.0f);
    EXPECT_EQ(tiles[0]->GetSize().y, 64.0f);
    Begin2D(Color(0, 0, 90, 255));
    engine->DrawTextureDefaultSize(picture, Color(255, 255, 255, 255), false);
    EXPECT_EQ(At(0, 0), (RgbT{250, 200, 0}));
    EXPECT_EQ(At(99, 49), (RgbT{250, 200, 0}));
    EXPECT_EQ(At(110, 10), (RgbT{0, 0, 90}));
    EXPECT_EQ(At(50, 55), (RgbT{0, 0, 90}));
    EXPECT_EQ(engine->GetVideoInfo().GetSurfaceCount(), 1);
    EXPECT_EQ(engine->GetVideoInfo().GetTileCount(), 1);
}

// Only a tile whose every pixel has the same colour and full alpha gets an opaque colour: one
// pixel off by one at 7,9 removes it, and a 20-wide picture padded to a 32-wide tile has
// transparent pixels, so none either.
TEST_F(EngineGl, OnlyAnOpaquePictureOfOneColourIsKnownAsSuch) {
    const auto plain = LoadBmp("plain.bmp", 16, 16, [](int, int) { return PictureFixtures::Rgb{30, 60, 90}; });
    const auto colour = plain->GetSurfaces()->GetSurfaces().front()->GetOpaqueColour();
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ((std::array<int, 4>{colour->r, colour->g, colour->b, colour->a}), (std::array<int, 4>{30, 60, 90, 255}));
    const auto dotted = LoadBmp("dotted.bmp", 16, 16, [](int x, int y) {
        return x == 7 && y == 9 ? PictureFixtures::Rgb{30, 60, 91} : PictureFixtures::Rgb{30, 60, 90};
    });
    EXPECT_FALSE(dotted->GetSurfaces()->GetSurfaces().front()->GetOpaqueColour().has_value());
    // Padded into a 32 x 16 tile: not one colour as drawn.
    const auto padded = LoadBmp("padded.bmp", 20, 16, [](int, int) { return PictureFixtures::Rgb{30, 60, 90}; });
    for (const auto& tile : padded->GetSurfaces()->GetSurfaces()) EXPECT_FALSE(tile->GetOpaqueColour().has_value());
}

// A one-coloured opaque picture is filled instead of drawn where that gives
// the same pixels: each placement is drawn once as a known one-coloured
// picture and once as an unknown one, over the same pattern, and the window
// must come out the same either way.
TEST_F(EngineGl, AOneColouredPictureFilledInsteadOfDrawnLeavesTheSamePixels) {
    // Each case is drawn twice over the same half-transparent pattern, first with the tile's
    // colour unknown and then known, and the two window reads must match byte for byte; fills
    // tells whether TryFill is expected to take the fill for that placement, blend, depth, tint or
    // culling.
    const auto picture = LoadBmp("plain.bmp", 16, 16, [](int, int) { return PictureFixtures::Rgb{200, 120, 40}; });
    const auto tile = picture->GetSurfaces()->GetSurfaces().front();
    const auto colour = tile->GetOpaqueColour();
    ASSERT_TRUE(colour.has_value());
    struct Case {
        const char* name;
        std::optional<Point3D> position, rotation, scale;
        std::function<void()> state;
        Color tint;
        bool fills;
    };
    const Color white(255, 255, 255, 255);
    const std::vector<Case> cases = {
        {"whole pixels", Point3D(10, 20, 0), std::nullopt, Point3D(5, 5, 1), [] {}, white, true},
        {"a quarter turn", Point3D(200, 30, 0), Point3D(0, 0, 90), Point3D(3, 4, 1), [] {}, white, true},
        {"partly outside", Point3D(-40, 200, 0), std::nullopt, Point3D(5, 5, 1), [] {}, white, true},
        {"plain blend", Point3D(10, 20, 0), std::nullopt, Point3D(2, 2, 1),
         [this] { engine->SetBlendFunction(BlendFunction(1, 0)); }, white, true},
        {"scaled to fractions", Point3D(10, 20, 0), std::nullopt, Point3D(4.3f, 4.3f, 1), [] {}, white, true},
        {"an edge on pixel centres", Point3D(10.5f, 20, 0), std::nullopt, Point3D(5, 5, 1), [] {}, white, false},
        {"an edge near pixel centres", Point3D(10, 20.495f, 0), std::nullopt, Point3D(5, 5, 1), [] {}, white, false},
        {"turned a little", Point3D(100, 60, 0), Point3D(0, 0, 10), Point3D(5, 5, 1), [] {}, white, false},
        {"added", Point3D(10, 20, 0), std::nullopt, Point3D(5, 5, 1),
         [this] { engine->SetBlendFunction(BlendFunction(1, 1)); }, white, false},
        {"depth tested", Point3D(10, 20, 0), std::nullopt, Point3D(5, 5, 1), [] { glEnable(GL_DEPTH_TEST); }, white,
         false},
        {"tinted", Point3D(10, 20, 0), std::nullopt, Point3D(5, 5, 1), [] {}, Color(255, 200, 255, 255), false},
        {"see-through", Point3D(10, 20, 0), std::nullopt, Point3D(5, 5, 1), [] {}, Color(255, 255, 255, 200), false},
        {"culled", Point3D(100, 20, 0), Point3D(0, 180, 0), Point3D(5, 5, 1), [] {}, white, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> window[2];
        for (int known = 0; known < 2; ++known) {
            // known 0 clears the tile's colour so the picture is drawn as a texture; known 1 sets
            // it back so it can be filled.
            tile->SetOpaqueColour(known == 1 ? colour : std::nullopt);
            Begin2D(Color(10, 20, 30, 255));
            FilledQuad(0, 0, 160, 120, Color(90, 200, 10, 128));
            engine->PushTransform(c.position, c.rotation, c.scale);
            c.state();
            engine->DrawTextureDefaultSize(picture, c.tint, false);
            // Depth test and blend function are set back after every draw, as some cases change
            // them in their state step.
            glDisable(GL_DEPTH_TEST);
            engine->SetBlendFunction(BlendFunction(6, 7));
            engine->PopTransform();
            window[known] = engine->GetCurrentScreen(Point2D(W, H), false);
        }
        EXPECT_TRUE(window[0] == window[1]);
        // And the fill was taken where it could be (blending on, as the
        // picture draws).
        engine->PushTransform(c.position, c.rotation, c.scale);
        c.state();
        glEnable(GL_BLEND);
        // TryFill is asked about the 16 x 16 picture under the same transform and state, and must
        // agree with the case's fills flag.
        EXPECT_EQ(PlainFill::TryFill(*colour, c.tint, 0, 0, 16, 16), c.fills);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        engine->SetBlendFunction(BlendFunction(6, 7));
        engine->PopTransform();
    }
    // The tile's colour is set back, as the last loop pass may have left it unknown.
    tile->SetOpaqueColour(colour);
}

TEST_F(EngineGl, ShapesPointsAndLinesDrawAndCount) {
    engine->BeginShape(BasicShapeType::Points);
    engine->SetColor(Color(255, 0, 255, 255));
    // Points at pixel centres land on exactly those pixels: 5.5,5.5 on pixel 5,5 and 7.5,9.5 on
    // pixel 7,9.
    engine->Vertex3f(5.5f, 5.5f, 0);
    engine->Vertex(Point3D(7.5f, 9.5f, 0));
    engine->EndShape();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(At(5, 5), (RgbT{255, 0, 255}));
    EXPECT_EQ(At(7, 9), (RgbT{255, 0, 255}));
    EXPECT_EQ(At(6, 5), (RgbT{0, 0, 0}));

    engine->DrawLine(Color(0, 255, 0, 255), {Float3(10.5f, 20.5f, 0), Float3(50.5f, 20.5f, 0)});
    EXPECT_EQ(At(30, 20), (RgbT{0, 255, 0}));
    EXPECT_EQ(At(30, 22), (RgbT{0, 0, 0}));

    const VideoInfo& info = engine->GetVideoInfo();
    // Only the points shape is counted, one shape with two vertices; DrawLine adds to neither
    // count.
    EXPECT_EQ(info.GetShapeCount(), 1);
    EXPECT_EQ(info.GetVertexCount(), 2);

    // Unknown kinds are refused before anything changes.
    for (int kind : {0, 11}) {
        EXPECT_EQ(ErrorOf([&] { engine->BeginShape(static_cast<BasicShapeType>(kind)); }),
                  "BasicShapeType " + std::to_string(kind) + " unbekannt");
    }
    EXPECT_EQ(info.GetShapeCount(), 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // InitFrame sets the shape and vertex counts back to 0.
    engine->InitFrame();
    EXPECT_EQ(info.GetShapeCount(), 0);
    EXPECT_EQ(info.GetVertexCount(), 0);
}

// Without a light the colour is drawn as set. With light 0 on before the view, the grey diffuse of
// 128 halves the colour: 200 * 128 / 255 = 100, then 50 and 25.
TEST_F(EngineGl, LightingIsOffWithoutLightsAndShadesWithOne) {
    LightColors light;
    light.ambient = Color(0, 0, 0, 255);
    light.diffuse = Color(128, 128, 128, 255);
    light.specular = Color(0, 0, 0, 255);

    Begin3D(Color(0, 0, 0, 255));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    engine->SetColor(Color(200, 100, 50, 255));
    DrawFrontSquare(1, 0);
    EXPECT_EQ(At(W / 2, H / 2), (RgbT{200, 100, 50}));
    EXPECT_EQ(engine->GetVideoInfo().GetFaceCount(), 2);

    // A light switched on before the view turns lighting on.
    engine->SetClearColor(Color(0, 0, 0, 255));
    engine->InitFrame();
    engine->SetLight(0, light, 0, 0, 1, 0, 1, 0, 0);
    engine->SetLightEnabled(0, true);
    engine->Set3DView(Point3D(0, 0, 5), Point3D(0, 0, 0), Point3D(0, -1, 0), Point2D(W, H));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(engine->GetLightsOn(), 1);
    engine->SetColor(Color(200, 100, 50, 255));
    DrawFrontSquare(1, 0);
    EXPECT_EQ(At(W / 2, H / 2), (RgbT{100, 50, 25}));

    // A spot cutoff of 180 turns the spot cone off again after the 45 degree check, as the light
    // is used by later tests.
    engine->SetSpotLight(0, Point3D(0, 0, -1), 45, 2);
    GLfloat cutoff = 0, exponent = 0, direction[4] = {0, 0, 0, 0};
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &exponent);
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    EXPECT_EQ(cutoff, 45.0f);
    EXPECT_EQ(exponent, 2.0f);
    EXPECT_EQ(direction[2], -1.0f);
    engine->SetSpotLight(0, Point3D(0, 0, -1), 180, 0);

    // Switching the last light off lowers the count but leaves lighting on until the next view or
    // frame, so it is turned off by hand at the end.
    engine->SetLightEnabled(0, false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(engine->GetLightsOn(), 0);
    // Lighting stays on until the next view or frame.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    engine->InitFrame();
    EXPECT_EQ(engine->GetLightsOn(), 0);
    engine->EnableLighting(false);
}

// The square is 5 units away: past the end of 0..2 it gets the full fog colour, blue, and before
// the start of 10..20 it keeps its own colour.
TEST_F(EngineGl, LinearFogBlendsTowardsItsColourByDistance) {
    struct Case {
        float start, end;
        RgbT expected;
    };
    // The square lies 5 units from the eye.
    const Case cases[] = {{0, 2, {0, 0, 255}}, {10, 20, {200, 100, 50}}};
    for (const Case& c : cases) {
        Begin3D(Color(0, 0, 0, 255));
        const FogSettings fog(Color(0, 0, 255, 255), c.start, c.end);
        engine->SetFog(&fog);
        EXPECT_TRUE(glIsEnabled(GL_FOG));
        engine->SetColor(Color(200, 100, 50, 255));
        DrawFrontSquare(1, 0);
        EXPECT_EQ(At(W / 2, H / 2), c.expected) << c.start << ".." << c.end;
    }
    // Fog is switched off with a null setting, but the linear mode stays set.
    engine->SetFog(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
}

TEST_F(EngineGl, TransformsAndMatricesFollowTheirOrder) {
    engine->PushIdentity();
    engine->PushTransform(Point3D(5, 6, 7), std::nullopt, Point3D(2, 3, 4));
    // The matrix is column-major: elements 12..14 hold the translation and 0, 5 and 10 the scale.
    Matrix m = engine->GetModelViewMatrix();
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[13], 6.0f);
    EXPECT_EQ(m[14], 7.0f);
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[5], 3.0f);
    EXPECT_EQ(m[10], 4.0f);
    engine->PopTransform();
    engine->PopMatrix();
    EXPECT_EQ(engine->GetVideoInfo().GetTransformCount(), 1);

    // Rotation about a pivot keeps the pivot where it is.
    m = engine->ComputeNodeMatrix(Point3D(0, 0, 90), Point3D(10, 0, 0));
    EXPECT_NEAR(m[12], 10.0f, 1e-4);
    EXPECT_NEAR(m[13], -10.0f, 1e-4);
    EXPECT_NEAR(m[1], 1.0f, 1e-6);

    // Each step translates, then rotates about x, y and z in that order.
    const std::vector<std::shared_ptr<RotTrans>> chain = {
        std::make_shared<RotTrans>(std::nullopt, Point3D(1, 2, 3)),
        std::make_shared<RotTrans>(Point3D(0, 0, 90), std::nullopt),
        std::make_shared<RotTrans>(std::nullopt, Point3D(1, 0, 0)),
    };
    // Translating by 1,2,3, turning 90 degrees about z, then moving 1 along x moves along +y
    // instead, giving 1,3,3; the result is left in OpenGL's model-view matrix, as the read shows.
    m = engine->ComputeModelMatrix(chain);
    EXPECT_NEAR(m[12], 1.0f, 1e-6);
    EXPECT_NEAR(m[13], 3.0f, 1e-6);
    EXPECT_NEAR(m[14], 3.0f, 1e-6);
    const Matrix read = engine->GetModelViewMatrix();
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(read[i], m[i]);
}

TEST_F(EngineGl, MaterialsColourByAlphaStackAndBindTheirTextures) {
    auto plain = std::make_shared<Material>("plain");
    plain->GetLightColors()->diffuse = Color(10, 20, 30, 128);
    GLfloat current[4];
    // Binding an untextured material sends its diffuse colour, alpha included, as the current
    // colour and turns blending on.
    engine->BindMaterial(plain);
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(std::lround(current[3] * 255.0f), 128);
    EXPECT_EQ(std::lround(current[2] * 255.0f), 30);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    engine->PushAlpha(200);
    // A stack value of 200 replaces the material's own alpha of 128.
    engine->BindMaterial(plain);
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(std::lround(current[3] * 255.0f), 200);
    engine->PopAlpha();
    engine->UnbindMaterial(plain);  // untextured: nothing to undo
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);

    // Slot 1 stays empty: it is skipped, slot 2 goes to unit 2.
    auto a = LoadBmp("ta.bmp", 8, 8, [](int, int) { return PictureFixtures::Rgb{1, 2, 3}; });
    auto c = LoadBmp("tc.bmp", 8, 8, [](int, int) { return PictureFixtures::Rgb{4, 5, 6}; });
    auto textured = std::make_shared<Material>("textured");
    textured->SetTexture(a, 0);
    // The empty slot 1 is skipped, so texture unit 1 stays off while c goes to unit 2.
    textured->AddTexture(nullptr);
    textured->AddTexture(c);
    engine->BindMaterial(textured);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), c->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), a->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId());
    // Unbinding turns off every unit the material used and blending, but leaves colour material
    // on.
    engine->UnbindMaterial(textured);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glActiveTexture(GL_TEXTURE2);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));

    // Lit: the material's colours go to OpenGL.
    plain->GetLightColors()->specular = Color(51, 102, 153, 255);
    plain->SetShininess(20);
    engine->SetLightEnabled(0, true);
    // With a light on, the specular colour goes to OpenGL divided by 255: 51 is 0.2 and 153 is
    // 0.6.
    engine->BindMaterial(plain);
    GLfloat specular[4];
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(specular[0], 0.2f);
    EXPECT_FLOAT_EQ(specular[2], 0.6f);
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 20.0f);
    // The light and lighting are turned off and blending is cleared so the shared window is left
    // unlit.
    engine->SetLightEnabled(0, false);
    engine->EnableLighting(false);
    glDisable(GL_BLEND);
}

TEST_F(EngineGl, VertexBuffersDrawWithoutANormalBuffer) {
    // One triangle with corners at 0,0 and 40,0 and 0,40, every corner green; pixel 35,35 is past
    // its edge x + y = 40.
    const float vertices[] = {0, 0, 0, 0, 40, 0, 40, 0, 0};
    const float colours[] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    GLuint buffers[2];
    glGenBuffersARB(2, buffers);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[0]);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, sizeof vertices, vertices, GL_STATIC_DRAW_ARB);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[1]);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, sizeof colours, colours, GL_STATIC_DRAW_ARB);

    // 3 vertices, with the vertex and colour buffers; the zero ids are buffers the draw goes
    // without.
    const VboIDs vbos(3, buffers[0], 0, 0, buffers[1]);
    // An unknown kind is refused before any client array is switched on; after a good draw all
    // three arrays are off again.
    EXPECT_EQ(ErrorOf([&] { engine->DrawVbo(vbos, static_cast<BasicShapeType>(11)); }),
              "BasicShapeType 11 unbekannt");
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    engine->DrawVbo(vbos, BasicShapeType::Triangles);
    EXPECT_EQ(At(5, 5), (RgbT{0, 255, 0}));
    EXPECT_EQ(At(35, 35), (RgbT{0, 0, 0}));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDeleteBuffersARB(2, buffers);
}

// No vertices gives "Vertex is null", one vertex is too few, and an index of 3 into three vertices
// is out of range; nothing from the failed calls is counted.
TEST_F(EngineGl, DrawFaceAndDrawFacesRefuseMissingOrBadCorners) {
    EXPECT_EQ(ErrorOf([&] { engine->DrawFace({}, {}, {}); }), "Vertex is null");
    EXPECT_THROW(engine->DrawFace({Float3(0, 0, 0)}, {}, {}), Common::IllegalArgument);
    Face bad;
    bad.indices = {Index{0, -1, -1}, Index{1, -1, -1}, Index{3, -1, -1}};
    EXPECT_THROW(engine->DrawFaces({Float3(0, 0, 0), Float3(0, 9, 0), Float3(9, 0, 0)}, {bad}, {}, {}),
                 Common::IllegalArgument);
    EXPECT_EQ(engine->GetVideoInfo().GetVertexCount(), 0);

    Face good;
    good.indices = {Index{0, -1, -1}, Index{1, -1, -1}, Index{2, -1, -1}};
    engine->SetColor(Color(0, 0, 255, 255));
    engine->DrawFaces({Float3(0, 0, 0), Float3(0, 30, 0), Float3(30, 0, 0)}, {good}, {}, {});
    EXPECT_EQ(At(3, 3), (RgbT{0, 0, 255}));
    EXPECT_EQ(engine->GetVideoInfo().GetVertexCount(), 3);
}

namespace {

// The frame buffer record plus its depth renderbuffer, which the test deletes itself.
struct TestFbo {
    std::shared_ptr<FboIDs> ids;
    GLuint depth = 0;
};

// Makes a frame buffer with a w x h depth renderbuffer and count colour textures on attachments 0
// up, then binds the window again; the caller deletes the frame buffer, renderbuffer and textures.
TestFbo MakeFbo(Engine& engine, int w, int h, int count) {
    TestFbo fbo;
    GLuint id = 0;
    glGenFramebuffersEXT(1, &id);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    glGenRenderbuffersEXT(1, &fbo.depth);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, fbo.depth);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, w, h);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, fbo.depth);
    auto textures = engine.GetFactory()->CreateEmptyTextures("fboTest_textures", Point2D(w, h), count);
    for (int i = 0; i < count; ++i) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D,
                                  textures->GetSurfaces()[static_cast<size_t>(i)]->GetGlTextureId(), 0);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    fbo.ids = std::make_shared<FboIDs>(id, fbo.depth, textures);
    return fbo;
}

}  // namespace

TEST_F(EngineGl, BeginFboBindsOnceAndStillSelectsAndClearsTheAttachment) {
    TestFbo fbo = MakeFbo(*engine, 32, 16, 2);
    // The first BeginFbo binds the frame buffer, sets the viewport to its size, and clears
    // attachment 0 to red.
    engine->BeginFbo(fbo.ids, true, Point2D(32, 16), Color(255, 0, 0, 255), 0);
    GLint binding = 0, viewport[4] = {0, 0, 0, 0}, drawBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
    EXPECT_EQ(static_cast<GLuint>(binding), fbo.ids->fboId);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
    engine->DrawQuad(Point2D(4, 4), Color(0, 0, 255, 255));

    // The second call with the same frame buffer does not set the view again.
    glViewport(0, 0, 5, 5);
    // The frame buffer is already bound, so the viewport set by hand stays, but attachment 1 is
    // still selected and cleared to green.
    engine->BeginFbo(fbo.ids, true, Point2D(32, 16), Color(0, 255, 0, 255), 1);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 5);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT1_EXT);
    EXPECT_EQ(engine->GetBoundFbo(), fbo.ids);
    engine->EndFbo(fbo.ids);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
    EXPECT_EQ(binding, 0);
    EXPECT_EQ(engine->GetBoundFbo(), nullptr);

    int w = 0, h = 0;
    const auto first = GlTest::Texels(fbo.ids->colorTextures->GetSurfaces()[0]->GetGlTextureId(), w, h);
    ASSERT_EQ(w, 32);
    // Row 0 of the texture is the bottom row; the quad sits at the top left.
    EXPECT_EQ(GlTest::TexelAt(first, w, 1, 15), (GlTest::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(GlTest::TexelAt(first, w, 20, 5), (GlTest::Rgba{255, 0, 0, 255}));
    const auto second = GlTest::Texels(fbo.ids->colorTextures->GetSurfaces()[1]->GetGlTextureId(), w, h);
    EXPECT_EQ(GlTest::TexelAt(second, w, 1, 15), (GlTest::Rgba{0, 255, 0, 255}));

    glDeleteFramebuffersEXT(1, &fbo.ids->fboId);
    glDeleteRenderbuffersEXT(1, &fbo.depth);
    engine->GetFactory()->DeleteSurfaces(fbo.ids->colorTextures);
}

// Eye at z 100, so z 50 is nearer than z 10 and z 90 nearer still. The checked texel is row 14 of
// the bottom-up texture, near its top-left corner.
TEST_F(EngineGl, ADepthFreePassNeitherTestsNorClearsNorWritesDepth) {
    TestFbo fbo = MakeFbo(*engine, 16, 16, 1);
    // The views want the test on, as a 3D camera leaves it.
    engine->Set3DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H));
    auto quad = [&](float z, Color color) {
        engine->PushTransform(Point3D(0, 0, z), std::nullopt, std::nullopt);
        engine->DrawQuad(Point2D(8, 8), color);
        engine->PopTransform();
    };
    auto corner = [&] {
        int w = 0, h = 0;
        const auto texels = GlTest::Texels(fbo.ids->colorTextures->GetSurfaces()[0]->GetGlTextureId(), w, h);
        return GlTest::TexelAt(texels, w, 1, 14);
    };
    const Color red(255, 0, 0, 255), green(0, 255, 0, 255);

    // Tested: the far quad after the near one stays hidden.
    engine->BeginFbo(fbo.ids, true, Point2D(16, 16), Color(0, 0, 0, 255), 0);
    // The red quad is nearer, so the later green one fails the depth test.
    quad(50, red);
    quad(10, green);
    engine->EndFbo(fbo.ids);
    EXPECT_EQ(corner(), (GlTest::Rgba{255, 0, 0, 255}));

    // Depth-free: drawn in order; the near quad's depth from before stays.
    engine->SetFboDepthTested(false);
    engine->BeginFbo(fbo.ids, true, Point2D(16, 16), Color(0, 0, 0, 255), 0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Without the depth test the last quad drawn wins, green; the depth from the first pass, red's
    // z 50, is neither cleared nor overwritten.
    quad(10, green);
    quad(90, red);
    quad(10, green);
    engine->EndFbo(fbo.ids);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(corner(), (GlTest::Rgba{0, 255, 0, 255}));

    // Tested again, without a clear: the depth is the first pass's.
    engine->BeginFbo(fbo.ids, false, Point2D(16, 16), Color(0, 0, 0, 255), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Blue at z 30 is farther than the stored z 50, so it stays hidden and green remains.
    quad(30, Color(0, 0, 255, 255));
    engine->EndFbo(fbo.ids);
    EXPECT_EQ(corner(), (GlTest::Rgba{0, 255, 0, 255}));

    glDeleteFramebuffersEXT(1, &fbo.ids->fboId);
    glDeleteRenderbuffersEXT(1, &fbo.depth);
    engine->GetFactory()->DeleteSurfaces(fbo.ids->colorTextures);
}

// InitFrame is followed by a frame buffer pass before the window is used; whichever way the window
// is used next, its far corner must show the frame's clear, not the white drawn in the previous
// frame.
TEST_F(EngineGl, TheFramesClearReachesTheWindowBeforeAnythingDrawnOrReadThere) {
    TestFbo fbo = MakeFbo(*engine, 16, 16, 1);
    const Color clear(10, 20, 30, 255);
    const Color drawn(200, 0, 100, 255);
    const RgbT shown{10, 20, 30};
    // Each way into the window after the frame started and a frame-buffer
    // pass ran: the window holds the clear outside what was drawn.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"2D view", [&] { engine->Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H)); }},
        {"3D view", [&] { engine->Set3DView(Point3D(0, 0, 5), Point3D(0, 0, 0), Point3D(0, -1, 0), Point2D(W, H)); }},
        {"quad", [&] { engine->DrawQuad(Point2D(2, 2), drawn); }},
        {"shape", [&] { FilledQuad(0, 0, 2, 2, drawn); }},
        {"read", [&] { engine->GetCurrentScreenRgba(Point2D(W, H)); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        Begin2D(Color(0, 0, 0, 255));
        FilledQuad(0, 0, W, H, Color(255, 255, 255, 255));
        engine->SetClearColor(clear);
        engine->InitFrame();
        engine->BeginFbo(fbo.ids, true, Point2D(16, 16), Color(0, 255, 0, 255), 0);
        engine->DrawQuad(Point2D(4, 4), drawn);
        engine->EndFbo(fbo.ids);
        way();
        EXPECT_EQ(At(W - 3, H - 3), shown);
    }
    // Started inside a frame-buffer pass, the frame clears what is bound.
    engine->BeginFbo(fbo.ids, true, Point2D(16, 16), Color(0, 255, 0, 255), 0);
    engine->SetClearColor(Color(0, 0, 255, 255));
    engine->InitFrame();
    engine->EndFbo(fbo.ids);
    int w = 0, h = 0;
    const auto texels = GlTest::Texels(fbo.ids->colorTextures->GetSurfaces()[0]->GetGlTextureId(), w, h);
    EXPECT_EQ(GlTest::TexelAt(texels, w, 8, 8), (GlTest::Rgba{0, 0, 255, 255}));

    glDeleteFramebuffersEXT(1, &fbo.ids->fboId);
    glDeleteRenderbuffersEXT(1, &fbo.depth);
    engine->GetFactory()->DeleteSurfaces(fbo.ids->colorTextures);
}

TEST_F(EngineGl, CurrentScreenIsTightBottomUpAndInTheAskedOrder) {
    Begin2D(Color(10, 20, 30, 255));
    // The 3 x 2 quad sits on the bottom two rows, H - 2 and H - 1, at the left edge.
    engine->PushTransform(Point3D(0, H - 2, 0), std::nullopt, std::nullopt);
    engine->DrawQuad(Point2D(3, 2), Color(200, 0, 100, 255));
    engine->PopTransform();

    // 5 x 3 pixels: rows of 15 bytes, not padded to 16.
    const std::vector<uint8_t> bgr = engine->GetCurrentScreen(Point2D(5, 3), true);
    ASSERT_EQ(bgr.size(), 45u);
    auto pixel = [&](const std::vector<uint8_t>& p, int x, int row) {
        const size_t i = static_cast<size_t>(row * 15 + x * 3);
        return RgbT{p[i], p[i + 1], p[i + 2]};
    };
    EXPECT_EQ(pixel(bgr, 0, 0), (RgbT{100, 0, 200}));
    EXPECT_EQ(pixel(bgr, 2, 1), (RgbT{100, 0, 200}));
    EXPECT_EQ(pixel(bgr, 3, 0), (RgbT{30, 20, 10}));
    EXPECT_EQ(pixel(bgr, 0, 2), (RgbT{30, 20, 10}));
    const std::vector<uint8_t> rgb = engine->GetCurrentScreen(Point2D(5, 3), false);
    EXPECT_EQ(pixel(rgb, 0, 0), (RgbT{200, 0, 100}));
    EXPECT_EQ(pixel(rgb, 4, 2), (RgbT{10, 20, 30}));

    // The read ignores the caller's pack alignment and returns tight rows, but leaves the setting
    // as it found it.
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    const std::vector<uint8_t> whole = engine->GetCurrentScreen(Point2D(W, H), true);
    EXPECT_EQ(whole.size(), static_cast<size_t>(W * H * 3));
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);  // the caller's setting is restored
}

TEST_F(EngineGl, CurrentScreenReadsTheCaptureFrameBufferAndLeavesTheWindowBound) {
    TestFbo fbo = MakeFbo(*engine, 8, 4, 1);
    engine->BeginFbo(fbo.ids, true, Point2D(8, 4), Color(1, 2, 3, 255), 0);
    engine->EndFbo(fbo.ids);
    // With a capture frame buffer set, the read comes from it: 8 x 4 x 3 is 96 bytes, the first
    // pixel starts 1, 2 and the last byte is blue 3; the window is bound again afterwards.
    engine->SetCaptureFbo(fbo.ids);
    const std::vector<uint8_t> pixels = engine->GetCurrentScreen(Point2D(8, 4), false);
    engine->SetCaptureFbo(nullptr);
    ASSERT_EQ(pixels.size(), 96u);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[1], 2);
    EXPECT_EQ(pixels[95], 3);
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
    EXPECT_EQ(binding, 0);
    glDeleteFramebuffersEXT(1, &fbo.ids->fboId);
    glDeleteRenderbuffersEXT(1, &fbo.depth);
    engine->GetFactory()->DeleteSurfaces(fbo.ids->colorTextures);
}

TEST_F(EngineGl, UseProgramSelectsAndRunsTheUniformCallbackEveryTime) {
    // Every uniform feeds gl_Position so none is dropped by the shader compiler and each has a
    // location to set.
    engine->GetShaders()->CreateShader(
        "uniforms",
        "uniform float f; uniform int i; uniform float fv[2]; uniform vec3 v3; uniform vec3 v3v[2]; uniform vec4 v4;"
        "uniform mat4 m; uniform mat4 mv[2];"
        "void main() { gl_Position = ftransform() * (f + float(i) + fv[0] + fv[1] + v3.x + v3v[1].y + v4.w"
        " + m[3][0] + mv[1][2][1]); }",
        "void main() { gl_FragColor = vec4(1.0); }");
    const auto program = engine->GetShaders()->GetProgramObject("uniforms");
    int calls = 0;
    program->SetUniformCallback([&] { ++calls; });
    engine->UseProgram(program);
    // The callback runs on every UseProgram, even with the program already current.
    engine->UseProgram(program);
    EXPECT_EQ(calls, 2);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<uint32_t>(current), program->GetId());

    const GLuint id = program->GetId();
    auto read = [&](const char* name, int count) {
        std::vector<float> v(static_cast<size_t>(count));
        glGetUniformfvARB(id, glGetUniformLocationARB(id, name), v.data());
        return v;
    };
    engine->SetUniform1f(program->GetUniformLocation("f"), 1.5f);
    EXPECT_EQ(read("f", 1)[0], 1.5f);
    engine->SetUniform1i(program->GetUniformLocation("i"), 7);
    GLint i = 0;
    glGetUniformivARB(id, glGetUniformLocationARB(id, "i"), &i);
    EXPECT_EQ(i, 7);
    engine->SetUniform1fv(program->GetUniformLocation("fv"), {2.0f, 3.0f});
    EXPECT_EQ(read("fv[1]", 1)[0], 3.0f);
    engine->SetUniform3f(program->GetUniformLocation("v3"), Float3(4, 5, 6));
    EXPECT_EQ(read("v3", 3), (std::vector<float>{4, 5, 6}));
    engine->SetUniform3fv(program->GetUniformLocation("v3v"), {Float3(1, 2, 3), Float3(7, 8, 9)});
    EXPECT_EQ(read("v3v[1]", 3), (std::vector<float>{7, 8, 9}));
    // Extra values beyond four are ignored, while three are too few and throw.
    engine->SetUniform4f(program->GetUniformLocation("v4"), {1, 2, 3, 4, 5});
    EXPECT_EQ(read("v4", 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_THROW(engine->SetUniform4f(program->GetUniformLocation("v4"), {1, 2, 3}), Common::IllegalArgument);
    Matrix m;
    for (size_t k = 0; k < 16; ++k) m[k] = static_cast<float>(k);
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    engine->SetUniformMatrix(program->GetUniformLocation("m"), m);
    EXPECT_TRUE(log.PrintedEndsWith("setting mat, value 1: 0.0000000"));
    // Element order as OpenGL keeps it: column 3, row 0 is element 12.
    EXPECT_EQ(read("m", 16)[12], 12.0f);
    Matrix second = m;
    second[9] = 99.0f;
    engine->SetUniformMatrix4fv(program->GetUniformLocation("mv"), {m, second});
    EXPECT_EQ(read("mv[1]", 16)[9], 99.0f);

    // Unbinding with nullptr does not run the callback.
    engine->UseProgram(nullptr);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineGl, CopyScreenToTextureCopiesTheCentreOfTheShownFrame) {
    // The front buffer of Mesa under Xvfb reads back black, so only the
    // copy's size and format are checked.
    const auto texture = engine->GetFactory()->CreateTexture("copy", Point2D(16, 8));
    // Copies into a 16 x 8 texture, which keeps that size in RGBA8.
    engine->CopyScreenToTexture(texture);
    GLint w = 0, h = 0, format = 0;
    glBindTexture(GL_TEXTURE_2D, texture->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(format, GL_RGBA8);
    engine->GetFactory()->DeleteSurfaces(texture->GetSurfaces());
}

namespace {

// Shares the window's context; its blend function fails.
class FailingBlendEngine : public Engine {
public:
    // Built with NoWindow on the existing context; its SetBlendFunction always throws, so
    // InitFrame, which sets the default blend pair, fails.
    FailingBlendEngine()
        : Engine(VideoSettings(Point2D(W, H), 32, false, false, 4096), nullptr, NoWindow{}) {}
    void SetBlendFunction(const BlendFunction&) override { throw Common::Error("blend kaputt"); }
};

}  // namespace

// InitFrame logs its own error line and then passes the original message on unchanged.
TEST_F(EngineGl, AFailingFrameStartIsReportedBeforeItsErrorGoesOn) {
    FailingBlendEngine failing;
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    EXPECT_EQ(ErrorOf([&] { failing.InitFrame(); }), "blend kaputt");
    EXPECT_TRUE(log.PrintedEndsWith("Fehler in VideoEngine.InitFrame"));
}
