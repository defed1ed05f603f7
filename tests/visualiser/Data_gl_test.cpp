// The application context loads pictures through the real renderer.

#include <filesystem>

#include <gtest/gtest.h>

#include "Common/FileSystem/SavePicture.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/GlTestSupport.h"
#include "GameEngine2D/Video/Texture.h"
#include "visualiser/Data.h"

using Common::Point2D;
using Vistrel::Data;

namespace {

class DataGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GlTest::Window::Open(GameEngine2D::VideoSettings(Point2D(64, 64), 32, false, false, 4096));
    }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_NE(GlTest::Window::Get(), nullptr);
        std::filesystem::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", dir.File("Vera.ttf"));
    }
    // The context is process-wide, so it is reset after each test; otherwise the next test would
    // find it still set.
    void TearDown() override { Data::Reset(); }

    // Members are built in the order they are declared, so the folder exists before the working
    // directory moves into it. They are destroyed in reverse order, so the old directory is
    // restored before the folder is removed.
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
};

}  // namespace

TEST_F(DataGl, PicturesComeThroughTheRenderersCache) {
    Common::ConfigFile settings;
    Data& data = Data::Create(nullptr, settings, GlTest::Window::Get());
    std::filesystem::create_directory("labels");
    Common::SavePicture::SavePng("labels//one.png", std::vector<uint8_t>(20 * 10 * 3, 200), 20, 10);

    const auto texture = data.LoadPicture("labels//one.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetSize().x, 20.0f);
    EXPECT_EQ(texture->GetSize().y, 10.0f);
    // The cache hands out the same tiles again.
    const auto again = data.LoadPicture("labels//one.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSurfaces(), texture->GetSurfaces());

    // This is switched on before the failing load because the check after it reads what the log
    // printed.
    Common::MyLog::ShowLog = true;
    EXPECT_EQ(data.LoadPicture("labels//none.png"), nullptr);
    EXPECT_TRUE(log.PrintedEndsWith("Warning| Error loading labels//none.png"));

    // Both handles are handed back through the factory, although the second one shares the first
    // one's surfaces.
    GlTest::Window::Get()->GetFactory()->DeleteTexture(texture);
    GlTest::Window::Get()->GetFactory()->DeleteTexture(again);
}
