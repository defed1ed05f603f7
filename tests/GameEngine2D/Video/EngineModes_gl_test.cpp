// The window in its configured modes. Each test opens and closes its own
// window, one after the other.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/Error.h"
#include "GlTestSupport.h"

using namespace GameEngine2D;
using Common::Point2D;

namespace {

// Closes one window completely when it goes out of scope: the engine is disposed and freed before
// SDL_Quit, so the next case can open a new window even after an assertion returned early or a
// constructor threw.
struct Opened {
    std::unique_ptr<Engine> engine;
    ~Opened() {
        if (engine) engine->Dispose();
        engine.reset();
        SDL_Quit();
    }
};

// Opens a window with the settings and returns the message of a Common::Error from construction,
// or "<no error>"; the Opened guard is destroyed during unwinding, so SDL is shut down either way.
std::string OpenError(const VideoSettings& settings) {
    try {
        Opened opened;
        opened.engine = std::make_unique<Engine>(settings, "modes", nullptr);
        GlTest::PinGlDriver();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(EngineModes, WindowOpensInTheConfiguredSizeDepthAndModes) {
    REQUIRE_DISPLAY();
    struct Case {
        int w, h, bpp;
        bool fullscreen, multisample;
    };
    // An odd size at 16 bit, a full-screen mode, and a multisampled window, each opened and closed
    // in turn.
    const Case cases[] = {{40, 30, 32, false, false}, {33, 17, 16, false, false}, {640, 480, 32, true, false},
                          {48, 32, 32, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " bpp " + std::to_string(c.bpp));
        Opened opened;
        opened.engine = std::make_unique<Engine>(VideoSettings(Point2D(c.w, c.h), c.bpp, c.fullscreen, c.multisample, 4096),
                                                 "modes", nullptr);
        GlTest::PinGlDriver();
        const SDL_Surface* screen = SDL_GetVideoSurface();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->w, c.w);
        EXPECT_EQ(screen->h, c.h);
        EXPECT_EQ((screen->flags & SDL_FULLSCREEN) != 0, c.fullscreen);
        int buffers = -1, samples = -1;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        GLint glSamples = 0;
        glGetIntegerv(GL_SAMPLES, &glSamples);
        // A multisampled window must have one sample buffer with 4 samples; any other window must
        // have none.
        if (c.multisample) {
            EXPECT_EQ(buffers, 1);
            EXPECT_EQ(samples, 4);
            EXPECT_EQ(glSamples, 4);
        } else {
            EXPECT_EQ(glSamples, 0);
        }
        // The alpha size is checked only at 32 bit, where 8 bits of alpha are expected.
        if (c.bpp == 32) {
            int alpha = 0;
            SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
            EXPECT_EQ(alpha, 8);
        }
        // The context draws: a cleared frame reads back.
        opened.engine->SetClearColor(Common::Color(255, 0, 0, 255));
        opened.engine->InitFrame();
        // One pixel read as RGB, so 3 bytes; the red clear must come back as 255, 0.
        const auto pixels = opened.engine->GetCurrentScreen(Point2D(1, 1), false);
        ASSERT_EQ(pixels.size(), 3u);
        EXPECT_EQ(pixels[0], 255);
        EXPECT_EQ(pixels[1], 0);
    }
}

// 24, 8 and 0 bit are all refused, each with a message naming the depth given.
TEST(EngineModes, AnUnsupportedColourDepthEndsConstruction) {
    REQUIRE_DISPLAY();
    for (int bpp : {24, 8, 0}) {
        EXPECT_EQ(OpenError(VideoSettings(Point2D(32, 32), bpp, false, false, 4096)),
                  "Ungültiger Farbmodus, Bit: " + std::to_string(bpp));
    }
}
