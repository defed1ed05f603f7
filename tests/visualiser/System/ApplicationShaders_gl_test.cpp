// The visualiser's eight programs for real on Mesa: they compile, link and
// expose the uniforms their users look up; the analysis views and the
// pattern mapping colour what they draw as intended (read back from a frame
// buffer).

#include "visualiser/System/ApplicationShaders.h"

#include <GL/glew.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/FboFactory.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/GlTestSupport.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Vistrel::ApplicationShaders;

namespace {

// Runs the action and returns the message of a Common::Error it throws, or "<no error>" if it
// returns normally; exceptions of other types are not caught. This lets a test compare the exact
// text of a failed uniform lookup.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

using Rgba = GlTest::Rgba;

// Expected colour in 0..1 per channel.
struct Colour {
    // Each channel is on the 0..1 scale; Bytes turns it into 0..255 by rounding, so 0.33 becomes
    // 84 (0.33 × 255 = 84.15).
    float r, g, b, a;
};

// The texture is left bound to the active unit. Nearest filtering and clamping make each pixel of
// a texel-for-texel draw read exactly one texel, with no blend from neighbours or from the
// opposite edge. The caller owns the name, and Texture records it so that TearDown deletes it.
GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// One 64 x 64 window and one set of the application's programs serve the whole suite. Both are
// made once in SetUpTestSuite, and every test draws through Draw into its own frame buffer.
class ApplicationShadersGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without a window this returns before creating anything. SetUp then stops each test at
        // REQUIRE_DISPLAY or at the null engine check.
        Engine* engine = GlTest::Window::Open(VideoSettings(Point2D(64, 64), 32, false, false, 4096));
        if (!engine) return;
        // The capture lives only across CreateAll, so createLog_ holds just the lines printed
        // while the programs were made. ShowLog is set first so that those lines are printed.
        TestSupport::LogCapture log;
        Common::MyLog::ShowLog = true;
        try {
            // A suite setup cannot fail a single test, so the error is kept as text and each
            // test's SetUp asserts that it is empty.
            ApplicationShaders::CreateAll(shaders_);
        } catch (const std::exception& e) {
            createError_ = e.what();
        }
        createLog_ = log.Printed();
    }
    static void TearDownTestSuite() {
        // The programs belong to the window's GL context, so they are disposed only while that
        // window still exists and before it closes.
        if (GlTest::Window::Get()) shaders_.Dispose();
        GlTest::Window::Close();
    }

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
        ASSERT_EQ(createError_, "");
    }

    void TearDown() override {
        // The textures made through Texture are deleted. Unit 0 is made active again, because
        // tests bind units 1 and 2 and leave another unit active.
        for (GLuint t : textures) glDeleteTextures(1, &t);
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }

    // The texture is registered for deletion in TearDown.
    GLuint Texture(int width, int height, const std::vector<uint8_t>& rgba) {
        textures.push_back(MakeTexture(width, height, rgba));
        return textures.back();
    }

    static void BindUnit(int unit, GLuint texture) {
        glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
        glBindTexture(GL_TEXTURE_2D, texture);
    }

    // Draws the unit square (texture coordinates equal to its corners) with
    // the program into a width x height frame buffer that it fills, and
    // returns the frame buffer's RGBA texels, bottom row first.
    std::vector<uint8_t> Draw(const std::string& program, int width, int height) {
        // The frame buffer is cleared to transparent black. The orthographic projection maps 0..1
        // onto the whole buffer, so the quad covers every pixel. Blending, depth and culling are
        // off, so each fragment's output, alpha included, is stored unchanged. The pushed enable
        // bits restore the engine's state afterwards.
        const auto fbo = FboFactory::CreateFbo(*engine, "shaderTest", Point2D(width, height), 1);
        engine->BeginFbo(fbo, true, Point2D(width, height), Color(0, 0, 0, 0), 0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const auto po = shaders_.GetProgramObject(program);
        glUseProgramObjectARB(po->GetId());
        // Uniform values go to the program in use, so they are applied only after
        // glUseProgramObjectARB has bound it.
        po->ApplyUniforms();
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(1, 0);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(0, 1);
        glEnd();
        glUseProgramObjectARB(0);
        glPopAttrib();
        engine->EndFbo(fbo);

        int w = 0;
        int h = 0;
        // The texels are read back before the frame buffer is deleted. Its colour surfaces are
        // freed on their own, after the frame buffer.
        auto texels = GlTest::Texels(fbo->colorTextures->GetSurfaces()[0]->GetGlTextureId(), w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        FboFactory::DeleteFbo(fbo);
        engine->GetFactory()->DeleteSurfaces(fbo->colorTextures);
        return texels;
    }

    // Rounds each channel to the nearest byte; for example, 0.9 becomes 230 (229.5 rounds up).
    static Rgba Bytes(const Colour& c) {
        return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
                static_cast<int>(std::lround(c.b * 255.0f)), static_cast<int>(std::lround(c.a * 255.0f))};
    }

    // Within one step per channel: GL may round half steps either way.
    static bool Near(const Rgba& got, const Rgba& want) {
        // Passes when every channel differs by at most 1; for example, 84 against 85 passes and 84
        // against 86 fails.
        for (size_t i = 0; i < 4; ++i) {
            if (std::abs(got[i] - want[i]) > 1) return false;
        }
        return true;
    }

    static void ExpectNear(const Rgba& got, const Colour& expected) {
        const Rgba want = Bytes(expected);
        EXPECT_TRUE(Near(got, want)) << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << " expected "
                                     << want[0] << "," << want[1] << "," << want[2] << "," << want[3];
    }

    // Every texel against the expected colour at its centre, within one step.
    static void ExpectEveryTexel(const std::vector<uint8_t>& texels, int width, int height,
                                 const std::function<Colour(float x, float y)>& expected) {
        // Stops after five failures so that a wrong program does not flood the output. Each texel
        // is judged at its centre: with a width of 184, column 0 lies at x = 0.5 / 184 ≈ 0.0027.
        int failures = 0;
        for (int py = 0; py < height && failures < 5; ++py) {
            for (int px = 0; px < width && failures < 5; ++px) {
                const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(width);
                const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(height);
                const Rgba want = Bytes(expected(x, y));
                const Rgba got = GlTest::TexelAt(texels, width, px, py);
                if (!Near(got, want)) {
                    ++failures;
                    ADD_FAILURE() << "texel " << px << "," << py << " (x " << x << ", y " << y << ") is " << got[0]
                                  << "," << got[1] << "," << got[2] << "," << got[3] << ", expected " << want[0]
                                  << "," << want[1] << "," << want[2] << "," << want[3];
                }
            }
        }
    }

    // Truncates a 0..1 position to a texel. With a width of 184, x = 0.01 gives column 1 (1.84);
    // with a height of 100, y = 0.6 gives row 60. Note that height comes last among the
    // parameters.
    static Rgba At(const std::vector<uint8_t>& texels, int width, float x, float y, int height) {
        return GlTest::TexelAt(texels, width, static_cast<int>(x * static_cast<float>(width)),
                               static_cast<int>(y * static_cast<float>(height)));
    }

    Engine* engine = nullptr;
    std::vector<GLuint> textures;

    static inline Shaders shaders_;
    static inline std::string createError_;
    static inline std::vector<std::string> createLog_;
};

}  // namespace

