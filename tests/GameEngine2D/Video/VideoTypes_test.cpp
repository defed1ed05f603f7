// Renderer types that need no window: blend functions, matrices, tiles,
// materials, the tile-size rule and the texture cache's counts.

#include <gtest/gtest.h>

#include <cmath>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/Materials.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using Common::Point2D;

namespace {

// An engine without window; its factory and cache need no GL for these tests.
class HeadlessEngine : public Engine {
public:
    // The texture-size limit is a parameter so the factory's clamping can be tested on a
    // window-less engine.
    explicit HeadlessEngine(int maxTextureSize = 4096)
        : Engine(VideoSettings(Point2D(64, 48), 32, false, false, maxTextureSize), nullptr, NoWindow{}) {}
};

// Returns the message of any Common::Error the action throws, or "<no error>".
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// One 8 × 8 tile whose texture id defaults to 5, since an id of 0 is refused by Surface.
std::shared_ptr<Surfaces> Picture(const std::string& id, uint32_t textureId = 5) {
    return std::make_shared<Surfaces>(
        id, std::vector<std::shared_ptr<Surface>>{std::make_shared<Surface>(textureId, Point2D(8, 8), Point2D(0, 0))},
        Point2D(8, 8));
}

}  // namespace

TEST(BlendFunction, RefusesNumbersOutsideTheFactorTable) {
    // The source factor accepts 0 to 14, the destination factor 0 to 13: 14 passes as source but
    // not as destination.
    EXPECT_EQ(ErrorOf([] { BlendFunction(15, 7); }), "invalid BlendFunction.sourceF: 15");
    EXPECT_EQ(ErrorOf([] { BlendFunction(-1, 7); }), "invalid BlendFunction.sourceF: -1");
    EXPECT_EQ(ErrorOf([] { BlendFunction(14, 14); }), "invalid BlendFunction.destF: 14");
    EXPECT_EQ(ErrorOf([] { BlendFunction(6, -1); }), "invalid BlendFunction.destF: -1");
    // The source is checked first.
    EXPECT_EQ(ErrorOf([] { BlendFunction(20, 20); }), "invalid BlendFunction.sourceF: 20");
    EXPECT_EQ(ErrorOf([] { BlendFunction(14, 13); }), "<no error>");
    EXPECT_EQ(ErrorOf([] { BlendFunction(0, 0); }), "<no error>");
}

TEST(BlendFunction, OnlySourceAlphaOverOneMinusSourceAlphaIsTheDefault) {
    // Only 6 as source with 7 as destination counts as default; the same two numbers swapped do
    // not.
    EXPECT_TRUE(BlendFunction(6, 7).IsDefault());
    EXPECT_FALSE(BlendFunction(7, 6).IsDefault());
    EXPECT_FALSE(BlendFunction(1, 1).IsDefault());
    EXPECT_EQ(BlendFunction(14, 13).GetSourceF(), 14);
    EXPECT_EQ(BlendFunction(14, 13).GetDestF(), 13);
}

TEST(Matrix, MultiplyFollowsTheRowTimesColumnRuleAndIdentityKeepsTheMatrix) {
    Matrix identity;
    Matrix m;
    for (size_t i = 0; i < 16; ++i) {
        // i % 5 == 0 holds for 0, 5, 10 and 15, the diagonal of the 4 × 4 matrix.
        identity[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m[i] = static_cast<float>(i) + 1.0f;
    }
    const Matrix left = identity.Multiply(m);
    const Matrix right = m.Multiply(identity);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(left[i], m[i]);
        EXPECT_EQ(right[i], m[i]);
    }
    // r[i*4+j] = sum this[i*4+k] * other[k*4+j]: row 0 of m times column 1 of m.
    const Matrix square = m.Multiply(m);
    // 2 + 12 + 30 + 56 = 100.
    EXPECT_EQ(square[1], 1.0f * 2.0f + 2.0f * 6.0f + 3.0f * 10.0f + 4.0f * 14.0f);
    const Matrix copy = m.CopyTo();
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(copy[i], m[i]);
    // A default-made Matrix holds NaN, so every element must be set before use.
    EXPECT_TRUE(std::isnan(Matrix()[7]));
}

