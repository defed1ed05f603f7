// Text rendered for real with TrueType fonts: per-character textures in the
// texture cache and whole lines, read back from the uploaded textures.

#include <SDL/SDL_ttf.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/TextFactory.h"
#include "GameEngine2D/Video/Texture.h"
#include "GlTestSupport.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;

namespace {

const char* const kVera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// Counts the texels with any coverage and checks their colour.
int CoveredTexels(const Surfaces& surfaces, const Color& expected, bool& colourOk) {
    // Tiles are summed, and alpha is only used to decide coverage, never compared; colourOk stays
    // true when no texel is covered.
    int covered = 0;
    colourOk = true;
    for (const auto& tile : surfaces.GetSurfaces()) {
        int w = 0;
        int h = 0;
        const auto texels = GlTest::Texels(tile->GetGlTextureId(), w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto p = GlTest::TexelAt(texels, w, x, y);
                if (p[3] == 0) continue;
                ++covered;
                if (p[0] != expected.r || p[1] != expected.g || p[2] != expected.b) colourOk = false;
            }
        }
    }
    return covered;
}

class FontGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One window and one TTF session are shared by the whole suite; teardown closes them in
        // the reverse order.
        GlTest::Window::Open(VideoSettings(Point2D(320, 240), 32, false, false, 4096));
        TTF_Init();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        GlTest::Window::Close();
    }

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
        // Each test copies the system font into its own fresh TempDir, so tests that delete or add
        // files do not affect one another, and copy_file never finds an existing target.
        std::filesystem::copy_file(kVera, dir.File("Vera.ttf"));
    }

    std::shared_ptr<Font> MakeFont(const std::string& id, const std::string& file, int size = 16,
                                   Color color = Color(255, 255, 255, 255)) {
        return std::make_shared<Font>(id, file, size, color);
    }

    Engine* engine = nullptr;
    TestSupport::TempDir dir;
};

}  // namespace

TEST_F(FontGl, CharactersAreCachedAndShared) {
    auto font = MakeFont("shared", dir.File("Vera.ttf"));
    // In "aba" both 'a's resolve to the same cached Surfaces, keyed "[genericFont|" + font id +
    // "|" + character, so that entry's count is 2 and the count for 'b' is 1.
    const auto textures = TextFactory::RenderTextTexture(*engine, font, "aba");
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[0]->GetSurfaces(), textures[2]->GetSurfaces());
    EXPECT_NE(textures[0]->GetSurfaces(), textures[1]->GetSurfaces());
    EXPECT_EQ(textures[0]->GetSurfaces()->GetId(), "[genericFont|shared|a");
    SurfaceManager& cache = *engine->GetSurfaceManager();
    EXPECT_EQ(cache.GetCount("[genericFont|shared|a"), 2);
    EXPECT_EQ(cache.GetCount("[genericFont|shared|b"), 1);
    // New textures each time, default colour.
    EXPECT_NE(textures[0], textures[2]);
    EXPECT_EQ(textures[0]->GetColor().a, 255);

    // Sizes are the rendered glyph sizes; tiles are power-of-two textures.
    int w = 0;
    int h = 0;
    // The expected glyph size is measured with SDL_ttf on the same file at the same size, 16.
    TTF_Font* probe = TTF_OpenFont(dir.File("Vera.ttf").c_str(), 16);
    ASSERT_NE(probe, nullptr);
    TTF_SizeUTF8(probe, "b", &w, &h);
    TTF_CloseFont(probe);
    EXPECT_EQ(textures[1]->GetSize().x, static_cast<float>(w));
    EXPECT_EQ(textures[1]->GetSize().y, static_cast<float>(h));

    // Deleting a texture gives back one use of its cached surfaces, taking the count from 2 to 1.
    engine->GetFactory()->DeleteTexture(textures[0]);
    EXPECT_EQ(cache.GetCount("[genericFont|shared|a"), 1);
}