// Creation order is proven by each program's line in the creation log coming after the previous
// program's line, with "done" after the last of them.
TEST_F(ApplicationShadersGl, AllNineProgramsBuildInOrderAndExposeWhatTheirUsersLookUp) {
    const char* order[] = {"StdShader",          "StdShaderNoTex", "StdShaderTrans",
                           "FBdPlaneShader",     "FBdTexCoordShader", "DataViewShader",
                           "WaveViewShader",     "VisualNPlaneShader", "FBdPlaneClearCoordShader"};
    int previous = -1;
    for (const char* name : order) {
        SCOPED_TRACE(name);
        const int line = GlTest::LineIndex(createLog_, std::string("Info| Create Shader ") + name);
        EXPECT_GT(line, previous);
        previous = line;
        EXPECT_NE(shaders_.GetProgramObject(name)->GetId(), 0u);
    }
    EXPECT_GT(GlTest::LineIndex(createLog_, "Info| Create Shader done"), previous);

    // The static list must name the same programs in the same order as the creation log.
    const auto programs = ApplicationShaders::Programs();
    ASSERT_EQ(programs.size(), 9u);
    for (size_t i = 0; i < programs.size(); ++i) {
        EXPECT_EQ(programs[i].name, order[i]);
        // One line of source each: the lines are joined without breaks.
        EXPECT_EQ(programs[i].vertex.find('\n'), std::string::npos);
        EXPECT_EQ(programs[i].fragment.find('\n'), std::string::npos);
    }

    // Uniforms that each program reads; declared ones that nothing reads are
    // dropped by the compiler and can't be looked up.
    const std::map<std::string, std::vector<std::string>> used = {
        {"StdShader", {"Texture0"}},
        {"StdShaderNoTex", {}},
        {"StdShaderTrans", {"alpha"}},
        {"FBdPlaneShader", {"TextureShape", "TextureTexCoord", "TexturePattern"}},
        {"FBdTexCoordShader", {"TextureShape", "TextureTexCoord"}},
        {"FBdPlaneClearCoordShader", {"TextureShape", "TexturePattern"}},
        {"DataViewShader", {"zValues", "zValues[45]", "limitSpecs"}},
        {"WaveViewShader", {"zValues", "zValues[127]", "startX"}},
        {"VisualNPlaneShader",
         {"dotSize", "dotVisibility", "colorMix", "textureTrans", "specsValue", "specsValue[45]", "specsPos",
          "specsPos[45]", "specsColor", "specsColor[45]", "TextureShape", "TexturePattern", "TextureBack"}},
    };
    // A lookup of an element name such as "zValues[45]" returns a location only if the array
    // reaches that index. So these lookups also check the array lengths: 46 bands and 128 wave
    // samples.
    for (const auto& [program, names] : used) {
        const auto po = shaders_.GetProgramObject(program);
        for (const std::string& name : names) {
            SCOPED_TRACE(program + " " + name);
            EXPECT_GE(po->GetUniformLocation(name), 0);
        }
    }
    // Neither program reads Texture0, so the lookup throws, and the exact message is what the test
    // expects.
    for (const char* program : {"StdShaderNoTex", "StdShaderTrans"}) {
        EXPECT_EQ(ErrorOf([&] { shaders_.GetProgramObject(program)->GetUniformLocation("Texture0"); }),
                  "ShaderProgram, Variable 'Texture0' wurde nicht im Shader gefunden");
    }
}