TEST(Float3, DefaultsToNaNAndMeasuresAndPrints) {
    EXPECT_TRUE(std::isnan(Float3().x));
    // A 3-4-12 vector has length 13, exact in float.
    EXPECT_EQ(Float3(3, 4, 12).Length(), 13.0f);
    EXPECT_EQ(Float3(0, 0, 0).Length(), 0.0f);
    const Float3 d = Float3(5, 5, 5).Subtract(Float3(1, 2, 3));
    EXPECT_EQ(d.x, 4.0f);
    EXPECT_EQ(d.y, 3.0f);
    EXPECT_EQ(d.z, 2.0f);
    // Components are printed with seven decimals and joined by '|'.
    EXPECT_EQ(Float3(1.5f, -2, 0).ToString(), "1.5000000|-2.0000000|0.0000000");
}

TEST(Surfaces, RefuseMissingIdTilesAndTextureIds) {
    EXPECT_EQ(ErrorOf([] { Surface(0, Point2D(8, 8), Point2D(0, 0)); }), "invalid texture-ID");
    EXPECT_EQ(ErrorOf([] { Surfaces("", {std::make_shared<Surface>(1, Point2D(8, 8), Point2D(0, 0))}, Point2D(8, 8)); }),
              "Id ist nicht gesetzt");
    EXPECT_EQ(ErrorOf([] { Surfaces("a", {}, Point2D(8, 8)); }), "Surfaces sind nicht gesetzt");
    const Surface tile(3, Point2D(16, 8), Point2D(4, 2));
    // A clone keeps the texture id, size and offset of its tile.
    const auto clone = tile.Clone();
    EXPECT_EQ(clone->GetGlTextureId(), 3u);
    EXPECT_EQ(clone->GetSize().x, 16.0f);
    EXPECT_EQ(clone->GetOffset().y, 2.0f);
}

TEST(Texture, StartsBlackOpaqueWithoutAlphaOverride) {
    Texture texture(Picture("p"));
    EXPECT_EQ(texture.GetColor().a, 255);
    EXPECT_EQ(texture.GetColor().r, 0);
    EXPECT_FALSE(texture.GetAlpha().has_value());
    // The size comes from the Surfaces given to the texture, 8 × 8 here.
    EXPECT_EQ(texture.GetSize().x, 8.0f);
}

TEST(Material, CopyKeepsOnlyTheFirstTextureAndCopiesTheColours) {
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    auto source = std::make_shared<Material>("stone");
    // A new material already has one texture slot, empty, and default light colours.
    EXPECT_EQ(source->GetTextures().size(), 1u);
    EXPECT_EQ(source->GetTexture(0), nullptr);
    ASSERT_NE(source->GetLightColors(), nullptr);  // default colours from the start
    EXPECT_EQ(source->GetLightColors()->diffuse.a, 255);

    source->SetTexture(std::make_shared<Texture>(Picture("a")), 0);
    source->AddTexture(std::make_shared<Texture>(Picture("b")));
    source->AddTexture(std::make_shared<Texture>(Picture("c")));
    EXPECT_TRUE(log.PrintedEndsWith("Adding Texture, new Length: 3 old length was 2"));
    // The log also lists each slot by index and Surfaces id after a texture is added.
    EXPECT_TRUE(log.PrintedEndsWith("2: c"));
    source->GetLightColors()->diffuse = Common::Color(10, 20, 30, 40);
    source->SetShininess(17);

    // Copies from a shared pointer: only slot 0 is taken, as the same Texture object, while the
    // light colours are copied into an object of their own.
    Material copy(source);
    EXPECT_EQ(copy.GetTextures().size(), 1u);
    EXPECT_EQ(copy.GetTexture(0), source->GetTexture(0));
    EXPECT_EQ(copy.GetName(), "stone");
    EXPECT_EQ(copy.GetShininess(), 17);
    EXPECT_EQ(copy.GetLightColors()->diffuse.b, 30);
    EXPECT_NE(copy.GetLightColors(), source->GetLightColors());

    EXPECT_EQ(ErrorOf([] { Material(std::shared_ptr<Material>()); }), "source material is null");
    // The copy has a single slot, so index 1 is out of range, and a negative slot is refused too.
    EXPECT_THROW(copy.GetTexture(1), Common::IllegalArgument);
    EXPECT_THROW(copy.SetTexture(nullptr, -1), Common::IllegalArgument);
}