TEST_F(FontGl, CharacterKeysUseUtf8AndColourIsTheFonts) {
    auto font = MakeFont("umlaut", dir.File("Vera.ttf"), 20, Color(255, 0, 0, 7));
    // The two-byte UTF-8 sequence becomes a single character, keyed by its raw bytes; the alpha of
    // 7 does not matter because CoveredTexels compares only RGB.
    const auto surfaces = TextFactory::RenderFontText(*engine, font, "\xC3\xA4x");
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0]->GetId(), "[genericFont|umlaut|\xC3\xA4");
    EXPECT_EQ(engine->GetSurfaceManager()->GetCount("[genericFont|umlaut|\xC3\xA4"), 1);
    bool colourOk = false;
    EXPECT_GT(CoveredTexels(*surfaces[0], Color(255, 0, 0), colourOk), 10);
    EXPECT_TRUE(colourOk);
    // Empty text yields no surfaces at all.
    EXPECT_TRUE(TextFactory::RenderFontText(*engine, font, "").empty());
}

TEST_F(FontGl, ColourChannelsOutOfRangeAreClampedNotWrapped) {
    // Wrapped, 256 would be 0 and -1 would be 255.
    auto font = MakeFont("clamped", dir.File("Vera.ttf"), 20, Color(256, -1, 1000, 255));
    // The expected colour follows from clamping to 0..255: 256 becomes 255, -1 becomes 0 and 1000
    // becomes 255, giving (255, 0, 255).
    const auto characters = TextFactory::RenderFontText(*engine, font, "x");
    ASSERT_EQ(characters.size(), 1u);
    const auto line = TextFactory::RenderTextUtf8(*engine, font, "x");
    ASSERT_EQ(line.size(), 1u);
    // Both the per-character path and the whole-line path must clamp.
    for (const Surfaces* surfaces : {characters[0].get(), line[0]->GetSurfaces().get()}) {
        bool colourOk = false;
        EXPECT_GT(CoveredTexels(*surfaces, Color(255, 0, 255), colourOk), 10);
        EXPECT_TRUE(colourOk);
    }
    // Line surfaces are not cached, so the test releases them itself.
    engine->GetFactory()->DeleteSurfaces(line[0]->GetSurfaces());
}

TEST_F(FontGl, CachedTextNeverOpensTheFontFile) {
    const std::string file = dir.File("Vera.ttf");
    auto font = MakeFont("gone", file);
    // This first render caches 'a' and 'b'; after the file is removed, "baab" can only succeed if
    // it is served wholly from the cache.
    TextFactory::RenderFontText(*engine, font, "ab");
    std::filesystem::remove(file);
    EXPECT_EQ(TextFactory::RenderFontText(*engine, font, "baab").size(), 4u);
    // A missing character needs the file, which is reported by name; the
    // characters before it give their users back.
    SurfaceManager& cache = *engine->GetSurfaceManager();
    // The counts are taken before the failing render; "abac" fails at 'c', and the later checks
    // show that the uses taken for 'a' and 'b' were given back.
    const int a = cache.GetCount("[genericFont|gone|a");
    const int b = cache.GetCount("[genericFont|gone|b");
    const std::string error = ErrorOf([&] { TextFactory::RenderFontText(*engine, font, "abac"); });
    // rfind with position 0 equals 0 only when the message starts with this prefix; whatever
    // follows the prefix is left unchecked.
    EXPECT_EQ(error.rfind("Can't open font '" + file + "'", 0), 0u) << error;
    EXPECT_EQ(cache.GetCount("[genericFont|gone|a"), a);
    EXPECT_EQ(cache.GetCount("[genericFont|gone|b"), b);
}

TEST_F(FontGl, UnreadableFontFileIsReported) {
    TestSupport::WriteBytes(dir.File("Broken.ttf"), "no font at all");
    auto font = MakeFont("broken", dir.File("Broken.ttf"));
    for (const auto& render : std::vector<std::function<void()>>{
             [&] { TextFactory::RenderTextTexture(*engine, font, "x"); },
             [&] { TextFactory::RenderTextUtf8(*engine, font, "x"); },
             [&] { TextFactory::RenderTextUnicode(*engine, font, u"x"); },
         }) {
        const std::string error = ErrorOf(render);
        EXPECT_EQ(error.rfind("Can't open font '" + dir.File("Broken.ttf") + "'", 0), 0u) << error;
    }
    // A count of -1 marks a key that was never stored, so a failed open caches nothing.
    EXPECT_EQ(engine->GetSurfaceManager()->GetCount("[genericFont|broken|x"), -1);
    // A null font is rejected with IllegalArgument.
    EXPECT_THROW(TextFactory::RenderFontText(*engine, nullptr, "x"), Common::IllegalArgument);
}

