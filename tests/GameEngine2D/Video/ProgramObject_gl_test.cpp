// Shader programs for real on Mesa: the built-in skinning programs compile,
// link and draw; uniforms resolve and take values; failures report the
// source; the registry replaces by name and alone deletes program objects.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <functional>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shader.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GlTestSupport.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

// Window size; At flips rows with H, and Set2DView is given the same size, so view and pixel
// coordinates match.
constexpr int W = 64;
constexpr int H = 64;

// Returns the message of a thrown Common::Error, or "<no error>" when the action returns normally.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// A vertex stage that only applies the fixed-function transform, so a square lands where Square
// places it.
const char* kPlainVertex = "void main(){gl_Position=ftransform();}";

// Fragment("1.0,0.0,0.0,1.0") gives "void main(){gl_FragColor=vec4(1.0,0.0,0.0,1.0);}", a shader
// writing one constant colour.
std::string Fragment(const char* colour) {
    return std::string("void main(){gl_FragColor=vec4(") + colour + ");}";
}

// The program's current value of a float uniform (up to 16 floats).
std::vector<float> UniformValues(uint32_t program, int location, size_t count) {
    // Filled with -1 so that slots the query does not write are easy to spot; 16 floats are enough
    // for a mat4, and the result is cut down to count.
    std::vector<float> values(16, -1.0f);
    glGetUniformfvARB(program, location, values.data());
    values.resize(count);
    return values;
}

// Elements 12 to 14 hold the translation, the last column in the column-major order GL reads when
// nothing is transposed.
Matrix Translation(float x, float y, float z) {
    Matrix m;
    m.m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    return m;
}

// Each test starts from a blue clear and a W x H 2D view with culling off, so a square shows
// whichever way its corners wind.
class ShaderPrograms : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GlTest::Window::Open(VideoSettings(Point2D(W, H), 32, false, false, 4096)); }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
        engine->SetClearColor(Color(0, 0, 255, 255));
        engine->InitFrame();
        engine->Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H));
        engine->SetCullFace(false);
    }

    // The program is deselected before the registry deletes its programs, and culling is switched
    // back on for later tests on the shared window.
    void TearDown() override {
        if (!engine) return;
        engine->UseProgram(nullptr);
        shaders.Dispose();
        engine->SetCullFace(true);
    }

    void Use(const std::shared_ptr<ProgramObject>& program) { engine->UseProgram(program); }

    // Corners are in view coordinates and pass through whatever program is selected.
    static void Square(float x0, float y0, float x1, float y1) {
        glBegin(GL_QUADS);
        glVertex3f(x0, y0, 0);
        glVertex3f(x0, y1, 0);
        glVertex3f(x1, y1, 0);
        glVertex3f(x1, y0, 0);
        glEnd();
    }

    // Reads the back buffer with y counted from the top.
    std::array<int, 3> At(int x, int y) { return GlTest::Rgb(GlTest::PixelAt(x, y, H)); }

    Engine* engine = nullptr;
    Shaders shaders;
};

using Rgb = std::array<int, 3>;

}  // namespace

TEST_F(ShaderPrograms, BuiltInSkinningProgramsCompileLinkAndExposeTheirUniforms) {
    // The mesh's buffer ids are all zero and nothing is drawn from it; its name shows up in the
    // log line checked below.
    auto mesh = std::make_shared<MeshData>("hand.obj", VboIDs(0, 0, 0, 0, 0), std::make_shared<Material>("m"),
                                           Point3D(0, 0, 0), nullptr);
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    const auto program = shaders.CreateDefaultProgram("skin", mesh);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->GetId(), 0u);
    EXPECT_EQ(program, shaders.GetProgramObject("skin"));
    EXPECT_TRUE(log.PrintedEndsWith("Shader hand.obj created"));
    // A count of 2 means one vertex stage and one fragment stage.
    EXPECT_TRUE(log.PrintedEndsWith("Create new ProgramObject, Shader.Count: 2"));
    EXPECT_TRUE(log.PrintedEndsWith("Created Shader ok"));
    EXPECT_TRUE(log.PrintedEndsWith("Linking successful."));
    for (const char* name : {"bones", "lightPosition", "Texture0"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(program->GetUniformLocation(name), 0);
    }

    const ShaderFactory& factory = shaders.GetFactory();
    // Statements are joined without line breaks.
    EXPECT_EQ(factory.GetSkinningVertexShader(mesh).find('\n'), std::string::npos);
    // The rotated skinning variant, linked with the lit fog fragment stage, still exposes bones.
    shaders.CreateShader("rotated", factory.GetSkinningVertexShaderRotated(mesh),
                         factory.GetLitFogFragmentShader(mesh));
    EXPECT_GE(shaders.GetProgramObject("rotated")->GetUniformLocation("bones"), 0);
}

