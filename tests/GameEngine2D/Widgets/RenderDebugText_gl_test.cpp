// The factory's debug text: Vera at 18 points from the working folder,
// rendered for real and read back from its tiles.

#include <SDL/SDL_ttf.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "../Video/GlTestSupport.h"

using namespace GameEngine2D;
using Common::Point2D;

namespace {

// System path of the font, used both to copy it into the temp folder and to measure the text
// directly.
const char* const kVera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

class RenderDebugTextGl : public ::testing::Test {
protected:
    // The window and SDL_ttf are opened once for the suite and closed in reverse order after it.
    static void SetUpTestSuite() {
        GlTest::Window::Open(VideoSettings(Point2D(320, 240), 32, false, false, 4096));
        TTF_Init();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        GlTest::Window::Close();
    }

    void SetUp() override {
        // Skips the test without a display.
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
    }

    // A fresh temp folder for each test, made the working folder inside the test.
    TestSupport::TempDir dir;
    Engine* engine = nullptr;
};

TEST_F(RenderDebugTextGl, WhiteTextOfTheFontsOwnSizeInUncachedTiles) {
    // Copied in because RenderDebugText opens "Vera.ttf" from the working folder, as the error in
    // the second test shows.
    std::filesystem::copy_file(kVera, dir.File("Vera.ttf"));
    TestSupport::ScopedWorkingDir inDir(dir.Path());
    const std::string text = "Debug 42 äh";
    // Opened directly at 18 points to get the size the rendered surfaces must have.
    TTF_Font* probe = TTF_OpenFont(kVera, 18);
    ASSERT_NE(probe, nullptr);
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(probe, text.c_str(), &w, &h);
    TTF_CloseFont(probe);

    const auto surfaces = engine->GetFactory()->RenderDebugText(text, 1, 2, 3, 4);
    ASSERT_NE(surfaces, nullptr);
    EXPECT_EQ(surfaces->GetId(), text);
    EXPECT_EQ(surfaces->GetSize().x, static_cast<float>(w));
    EXPECT_EQ(surfaces->GetSize().y, static_cast<float>(h));
    // A count of -1 means the surfaces are not held under the text's id in the surface manager.
    EXPECT_EQ(engine->GetSurfaceManager()->GetCount(text), -1);

    int covered = 0;
    int opaque = 0;
    bool white = true;
    for (const auto& tile : surfaces->GetSurfaces()) {
        int tw = 0;
        int th = 0;
        const auto texels = GlTest::Texels(tile->GetGlTextureId(), tw, th);
        for (int y = 0; y < th; ++y) {
            for (int x = 0; x < tw; ++x) {
                const auto p = GlTest::TexelAt(texels, tw, x, y);
                // Transparent texels are skipped; covered counts any ink, opaque counts full
                // alpha, and each inked texel must be pure white.
                if (p[3] == 0) continue;
                ++covered;
                if (p[3] == 255) ++opaque;
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) white = false;
            }
        }
    }
    EXPECT_GT(covered, 100);
    EXPECT_GT(opaque, 20);
    EXPECT_TRUE(white);
    // Freed explicitly, since no cache entry owns these surfaces.
    engine->GetFactory()->DeleteSurfaces(surfaces);
}

TEST_F(RenderDebugTextGl, WithoutVeraInTheWorkingFolderItFails) {
    TestSupport::ScopedWorkingDir inDir(dir.Path());
    try {
        engine->GetFactory()->RenderDebugText("x", 0, 0, 0, 0);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        // rfind with position 0 returns 0 only when the message starts with the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Can't open font 'Vera.ttf'", 0), 0u) << e.what();
    }
}

}  // namespace