TEST_F(FontGl, GlyphsWithoutWidthAreSkipped) {
    std::filesystem::copy_file(kDejaVu, dir.File("DejaVuSans.ttf"));
    auto font = MakeFont("dejavu", dir.File("DejaVuSans.ttf"));
    // A zero-width space between two letters.
    const auto surfaces = TextFactory::RenderFontText(*engine, font, "a\xE2\x80\x8B" "b");
    // The character without width is dropped, leaving only the two letters.
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0]->GetId(), "[genericFont|dejavu|a");
    EXPECT_EQ(surfaces[1]->GetId(), "[genericFont|dejavu|b");
}

TEST_F(FontGl, WholeLinesAreOneRgbaTextureOfTheirOwnSize) {
    auto font = MakeFont("line", dir.File("Vera.ttf"), 18, Color(0, 255, 0, 255));
    int w = 0;
    int h = 0;
    TTF_Font* probe = TTF_OpenFont(dir.File("Vera.ttf").c_str(), 18);
    ASSERT_NE(probe, nullptr);
    // The expected line size is measured with SDL_ttf at the same size, 18.
    TTF_SizeUTF8(probe, "Hallo Welt", &w, &h);
    TTF_CloseFont(probe);

    const auto utf8 = TextFactory::RenderTextUtf8(*engine, font, "Hallo Welt");
    const auto unicode = TextFactory::RenderTextUnicode(*engine, font, u"Hallo Welt");
    for (const auto* line : {&utf8, &unicode}) {
        ASSERT_EQ(line->size(), 1u);
        const auto& surfaces = *(*line)[0]->GetSurfaces();
        // Whole lines carry the fixed id "bliblablub" and come as one tile starting at offset 0.
        EXPECT_EQ(surfaces.GetId(), "bliblablub");
        ASSERT_EQ(surfaces.GetSurfaces().size(), 1u);
        EXPECT_EQ(surfaces.GetSize().x, static_cast<float>(w));
        EXPECT_EQ(surfaces.GetSize().y, static_cast<float>(h));
        EXPECT_EQ(surfaces.GetSurfaces()[0]->GetOffset().x, 0.0f);
        bool colourOk = false;
        EXPECT_GT(CoveredTexels(surfaces, Color(0, 255, 0), colourOk), 50);
        EXPECT_TRUE(colourOk);
        // Not cached.
        EXPECT_EQ(engine->GetSurfaceManager()->GetCount("bliblablub"), -1);
        engine->GetFactory()->DeleteSurfaces((*line)[0]->GetSurfaces());
    }
    EXPECT_TRUE(TextFactory::RenderTextUtf8(*engine, font, "").empty());
}

TEST(TextFactoryTest, SplitsUtf8IntoCharacters) {
    using V = std::vector<std::string>;
    // Each UTF-8 sequence of one to four bytes becomes one string.
    EXPECT_EQ(TextFactory::SplitCharacters("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (V{"a", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}));
    // Invalid bytes and truncated sequences stand for U+FFFD each.
    EXPECT_EQ(TextFactory::SplitCharacters("\xFF" "a\xC3"), (V{"\xEF\xBF\xBD", "a", "\xEF\xBF\xBD"}));
    // Each of the two bytes is rejected on its own, so they yield two replacement characters
    // rather than one.
    EXPECT_EQ(TextFactory::SplitCharacters("\xC0\xAF"), (V{"\xEF\xBF\xBD", "\xEF\xBF\xBD"}));
    EXPECT_TRUE(TextFactory::SplitCharacters("").empty());
}