// The band values step as i % 11 / 10, through 0, 0.1, …, 1.0, and then repeat; band 12, for
// example, is 0.1. Band 0 is then set to 0.5.
TEST_F(ApplicationShadersGl, TheBandViewFillsEachBarUpToItsValueAndMarksTheLimit) {
    const auto program = shaders_.GetProgramObject(ApplicationShaders::DataViewShader);
    const int zValues = program->GetUniformLocation("zValues");
    const int limitSpecs = program->GetUniformLocation("limitSpecs");
    std::vector<float> bands(46);
    for (size_t i = 0; i < bands.size(); ++i) bands[i] = static_cast<float>(i % 11) / 10.0f;
    bands[0] = 0.5f;
    const float limit = 0.8f;
    program->SetUniformCallback([&] {
        engine->SetUniform1fv(zValues, bands);
        engine->SetUniform1f(limitSpecs, limit);
    });
    // Four pixels per band, 100 rows: every edge falls between pixel centres.
    const int width = 46 * 4;
    const int height = 100;
    // Each band spans four columns, so x × 46 picks the band. Band 0 covers columns 0..3 and band
    // 45 covers columns 180..183.
    const auto texels = Draw(ApplicationShaders::DataViewShader, width, height);
    program->SetUniformCallback(nullptr);

    // The cases as the analysis view needs them: band 0 at 0.5, limit 0.8.
    ExpectNear(At(texels, width, 0.01f, 0.6f, height), {0.9f, 0.9f, 0.9f, 1.0f});
    // For band 0 at 0.5: y = 0.4 is not above 1 − 0.5 = 0.5, so the pixel is outside the bar and
    // keeps alpha 0.33. y = 0.1 also lies below 1 − 0.8 = 0.2, the limit zone, where green and
    // blue fall by 0.3 to 0.6.
    ExpectNear(At(texels, width, 0.01f, 0.4f, height), {0.9f, 0.9f, 0.9f, 0.33f});
    ExpectNear(At(texels, width, 0.01f, 0.1f, height), {0.9f, 0.6f, 0.6f, 0.33f});

    ExpectEveryTexel(texels, width, height, [&](float x, float y) {
        Colour c{0.9f, 0.9f, 0.9f, 0.33f};
        const float value = bands[static_cast<size_t>(x * 46.0f)];
        // A texel is inside the bar, and fully opaque, where y is above 1 − value. Otherwise it is
        // the faint background at alpha 0.33.
        if (1.0f - value < y) c = {0.9f, 0.9f, 0.9f, 1.0f};
        if (y < 1.0f - limit) {
            c.g -= 0.3f;
            c.b -= 0.3f;
        }
        return c;
    });
}