TEST(Materials, AddStoresByNameAndRefusesNoEngine) {
    HeadlessEngine engine;
    Materials materials(&engine);
    // Add returns the new material, and Get hands back that same object by name; an unknown name
    // gives null.
    const auto added = materials.Add("glass");
    EXPECT_EQ(materials.Get("glass"), added);
    EXPECT_EQ(materials.Get("wood"), nullptr);
    EXPECT_EQ(ErrorOf([] { Materials(nullptr); }), "engine is null");
    EXPECT_EQ(ErrorOf([] { SurfaceManager(nullptr); }), "engine is null");
    EXPECT_EQ(ErrorOf([] { Factory(nullptr); }), "engine is null");
}

TEST(Factory, NextPowerOfTwoGivesTheTileEdge) {
    struct Case {
        int max;
        int n;
        int expected;
    };
    // The result is the smallest power of two at or above n, at least 8 (so 0 and -5 give 8), and
    // held at the limit: 3000 with max 1024 gives 1024, and 100000 with max 8192 is expected at
    // 4096.
    const Case cases[] = {
        {4096, 1, 8},    {4096, 8, 8},       {4096, 9, 16},      {4096, 300, 512},  {4096, 2048, 2048},
        {4096, 2049, 4096}, {8192, 100000, 4096}, {1024, 3000, 1024}, {1024, 1024, 1024}, {256, 300, 256},
        {4096, 0, 8},    {4096, -5, 8},
    };
    for (const Case& c : cases) {
        HeadlessEngine engine(c.max);
        EXPECT_EQ(engine.GetFactory()->NextPowerOfTwo(c.n), c.expected) << "max " << c.max << " n " << c.n;
    }
}

TEST(Factory, MaximumTextureSizeBelowEightIsRaisedToEightWithAWarning) {
    // Each too-small maximum, including 0 and a negative one, is raised to 8 and warned about with
    // the value given.
    for (int max : {4, 0, -3}) {
        TestSupport::LogCapture log;
        HeadlessEngine engine(max);
        EXPECT_EQ(engine.GetFactory()->GetMaxTextureSize(), 8);
        EXPECT_TRUE(log.PrintedEndsWith("maxTextureSize " + std::to_string(max) + " is too small, using 8"));
        // 8 and below are never limited; above 8 the raised maximum holds.
        EXPECT_EQ(engine.GetFactory()->NextPowerOfTwo(5), 8);
        EXPECT_EQ(engine.GetFactory()->NextPowerOfTwo(9), 8);
    }
}

TEST(SurfaceManager, CountsUsersPerCachedPicture) {
    HeadlessEngine engine;
    SurfaceManager cache(&engine);
    const auto picture = Picture("daten//grafiken//a.png");
    // An unknown path gives null; Add counts one user and each Get that finds the picture adds
    // one.
    EXPECT_EQ(cache.Get("daten//grafiken//a.png"), nullptr);
    cache.Add(picture);
    EXPECT_EQ(cache.GetCount("daten//grafiken//a.png"), 1);
    EXPECT_EQ(cache.Get("daten//grafiken//a.png"), picture);
    EXPECT_EQ(cache.GetCount("daten//grafiken//a.png"), 2);
    cache.Release(picture);
    cache.Release(picture);
    // The entry stays with count 0 so that the next Get reuses the textures.
    EXPECT_EQ(cache.GetCount("daten//grafiken//a.png"), 0);
    EXPECT_EQ(cache.Get("daten//grafiken//a.png"), picture);
    EXPECT_EQ(cache.GetCount("daten//grafiken//a.png"), 1);
}

TEST(SurfaceManager, ReleasingAnUncachedPictureOfTheSameNameLeavesTheCountAlone) {
    HeadlessEngine engine;
    SurfaceManager cache(&engine);
    const auto cached = Picture("x.png", 5);
    // Same id as the cached picture but a different object with another texture id; releasing it
    // does not touch the cached entry's count.
    const auto loose = Picture("x.png", 6);
    cache.Add(cached);
    cache.Release(loose);
    // Releasing null is accepted and changes nothing.
    cache.Release(nullptr);
    EXPECT_EQ(cache.GetCount("x.png"), 1);
}

TEST(FboIDs, RefusesMissingTexturesAndLogsTheirCount) {
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    // The surfaces pointer is checked before anything else is done with the ids.
    EXPECT_EQ(ErrorOf([] { FboIDs(1, 2, nullptr); }), "FboIDs, surfaces is null");
    FboIDs fbo(1, 2, Picture("fbo_textures"));
    // The logged count is the number of tiles in the Surfaces, one for Picture.
    EXPECT_TRUE(log.PrintedEndsWith("New FBO, textureCount: 1"));
}
