// The background picture named by file and the scene that keeps it fitted
// to the window, on the real renderer.

#include "visualiser/BackgroundPic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/FileSystem/SavePicture.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Texture.h"
#include "Visuals/VisualGlSupport.h"
#include "visualiser/BackgroundScene.h"

using Common::Point2D;
using namespace Vistrel;

namespace {

// Fixture on the real renderer. Its helpers write one-colour PNG files into the test folder's
// textures/background directory and read back what the picture node and the surface cache hold.
class BackgroundGl : public VisualGl::Fixture {
protected:
    // A plain picture of one colour in the background folder.
    void WritePicture(const std::string& name, int width, int height, std::array<uint8_t, 3> rgb) {
        // Pixels are packed as RGB triples row after row, so a 64 by 48 picture gives 9216 bytes
        // for SavePng.
        std::vector<uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), rgb.begin(), rgb.end());
        Common::SavePicture::SavePng(dir.File("textures/background/" + name), pixels, width, height);
    }
    int CacheCount(const std::string& name) const {
        // The cache key is BackgroundPic::Folder followed by the file name. The tests expect 1
        // while a picture is held and 0 once it is given back.
        return engine->Video()->GetSurfaceManager()->GetCount(std::string(BackgroundPic::Folder) + name);
    }
    // Dereferences the current picture, so it may only be called while GetCurrent is not null.
    static Point2D TextureSize(const BackgroundPic& pic) { return pic.GetCurrent()->Texture()->GetSize(); }
};

}  // namespace

TEST_F(BackgroundGl, LoadsPicturesByNameFromTheBackgroundFolder) {
    WritePicture("planeBack.png", 64, 48, {255, 0, 0});
    WritePicture("b.png", 32, 32, {0, 255, 0});
    auto pic = std::make_shared<BackgroundPic>(*scene);
    EXPECT_EQ(pic->Name(), "backgroundPic");
    ASSERT_NE(pic->GetCurrent(), nullptr);
    EXPECT_EQ(TextureSize(*pic).x, 64.0f);
    // Scale 5 on a 64 by 48 texture, and below 10 on a 32 by 32 one, both give a width of 320, the
    // width the scene later reports as the screen size.
    EXPECT_FLOAT_EQ(pic->GetCurrent()->Scale()->X(), 5.0f);

    pic->SetPicture("b.png");
    // The new picture becomes current at once, while the fade from the old one is still running.
    EXPECT_TRUE(pic->IsFading());
    EXPECT_EQ(TextureSize(*pic).x, 32.0f);
    EXPECT_FLOAT_EQ(pic->GetCurrent()->Scale()->X(), 10.0f);
    EXPECT_EQ(CacheCount("b.png"), 1);

    // During the fade a picture waits; a missing one changes nothing.
    pic->SetPicture("planeBack.png");
    const auto waiting = pic->GetPending();
    ASSERT_NE(waiting, nullptr);
    // A load failure logs the path and neither replaces the waiting picture nor touches the
    // current one.
    pic->SetPicture("missing.png");
    EXPECT_TRUE(log.PrintedEndsWith("Error loading textures//background//missing.png"));
    EXPECT_EQ(pic->GetPending(), waiting);
    EXPECT_EQ(TextureSize(*pic).x, 32.0f);
}

TEST_F(BackgroundGl, WithoutItsDefaultPictureShowsNothing) {
    WritePicture("b.png", 32, 32, {0, 255, 0});
    auto pic = std::make_shared<BackgroundPic>(*scene);
    EXPECT_TRUE(log.PrintedEndsWith("Error loading textures//background//planeBack.png"));
    EXPECT_EQ(pic->GetCurrent(), nullptr);
    EXPECT_EQ(pic->ChildCount(), 0);
    // With no current picture there is nothing to fade from, so the named one is not shown.
    pic->SetPicture("b.png");
    EXPECT_EQ(pic->GetCurrent(), nullptr);
    EXPECT_FALSE(pic->IsFading());
    // Given back to the cache, since nothing shows it.
    EXPECT_EQ(CacheCount("b.png"), 0);
}

TEST_F(BackgroundGl, SceneFitsItsPictureToTheWindowBeforeDrawingIt) {
    WritePicture("planeBack.png", 64, 48, {255, 0, 0});
    WritePicture("b.png", 32, 32, {0, 255, 0});
    auto background = std::make_shared<BackgroundScene>("background", engine.get());
    const auto pic = background->GetBackgroundPic();
    ASSERT_EQ(background->Root()->ChildCount(), 1);
    EXPECT_EQ(background->Root()->Child(0), pic);
    // Fitting to a 100 by 100 screen moves the scale away from 5, so the check after the first
    // frame shows the scene refitting to the window.
    pic->SetScreenSize(Point2D(100, 100));
    EXPECT_NE(pic->GetCurrent()->Scale()->X(), 5.0f);

    // Each frame advances the fixture's time by 17 ms and reads the centre pixel of the 320 by 240
    // window before swapping.
    const auto frame = [&] {
        engine->Video()->InitFrame();
        background->Update(time += 17);
        const auto centre = GlTest::Rgb(GlTest::PixelAt(160, 120, 240));
        Swap();
        return centre;
    };
    EXPECT_EQ(frame(), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pic->GetScreenSize().x, 320.0f);
    EXPECT_EQ(pic->GetScreenSize().y, 240.0f);
    EXPECT_FLOAT_EQ(pic->GetCurrent()->Scale()->X(), 5.0f);

    // A named picture cross-fades in over 1020 ms of frame time.
    pic->SetPicture("b.png");
    std::array<int, 3> centre{};
    // 61 frames of 17 ms add up to 1037 ms, just past the 1020 ms fade.
    for (int i = 0; i < 61; ++i) centre = frame();
    EXPECT_FALSE(pic->IsFading());
    EXPECT_EQ(centre, (std::array<int, 3>{0, 255, 0}));
    background->Dispose();
}