// The samples cycle through 1/8, 2/8, 3/8 and 4/8. With startX at 128 in a 512-wide buffer,
// columns 128..255 show samples 0..127.
TEST_F(ApplicationShadersGl, TheWaveViewShowsOnlyItsWindowOfTheTrace) {
    const auto program = shaders_.GetProgramObject(ApplicationShaders::WaveViewShader);
    const int zValues = program->GetUniformLocation("zValues");
    const int startX = program->GetUniformLocation("startX");
    std::vector<float> wave(128);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<float>(i % 4 + 1) / 8.0f;
    program->SetUniformCallback([&] {
        engine->SetUniform1fv(zValues, wave);
        engine->SetUniform1f(startX, 128.0f);
    });
    const int width = 512;
    const int height = 64;
    const auto texels = Draw(ApplicationShaders::WaveViewShader, width, height);
    program->SetUniformCallback(nullptr);

    ExpectEveryTexel(texels, width, height, [&](float x, float y) {
        // Transparent left of 0.25 and from 0.5 on.
        if (x < 0.25f || x >= 0.5f) return Colour{0, 0, 0, 0};
        // Worked case: column 130 has its centre at 130.5, so 130.5 − 128 = 2.5 truncates to
        // sample 2, whose value is 3/8. That column is lit where y is above 0.625.
        const float value = wave[static_cast<size_t>(x * 512.0f - 128.0f)];
        return 1.0f - value < y ? Colour{0.9f, 0.9f, 0.9f, 1.0f} : Colour{0, 0, 0, 0};
    });
}

TEST_F(ApplicationShadersGl, ThePlaneMapsThePatternOnlyWhereTheShapeIsVisible) {
    // 2 x 2 textures, bottom row first. Shape alphas: 2 (0.0078) and 0 keep
    // the shape colour; 3 (0.0118) and 255 take the pattern.
    const GLuint shape = Texture(2, 2, {200, 100, 50, 2, 255, 255, 255, 255,  //
                                        255, 255, 255, 3, 10, 20, 30, 0});
    // Red and green of the texture-coordinate pass address the pattern.
    const GLuint texCoord = Texture(2, 2, {0, 0, 0, 255, 64, 64, 0, 255,  //
                                           191, 191, 0, 255, 0, 0, 0, 255});
    const GLuint pattern = Texture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255,  //
                                          0, 0, 255, 255, 255, 255, 0, 128});
    const auto program = shaders_.GetProgramObject(ApplicationShaders::FBdPlaneShader);
    const int shapeUnit = program->GetUniformLocation("TextureShape");
    const int texCoordUnit = program->GetUniformLocation("TextureTexCoord");
    const int patternUnit = program->GetUniformLocation("TexturePattern");
    // Bound once the frame buffer is made, which binds its own texture.
    program->SetUniformCallback([&] {
        BindUnit(0, shape);
        BindUnit(1, texCoord);
        BindUnit(2, pattern);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        engine->SetUniform1i(shapeUnit, 0);
        engine->SetUniform1i(texCoordUnit, 1);
        engine->SetUniform1i(patternUnit, 2);
    });
    const auto texels = Draw(ApplicationShaders::FBdPlaneShader, 2, 2);
    program->SetUniformCallback(nullptr);

    // Texel (1,0) has an opaque shape, so it takes the pattern. Its coordinate 64/255 ≈ 0.251
    // times 2 texels is 0.502, so nearest filtering picks pattern texel (0,0), which is red. Texel
    // (0,1) reads 191/255 ≈ 0.749 → 1.498, and so picks pattern texel (1,1).
    EXPECT_EQ(GlTest::TexelAt(texels, 2, 0, 0), (Rgba{200, 100, 50, 2}));
    EXPECT_EQ(GlTest::TexelAt(texels, 2, 1, 0), (Rgba{255, 0, 0, 255}));
    const Rgba faint = GlTest::TexelAt(texels, 2, 0, 1);
    EXPECT_EQ(GlTest::Rgb(faint), (std::array<int, 3>{255, 255, 0}));
    // Only the pattern's colour reaches this texel. The pattern's alpha of 128 does not: the alpha
    // must stay within one step of 2.
    EXPECT_NEAR(faint[3], 2, 1);
    EXPECT_EQ(GlTest::TexelAt(texels, 2, 1, 1), (Rgba{10, 20, 30, 0}));
}

