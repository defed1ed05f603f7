// A driver without a required extension: start-up ends with a clear message.
// Its own program, because Mesa reads its extension override once per process.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/Error.h"
#include "GlTestSupport.h"

using namespace GameEngine2D;

TEST(EngineExtensions, MissingExtensionsEndConstructionNamingThem) {
    REQUIRE_DISPLAY();
    // Mesa hides an extension named here with a leading minus.
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_framebuffer_object", 1);
    TestSupport::LogCapture log;
    std::string error = "<no error>";
    try {
        Engine engine(VideoSettings(Common::Point2D(32, 32), 32, false, false, 4096), "extensions", nullptr);
        GlTest::PinGlDriver();
    } catch (const Common::Error& e) {
        error = e.what();
    }
    GlTest::PinGlDriver();
    SDL_Quit();
    unsetenv("MESA_EXTENSION_OVERRIDE");
    // Mesa's override may hide more than the one named; the message lists
    // every missing extension.
    const std::string start = "Die Grafikkarte unterstützt benötigte OpenGL-Erweiterungen nicht: ";
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
    EXPECT_NE(error.find("GL_EXT_framebuffer_object"), std::string::npos) << error;
    // Logged as a warning before it is raised.
    EXPECT_TRUE(log.PrintedEndsWith(error));
}
