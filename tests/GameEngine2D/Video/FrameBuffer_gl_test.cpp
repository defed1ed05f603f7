// Frame buffers for real: colour textures drawn through Engine::BeginFbo and
// read back from the textures themselves.

#include <GL/glew.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/FboFactory.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GlTestSupport.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;

namespace {

// Runs the action and returns the message of a thrown Common::Error, or "<no error>" when it
// returns normally; any other exception escapes the helper and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// All tests of the suite share one 320 x 240 window, opened before the first test and closed after
// the last; SetUp only fetches its engine, so GL state one test leaves bound is what the next one
// starts from.
class FrameBufferGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GlTest::Window::Open(VideoSettings(Point2D(320, 240), 32, false, false, 4096)); }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
    }

    // Each call reads back all of level 0 of the chosen colour target and picks one texel, with y
    // counting texture rows from row 0 rather than view rows.
    GlTest::Rgba TexelOf(const std::shared_ptr<FboIDs>& fbo, size_t target, int x, int y) {
        int w = 0;
        int h = 0;
        const auto texels = GlTest::Texels(fbo->colorTextures->GetSurfaces()[target]->GetGlTextureId(), w, h);
        return GlTest::TexelAt(texels, w, x, y);
    }

    Engine* engine = nullptr;
};

}  // namespace

TEST_F(FrameBufferGl, CreatesColourTexturesAndDrawsIntoTheChosenOne) {
    TestSupport::LogCapture log;
    // Two colour targets of 1024 x 512 and a depth renderbuffer, as the checks below expect.
    const auto fbo = FboFactory::CreateFbo(*engine, "fboVideo", Point2D(1024, 512), 2);
    ASSERT_TRUE(fbo);
    // The line may already have left the printed capture, so the ring buffer is accepted as well.
    EXPECT_TRUE(log.PrintedEndsWith("New FBO, textureCount: 2") ||
                TestSupport::LogCapture::RingEndsWith("New FBO, textureCount: 2"));
    EXPECT_EQ(fbo->colorTextures->GetId(), "fboVideo_textures");
    ASSERT_EQ(fbo->colorTextures->GetSurfaces().size(), 2u);
    for (const auto& tile : fbo->colorTextures->GetSurfaces()) {
        int w = 0;
        int h = 0;
        GlTest::Texels(tile->GetGlTextureId(), w, h);
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 512);
    }
    EXPECT_NE(fbo->depthRenderbufferId, 0u);

    // The last argument picks the colour target: the first call clears target 0 to blue, the
    // second clears target 1 to red and leaves it bound, so the green quad lands only in target 1.
    engine->BeginFbo(fbo, true, Point2D(1024, 512), Color(0, 0, 255, 255), 0);
    engine->BeginFbo(fbo, true, Point2D(1024, 512), Color(255, 0, 0, 255), 1);
    engine->DrawQuad(Point2D(10, 10), Color(0, 255, 0, 255));
    engine->EndFbo(fbo);
    EXPECT_EQ(TexelOf(fbo, 0, 5, 5), (GlTest::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(TexelOf(fbo, 1, 500, 300), (GlTest::Rgba{255, 0, 0, 255}));
    // The view runs y downwards; texture rows run bottom-up.
    EXPECT_EQ(TexelOf(fbo, 1, 5, 506), (GlTest::Rgba{0, 255, 0, 255}));
    // View row 5 is texture row 506 (512 - 1 - 5), so texture row 5 lies outside the quad and
    // stays red.
    EXPECT_EQ(TexelOf(fbo, 1, 5, 5), (GlTest::Rgba{255, 0, 0, 255}));
    // Target 0 got only its clear.
    EXPECT_EQ(TexelOf(fbo, 0, 5, 506), (GlTest::Rgba{0, 0, 255, 255}));

    // After deletion the handle is read only for its ids.
    FboFactory::DeleteFbo(fbo);
    EXPECT_EQ(glIsFramebufferEXT(fbo->fboId), GL_FALSE);
    EXPECT_EQ(glIsRenderbufferEXT(fbo->depthRenderbufferId), GL_FALSE);
    // The colour textures stay for their other users.
    EXPECT_EQ(glIsTexture(fbo->colorTextures->GetSurfaces()[0]->GetGlTextureId()), GL_TRUE);
    // Frees the colour textures that DeleteFbo left in place.
    engine->GetFactory()->DeleteSurfaces(fbo->colorTextures);
}

// With zero colour targets creation is refused, and the default frame buffer (binding 0) is still
// bound afterwards.
TEST_F(FrameBufferGl, NoColourTargetFailsAndLeavesTheScreenBound) {
    EXPECT_EQ(ErrorOf([&] { FboFactory::CreateFbo(*engine, "none", Point2D(64, 64), 0); }),
              "Surfaces sind nicht gesetzt");
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(FrameBufferGl, IncompleteFrameBufferIsRefused) {
    const std::string error = ErrorOf([&] { FboFactory::CreateFbo(*engine, "empty", Point2D(0, 0), 1); });
    // Only the start of the message is fixed: rfind at position 0 returning 0 means the message
    // begins with the prefix, and the status value after it is not checked.
    EXPECT_EQ(error.rfind("Frame buffer empty is not complete (status 0x", 0), 0u) << error;
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0);
}