// Over a coordinate target holding only its clear, the program that does not
// read it gives the plane's pixels exactly, filtered as the visual filters.
TEST_F(ApplicationShadersGl, TheClearCoordinateProgramDrawsWhatThePlaneProgramDraws) {
    // A fixed seed fills both textures with the same pseudo-random bytes on every run. The
    // coordinate texture is opaque black, the clear that the plane program would read.
    std::vector<uint8_t> shapeTexels(16 * 16 * 4);
    std::vector<uint8_t> patternTexels(8 * 8 * 4);
    unsigned seed = 5;
    for (auto* texels : {&shapeTexels, &patternTexels}) {
        for (auto& byte : *texels) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    }
    std::vector<uint8_t> clear(16 * 16 * 4, 0);
    for (std::size_t i = 3; i < clear.size(); i += 4) clear[i] = 255;
    const GLuint shape = Texture(16, 16, shapeTexels);
    const GLuint texCoord = Texture(16, 16, clear);
    const GLuint pattern = Texture(8, 8, patternTexels);
    // Linear filtering and repeat wrapping replace the nearest and clamp settings of MakeTexture,
    // so that both programs sample the way the visual samples.
    for (const GLuint texture : {shape, texCoord, pattern}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    std::vector<std::vector<uint8_t>> drawn;
    for (const char* name : {ApplicationShaders::FBdPlaneShader, ApplicationShaders::FBdPlaneClearCoordShader}) {
        const auto program = shaders_.GetProgramObject(name);
        // Only the plane program reads TextureTexCoord. The uniform list above leaves it out for
        // the clear-coordinate program, so its lookup is skipped there.
        const bool readsCoordinates = std::string(name) == ApplicationShaders::FBdPlaneShader;
        const int shapeUnit = program->GetUniformLocation("TextureShape");
        const int texCoordUnit = readsCoordinates ? program->GetUniformLocation("TextureTexCoord") : -1;
        const int patternUnit = program->GetUniformLocation("TexturePattern");
        // The callback captures this iteration's unit locations by reference. It is cleared right
        // after the draw, before those locals go out of scope.
        program->SetUniformCallback([&] {
            BindUnit(0, shape);
            BindUnit(1, texCoord);
            BindUnit(2, pattern);
            glActiveTextureARB(GL_TEXTURE0_ARB);
            engine->SetUniform1i(shapeUnit, 0);
            if (texCoordUnit >= 0) engine->SetUniform1i(texCoordUnit, 1);
            engine->SetUniform1i(patternUnit, 2);
        });
        // Not texel for pixel: the linear filter weighs neighbours.
        drawn.push_back(Draw(name, 37, 29));
        program->SetUniformCallback(nullptr);
    }
    // The two draws must match byte for byte, not merely within one step.
    EXPECT_EQ(drawn[1], drawn[0]);
}