TEST_F(ShaderPrograms, UniformsTakeTheValuesTheEngineSets) {
    // Every uniform feeds gl_FragColor, so the compiler keeps each one and every location below
    // resolves.
    shaders.CreateShader("values", kPlainVertex,
                         "uniform float f;uniform int i;uniform vec3 c;uniform vec4 q;uniform float a[2];"
                         "uniform vec3 b[2];uniform mat4 m[2];uniform mat4 one;"
                         "void main(){gl_FragColor=vec4(f+float(i)+a[1]+b[1].x,c.y,q.w,1.0)+m[1][3]+one[0];}");
    const auto program = shaders.GetProgramObject("values");
    const int f = program->GetUniformLocation("f");
    const int i = program->GetUniformLocation("i");
    const int c = program->GetUniformLocation("c");
    const int q = program->GetUniformLocation("q");
    const int a = program->GetUniformLocation("a");
    const int b = program->GetUniformLocation("b");
    const int m = program->GetUniformLocation("m");
    const int one = program->GetUniformLocation("one");
    // The callback runs each time the program is selected.
    int calls = 0;
    // The Set calls inside land in this program, as the reads below confirm.
    program->SetUniformCallback([&] {
        ++calls;
        engine->SetUniform1f(f, 0.25f);
        engine->SetUniform1i(i, 7);
        engine->SetUniform3f(c, Float3(1, 2, 3));
        // Five values are given for a vec4; only the first four are checked below.
        engine->SetUniform4f(q, {4, 5, 6, 7, 99});
        engine->SetUniform1fv(a, {8, 9});
        engine->SetUniform3fv(b, {Float3(1, 1, 1), Float3(10, 11, 12)});
        engine->SetUniformMatrix4fv(m, {Translation(1, 2, 3), Translation(4, 5, 6)});
        engine->SetUniformMatrix(one, Translation(-1, -2, -3));
    });
    Use(program);
    Use(program);
    // Selecting the same program twice runs the callback twice, so a repeated selection is not
    // skipped.
    EXPECT_EQ(calls, 2);
    const uint32_t id = program->GetId();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<uint32_t>(current), id);
    EXPECT_EQ(UniformValues(id, f, 1), (std::vector<float>{0.25f}));
    GLint intValue = 0;
    glGetUniformivARB(id, i, &intValue);
    EXPECT_EQ(intValue, 7);
    EXPECT_EQ(UniformValues(id, c, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(UniformValues(id, q, 4), (std::vector<float>{4, 5, 6, 7}));
    // An array element has its own location, looked up by a name such as a[1].
    EXPECT_EQ(UniformValues(id, program->GetUniformLocation("a[1]"), 1), (std::vector<float>{9}));
    EXPECT_EQ(UniformValues(id, program->GetUniformLocation("b[1]"), 3), (std::vector<float>{10, 11, 12}));
    // Matrices arrive untransposed, in the element order of Matrix.
    const auto second = UniformValues(id, program->GetUniformLocation("m[1]"), 16);
    // The last four elements of m[1] are the translation column (4, 5, 6) followed by 1.
    EXPECT_EQ(std::vector<float>(second.begin() + 12, second.end()), (std::vector<float>{4, 5, 6, 1}));
    const auto single = UniformValues(id, one, 16);
    // Element 13 is the y of the translation in one.
    EXPECT_EQ(single[13], -2.0f);

    // A clone shares the program object and has no callback: selecting it
    // only selects.
    const auto clone = program->Clone();
    EXPECT_EQ(clone->GetId(), id);
    Use(nullptr);
    Use(clone);
    // The count stays at 2: the clone selected the same program object without running the
    // callback.
    EXPECT_EQ(calls, 2);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<uint32_t>(current), id);
    Use(nullptr);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(ShaderPrograms, AnUnknownOrUnusedUniformIsRefusedByName) {
    shaders.CreateShader("lean", kPlainVertex, "uniform float unused;" + Fragment("1.0,1.0,1.0,1.0"));
    const auto program = shaders.GetProgramObject("lean");
    EXPECT_EQ(ErrorOf([&] { program->GetUniformLocation("missing"); }),
              "ShaderProgram, Variable 'missing' wurde nicht im Shader gefunden");
    // The compiler drops a uniform that nothing reads.
    EXPECT_EQ(ErrorOf([&] { program->GetUniformLocation("unused"); }),
              "ShaderProgram, Variable 'unused' wurde nicht im Shader gefunden");
}

TEST_F(ShaderPrograms, ACompileFailureReportsTheWholeSourceAndRegistersNothing) {
    const std::string bad = "void main(){gl_FragColor=nonsense;}";
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    // The message quotes the whole failing source.
    const std::string expected = "Could not compile shader '" + bad + "'.";
    EXPECT_EQ(ErrorOf([&] { shaders.CreateShader("bad", kPlainVertex, bad); }), expected);
    EXPECT_TRUE(log.PrintedEndsWith("Fehler in CreateShader: " + expected));
    // Nothing was registered under "bad".
    EXPECT_EQ(ErrorOf([&] { shaders.GetProgramObject("bad"); }),
              "angeforderter programObject 'bad' ist nicht vorhanden");
    // A shader type outside the known ones is refused, and the message gives its number.
    EXPECT_EQ(ErrorOf([&] { Shader("", static_cast<ShaderType>(2)); }), "Unknown Shadertype 2");
}

TEST_F(ShaderPrograms, ALinkFailureIsReportedAndLeavesNoProgramBehind) {
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    EXPECT_EQ(ErrorOf([&] {
                  // helper is declared and called but never defined, so the fragment stage
                  // compiles and only the link fails.
                  shaders.CreateShader("unlinked", kPlainVertex,
                                       "void helper();void main(){helper();gl_FragColor=vec4(1.0);}");
              }),
              "Could not link the shaders in ProgramObject.");
    EXPECT_TRUE(log.PrintedEndsWith("Fehler in CreateShader: Could not link the shaders in ProgramObject."));
    EXPECT_EQ(ErrorOf([&] { shaders.GetProgramObject("unlinked"); }),
              "angeforderter programObject 'unlinked' ist nicht vorhanden");
}

TEST_F(ShaderPrograms, AProgramMayHaveOneStage) {
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    // An empty vertex source leaves only the fragment stage, as the count of 1 shows.
    shaders.CreateShader("fragmentOnly", "", Fragment("1.0,0.0,0.0,1.0"));
    EXPECT_TRUE(log.PrintedEndsWith("Create new ProgramObject, Shader.Count: 1"));
    Use(shaders.GetProgramObject("fragmentOnly"));
    Square(10, 10, 30, 30);
    Use(nullptr);
    // (20, 20) is inside the red square; (50, 50) is outside it and keeps the blue clear.
    EXPECT_EQ(At(20, 20), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(50, 50), (Rgb{0, 0, 255}));
}

TEST_F(ShaderPrograms, ASecondProgramOfTheSameNameReplacesTheFirstUntilDisposal) {
    shaders.CreateShader("paint", kPlainVertex, Fragment("1.0,0.0,0.0,1.0"));
    const auto red = shaders.GetProgramObject("paint");
    shaders.CreateShader("paint", kPlainVertex, Fragment("0.0,1.0,0.0,1.0"));
    const auto green = shaders.GetProgramObject("paint");
    // The second CreateShader under "paint" makes a new object, and the name now returns that one.
    ASSERT_NE(red, green);
    Use(green);
    Square(10, 10, 30, 30);
    // A node still holding the replaced program keeps drawing with it.
    Use(red);
    Square(40, 40, 60, 60);
    Use(nullptr);
    EXPECT_EQ(At(20, 20), (Rgb{0, 255, 0}));
    // (50, 50) is inside the second square, drawn red by the replaced program.
    EXPECT_EQ(At(50, 50), (Rgb{255, 0, 0}));

    const uint32_t redId = red->GetId();
    const uint32_t greenId = green->GetId();
    // The clone is still alive during Dispose, yet the program object it shares is deleted too, so
    // only the registry decides when program objects go.
    const auto clone = green->Clone();
    EXPECT_TRUE(glIsProgram(redId));
    EXPECT_TRUE(glIsProgram(greenId));
    shaders.Dispose();
    EXPECT_FALSE(glIsProgram(redId));
    EXPECT_FALSE(glIsProgram(greenId));
    EXPECT_EQ(ErrorOf([&] { shaders.GetProgramObject("paint"); }),
              "angeforderter programObject 'paint' ist nicht vorhanden");
    shaders.Dispose();  // a second disposal does nothing
}

TEST_F(ShaderPrograms, TheSkinningProgramMovesVerticesWithTheirBones) {
    // No mesh is given for this program.
    const auto program = shaders.CreateDefaultProgram("skin", nullptr);
    const int bones = program->GetUniformLocation("bones");
    const int light = program->GetUniformLocation("lightPosition");
    program->SetUniformCallback([&] {
        // Bone 1 moves by 30 to the right; bone 2 by 30 down.
        engine->SetUniformMatrix4fv(bones, {Translation(0, 0, 0), Translation(30, 0, 0), Translation(0, 30, 0)});
        engine->SetUniform3f(light, Float3(0, 0, 100));
    });

    // A white texture in unit 0 and light 0 in front: the mesh shows white.
    GLuint texture = 0;
    // A 1 x 1 white texture with nearest filtering for both filters, since the default minifying
    // filter uses mipmaps and would leave a texture with only level 0 incomplete.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Use(program);
    // The normal faces the light at z 100, and one texture coordinate is shared by all vertices,
    // so each drawn pixel is expected to come out white.
    glNormal3f(0, 0, 1);
    glTexCoord2f(0.5f, 0.5f);
    // Fully on bone 1 (1 + 1.0 / 10): drawn 30 further right.
    glColor3f(0.0f, 1.1f, 0.0f);
    Square(5, 5, 15, 15);
    // Fully on the root: where it is.
    glColor3f(0.1f, 0.0f, 0.0f);
    Square(5, 40, 15, 50);
    // Half on bone 2, half on the root: 15 further down.
    glColor3f(0.05f, 2.05f, 0.0f);
    Square(50, 5, 60, 10);
    Use(nullptr);
    glDeleteTextures(1, &texture);

    const Rgb blue{0, 0, 255};
    // The first square, 5 to 15, has moved to 35 to 45: its old place shows the clear colour, and
    // (40, 10) is white.
    EXPECT_EQ(At(10, 10), blue);
    EXPECT_EQ(At(40, 10), (Rgb{255, 255, 255}));
    // The root square stays at 5 to 15 by 40 to 50, so (10, 45) is white.
    EXPECT_EQ(At(10, 45), (Rgb{255, 255, 255}));
    // The third square, rows 5 to 10, has moved 15 down to rows 20 to 25, so (55, 7) is blue and
    // (55, 22) is white.
    EXPECT_EQ(At(55, 7), blue);
    EXPECT_EQ(At(55, 22), (Rgb{255, 255, 255}));
}
