// The Wavefront reader as pure code: OBJ groups, faces and indices, MTL
// materials, extents and normals, the mesh cache's copies. No window: the
// engine is one without GL, and nothing here uploads a vertex buffer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Materials.h"
#include "GameEngine2D/Video/MeshLoader.h"
#include "GameEngine2D/Video/StaticMeshes.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using Common::Point2D;

namespace {

// An Engine built with the NoWindow tag and a null second argument, so the mesh loader and the
// material factory it fills can be used without opening a window.
class HeadlessEngine : public Engine {
public:
    HeadlessEngine() : Engine(VideoSettings(Point2D(64, 48), 32, false, false, 4096), nullptr, NoWindow{}) {}
};

// Runs the action and returns the message of the Common::Error it throws, or the "<no error>"
// marker when it returns normally; any other exception type is not caught here and reaches gtest,
// which fails the test instead of comparing text.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// rfind starting at position 0 can only match at the very beginning, so this is a prefix test that
// never scans the rest of the text; an empty prefix always matches.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

void ExpectFloat3(const Float3& actual, float x, float y, float z) {
    // NaN never compares equal to itself, and the reader stores NaN for components a line left
    // unset, so two NaNs count as a match here; other values must be exactly equal, which is fine
    // for inputs like 0.25 or -1.5e2 that are exact in binary floating point.
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    EXPECT_TRUE(same(actual.x, x) && same(actual.y, y) && same(actual.z, z))
        << "got " << actual.x << ", " << actual.y << ", " << actual.z << " expected " << x << ", " << y << ", " << z;
}

// Flattens the vertex index of every corner, face by face, so a whole group's triangulation can be
// compared as one list; indices are zero-based and local to the group, e.g. "f 1 2 3" in the first
// group reads as 0, 1, 2.
std::vector<int> VertexIndices(const IndexedVertices& iv) {
    std::vector<int> result;
    for (const Face& f : iv.GetObject().faces) {
        for (const Index& c : f.indices) result.push_back(c.vertex);
    }
    return result;
}

// As VertexIndices, for the texture coordinate index of each corner; a corner written without one
// shows as -1.
std::vector<int> TexIndices(const IndexedVertices& iv) {
    std::vector<int> result;
    for (const Face& f : iv.GetObject().faces) {
        for (const Index& c : f.indices) result.push_back(c.texCoord);
    }
    return result;
}

// As VertexIndices, for the normal index of each corner; -1 marks a corner without a normal, as
// after ClearNormals.
std::vector<int> NormalIndices(const IndexedVertices& iv) {
    std::vector<int> result;
    for (const Face& f : iv.GetObject().faces) {
        for (const Index& c : f.indices) result.push_back(c.normal);
    }
    return result;
}

// Expected value for a component the parser left unset; ExpectFloat3 treats it as equal to the NaN
// the reader stores.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Each test gets its own temporary folder, engine and loader, so materials one test registers in
// the engine's factory are not seen by the next. The loader is built from the engine's address,
// which works because members are constructed in declaration order, engine before loader; moving
// loader above engine would hand it a pointer to an object not yet constructed.
class WavefrontReader : public ::testing::Test {
protected:
    // Writes an OBJ (and optionally an MTL) file into the temporary folder.
    std::string Obj(const std::string& text, const std::string& name = "model.obj") {
        // The default name matters: materials are registered under the OBJ's file name plus a dot,
        // so "model.obj" gives names like "model.obj.Red".
        const std::string path = dir.File(name);
        TestSupport::WriteBytes(path, text);
        return path;
    }
    // "model.mtl" is the name the OBJ texts below give with "mtllib model.mtl"; the library is
    // looked up in the OBJ's folder, which here is the same temporary folder.
    void Mtl(const std::string& text, const std::string& name = "model.mtl") {
        TestSupport::WriteBytes(dir.File(name), text);
    }

    TestSupport::TempDir dir;
    HeadlessEngine engine;
    MeshLoader loader{&engine};
};

}  // namespace

// The parser reads at most three numbers separated by runs of blanks and tabs: a fourth is
// ignored, as in "1 2 3 4", and a component with no number stays NaN, so an empty text gives three
// NaNs. Signs, exponents and a leading dot are accepted, e.g. "-1.5e2 +4 .5" gives -150, 4 and
// 0.5.
TEST(ParseFloat3, ReadsUpToThreeNumbersAndLeavesMissingOnesUnset) {
    struct Case {
        const char* text;
        float x, y, z;
    };
    const Case cases[] = {
        {"1 2 3", 1, 2, 3},
        {"0.25 0.75", 0.25f, 0.75f, NaN},
        {"-1.5e2 +4 .5", -150, 4, 0.5f},
        {"1\t 2    3  ", 1, 2, 3},
        {"  7", 7, NaN, NaN},
        {"", NaN, NaN, NaN},
        {"1 2 3 4", 1, 2, 3},
    };
    for (const Case& c : cases) {
        // Labels any failure with the input text, since all cases share one loop.
        SCOPED_TRACE(c.text);
        ExpectFloat3(MeshLoader::ParseFloat3(c.text), c.x, c.y, c.z);
    }
}

TEST(ParseFloat3, RefusesTextThatIsNotADecimalNumber) {
    // Each text has one refused part: a decimal comma, the words nan and inf, hex notation,
    // letters after a number, an exponent without digits, a sign standing apart from its digits, a
    // value outside the float range and a lone dot. The message must begin with "Ungültige Zahl
    // '".
    for (const char* text : {"1,5 2 3", "nan 1 2", "inf 0 0", "0x10 1 2", "1 abc", "1e 2 3", "- 1 2", "1e99 0 0", "."}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(StartsWith(ErrorOf([&] { MeshLoader::ParseFloat3(text); }), "Ungültige Zahl '"));
    }
}

TEST_F(WavefrontReader, ReadsVerticesNegatedTextureVAndNormalsOfOneGroup) {
    // Several rules in one file: a CRLF ending still gives 6 for the last number, comment and "s
    // off" lines are skipped, and the V component of vt is stored negated, 0.75 becoming -0.75,
    // while its missing third component stays NaN. Face indices are one-based in the file and
    // zero-based once read.
    const auto groups = loader.CreateVerts(Obj("o Box\n"
                                               "v 1 2 3\n"
                                               "v 4 5 6\r\n"
                                               "v 7 8 9\n"
                                               "vt 0.25 0.75\n"
                                               "vn 0 0 1\n"
                                               "# a comment\n"
                                               "s off\n"
                                               "f 1/1/1 2/1/1 3/1/1\n"));
    ASSERT_EQ(groups.size(), 1u);
    const IndexedVertices& g = *groups[0];
    EXPECT_EQ(g.GetObject().name, "Box");
    ASSERT_EQ(g.GetVertices().size(), 3u);
    ExpectFloat3(g.GetVertices()[1], 4, 5, 6);
    ASSERT_EQ(g.GetTexCoords().size(), 1u);
    ExpectFloat3(g.GetTexCoords()[0], 0.25f, -0.75f, NaN);
    ASSERT_EQ(g.GetNormals().size(), 1u);
    ExpectFloat3(g.GetNormals()[0], 0, 0, 1);
    EXPECT_TRUE(g.GetColors().empty());
    EXPECT_EQ(VertexIndices(g), (std::vector<int>{0, 1, 2}));
    // No "usemtl": the group has no material yet.
    EXPECT_EQ(g.GetObject().material, nullptr);
}

TEST_F(WavefrontReader, TurnsPolygonsIntoFansAndKeepsAbsentIndices) {
    std::string text = "o Quad\n";
    // Twelve vertices, each with its own vt and vn line, so every index written below is in range
    // for all three lists.
    for (int i = 0; i < 12; ++i) text += "v " + std::to_string(i) + " 0 0\nvt 0 0\nvn 0 0 1\n";
    // A quad is cut into a fan around its first corner: vertices 1 4 7 10 become triangles (0,3,6)
    // and (0,6,9), and texture indices 2 5 8 11 become (1,4,7) and (1,7,10).
    text += "f 1/2/3 4/5/6 7/8/9 10/11/12\n";
    // An empty middle part, as in "3//1", leaves the texture index at -1 while the normal index is
    // still read.
    text += "f 3//1 4//2 5//3\n";
    text += "f 1 2 3\n";
    text += "f 1 2\n";  // fewer than three corners: no triangle
    const auto groups = loader.CreateVerts(Obj(text));
    ASSERT_EQ(groups.size(), 1u);
    const IndexedVertices& g = *groups[0];
    // Four faces: two from the quad, one each from the next two lines and none from "f 1 2".
    ASSERT_EQ(g.GetObject().faces.size(), 4u);
    for (const Face& f : g.GetObject().faces) EXPECT_EQ(f.indices.size(), 3u);
    EXPECT_EQ(VertexIndices(g), (std::vector<int>{0, 3, 6, 0, 6, 9, 2, 3, 4, 0, 1, 2}));
    EXPECT_EQ(TexIndices(g), (std::vector<int>{1, 4, 7, 1, 7, 10, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(NormalIndices(g), (std::vector<int>{2, 5, 8, 2, 8, 11, 0, 1, 2, -1, -1, -1}));
}

// Index numbering runs over the whole file, but each group stores indices relative to its own
// lists: group B's "v 5 5 5" is vertex 4 of the file and B's vertex 0, so "f 4//2 5//2 6//2" reads
// as 0, 1, 2 and normal 2 as B's normal 0.
TEST_F(WavefrontReader, NumbersFacesOverTheWholeFileAndStoresThemPerGroup) {
    const auto groups = loader.CreateVerts(Obj("o A\n"
                                               "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                               "vn 0 0 1\n"
                                               "f 1//1 2//1 3//1\n"
                                               "o B\n"
                                               "v 5 5 5\nv 6 5 5\nv 5 6 5\nv 6 6 5\n"
                                               "vn 0 0 -1\n"
                                               "f 4//2 5//2 6//2\n"
                                               "f 5//2 7//2 6//2\n"
                                               "f -4//-1 -2//-1 -1//-1\n"));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->GetObject().name, "A");
    EXPECT_EQ(groups[1]->GetObject().name, "B");
    EXPECT_EQ(VertexIndices(*groups[0]), (std::vector<int>{0, 1, 2}));
    // A negative index counts back from the last element read so far: with seven vertices read,
    // -4, -2 and -1 are file vertices 4, 6 and 7, which are B's 0, 2 and 3; -1 for normals is the
    // second normal, B's 0.
    EXPECT_EQ(VertexIndices(*groups[1]), (std::vector<int>{0, 1, 2, 1, 3, 2, 0, 2, 3}));
    EXPECT_EQ(NormalIndices(*groups[1]), (std::vector<int>(9, 0)));
    ASSERT_EQ(groups[1]->GetVertices().size(), 4u);
    ExpectFloat3(groups[1]->GetVertices()[0], 5, 5, 5);
}

// Tabs and runs of blanks both separate fields, in the object name line as well as in vertex and
// face lines, and trailing blanks add no empty field.
TEST_F(WavefrontReader, SplitsLinesOnRunsOfBlanksAndTabs) {
    const auto groups = loader.CreateVerts(Obj("o\tTabbed\n"
                                               "v\t0  0   0\n"
                                               "v 1\t0 0  \n"
                                               "v  0 1 0\n"
                                               "f  1   2\t3  \n"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetObject().name, "Tabbed");
    EXPECT_EQ(VertexIndices(*groups[0]), (std::vector<int>{0, 1, 2}));
    ExpectFloat3(groups[0]->GetVertices()[1], 1, 0, 0);
}

TEST_F(WavefrontReader, AFileWithoutObjectLinesIsOneUnnamedGroup) {
    // With no "o" line the whole file becomes one group with an empty name.
    const auto groups = loader.CreateVerts(Obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetObject().name, "");
    EXPECT_EQ(groups[0]->GetObject().faces.size(), 1u);
    // An empty file still closes its one (empty) group.
    const auto empty = loader.CreateVerts(Obj("", "empty.obj"));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0]->GetObject().faces.empty());
}

TEST_F(WavefrontReader, TruncatedVertexLinesLeaveUnsetComponents) {
    // "v 1" and "v 2 3" are kept with NaN for what is missing, and a bare "vt" line adds no
    // texture coordinate at all; the face is valid because three v lines were read.
    const auto groups = loader.CreateVerts(Obj("v 1\nv 2 3\nvt\nv 0 0 0\nf 1 2 3\n"));
    ASSERT_EQ(groups.size(), 1u);
    ExpectFloat3(groups[0]->GetVertices()[0], 1, NaN, NaN);
    ExpectFloat3(groups[0]->GetVertices()[1], 2, 3, NaN);
    EXPECT_TRUE(groups[0]->GetTexCoords().empty());
}

// Every failure reaches the caller wrapped: the message starts with "Fehler beim erstellen von",
// the path and a newline, and the reason follows. Indices are checked against the current group,
// so "vertex of another group" fails although index 1 exists in the file; 0 fails because indices
// are one-based, -3 fails with only two vertices read, and 99999999999999 is refused as a number
// rather than as an index.
TEST_F(WavefrontReader, RefusesBadFilesWithTheWrappedMessageAndNoOutOfBoundsRead) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;  // part of the message after the wrapper
    };
    const Case cases[] = {
        {"vertex beyond the list", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "Ungültiger Index 9 für Vertex"},
        {"vertex of another group", "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\no B\nv 2 2 2\nf 1 4 4\n",
         "Ungültiger Index 1 für Vertex"},
        {"index zero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "Ungültiger Index 0 für Vertex"},
        {"relative index before the list", "v 0 0 0\nv 1 0 0\nf -3 -2 -1\n", "Ungültiger Index -3 für Vertex"},
        {"texture coordinate beyond", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n",
         "Ungültiger Index 2 für Texturkoordinate"},
        {"normal beyond", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", "Ungültiger Index 1 für Normale"},
        {"corner without vertex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf /1/1 2 3\n", "Ecke ohne Vertex"},
        {"corner of four parts", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1/1 2 3\n", "Zu viele Teile"},
        {"corner not a number", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 x 3\n", "Ungültige Zahl 'x'"},
        {"index overflow", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999\n", "Ungültige Zahl '99999999999999'"},
        {"vertex not a number", "v 0 zero 0\n", "Ungültige Zahl 'zero'"},
        {"normal not a number", "vn 0 0 1.0.0\n", "Ungültige Zahl '1.0.0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases reuse the name bad.obj, so the expected prefix names the same path each time.
        const std::string path = Obj(c.text, "bad.obj");
        const std::string error = ErrorOf([&] { loader.CreateVerts(path); });
        EXPECT_TRUE(StartsWith(error, "Fehler beim erstellen von " + path + "\n")) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(WavefrontReader, AFaceErrorNamesTheCorner) {
    // The message nests three parts: the file wrapper, then "Fehler in text: " with the whole
    // corner "2/q" on its own line, then the reason for the part of that corner that failed.
    const std::string path = Obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2/q 3\n", "corner.obj");
    EXPECT_EQ(ErrorOf([&] { loader.CreateVerts(path); }),
              "Fehler beim erstellen von " + path + "\nFehler in text: \n2/q\nUngültige Zahl 'q'");
}

TEST_F(WavefrontReader, AMissingFileIsReportedWithTheFileName) {
    // A missing file gets the same wrapper, with the inner line naming the path again.
    const std::string path = dir.File("missing.obj");
    EXPECT_EQ(ErrorOf([&] { loader.CreateVerts(path); }),
              "Fehler beim erstellen von " + path + "\nDatei " + path + " ist nicht vorhanden");
}

TEST_F(WavefrontReader, ReadsMaterialsIntoTheFactoryUnderTheObjName) {
    // One material with all colour lines, and a second, Plain, with none.
    Mtl("# colours\n"
        "newmtl Red\n"
        "Ka 0.1 0.2 0.3\n"
        "Kd 0.5 0.5 0.5\n"
        "Ks 1 1 1\n"
        "Ns 96\n"
        "illum 2\n"
        "d 0.5\n"
        "newmtl Plain\n");
    // Group Three has no faces but still forms a group, and its usemtl of an unknown name leaves
    // the material null without an error.
    const auto groups = loader.CreateVerts(Obj("mtllib model.mtl\n"
                                               "o One\n"
                                               "usemtl Red\n"
                                               "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                                               "o Two\n"
                                               "usemtl Plain\n"
                                               "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 4 5 6\n"
                                               "o Three\n"
                                               "usemtl Unknown\n"));
    ASSERT_EQ(groups.size(), 3u);
    // The group's material is the same object the factory holds under the prefixed name, not a
    // copy.
    const auto red = groups[0]->GetObject().material;
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetName(), "model.obj.Red");
    EXPECT_EQ(red, engine.GetFactory()->GetMaterials()->Get("model.obj.Red"));
    const LightColors& c = *red->GetLightColors();
    // Each channel is number × 255 truncated; "d" then sets every alpha.
    EXPECT_EQ(c.ambient.r, 25);
    // Worked: Ka 0.1, 0.2, 0.3 times 255 give 25.5, 51 and 76.5, stored as 25, 51 and 76; Kd 0.5
    // gives 127.5, stored as 127, and Ks 1 gives 255.
    EXPECT_EQ(c.ambient.g, 51);
    EXPECT_EQ(c.ambient.b, 76);
    EXPECT_EQ(c.diffuse.r, 127);
    EXPECT_EQ(c.diffuse.g, 127);
    EXPECT_EQ(c.diffuse.b, 127);
    EXPECT_EQ(c.specular.r, 255);
    // d 0.5 gives the same 127 for the alpha of all three colours.
    EXPECT_EQ(c.ambient.a, 127);
    EXPECT_EQ(c.diffuse.a, 127);
    EXPECT_EQ(c.specular.a, 127);
    EXPECT_EQ(red->GetShininess(), 0);

    const auto plain = groups[1]->GetObject().material;
    ASSERT_NE(plain, nullptr);
    // A material with only a newmtl line keeps its defaults: diffuse red 0 and alpha 255.
    EXPECT_EQ(plain->GetLightColors()->diffuse.r, 0);
    EXPECT_EQ(plain->GetLightColors()->diffuse.a, 255);
    EXPECT_EQ(groups[2]->GetObject().material, nullptr);
}

TEST_F(WavefrontReader, MaterialLinesBeforeAnyNewmtlAreIgnoredWithAWarning) {
    // Three lines come before the first newmtl; each is logged as ignored instead of stopping the
    // load, and the "d 0.5" among them does not reach Late, whose alpha stays 255.
    Mtl("Kd 1 0 0\nd 0.5\nmap_Kd picture.png\nnewmtl Late\nKd 0 1 0\n");
    TestSupport::LogCapture log;
    // LoadMtl is called directly; "x.obj" only serves as the prefix of the registered names.
    loader.LoadMtl("x.obj", dir.File("model.mtl"));
    EXPECT_TRUE(log.PrintedEndsWith("Materialzeile vor newmtl ignoriert: Kd 1 0 0"));
    EXPECT_TRUE(log.PrintedEndsWith("Materialzeile vor newmtl ignoriert: map_Kd picture.png"));
    const auto late = engine.GetFactory()->GetMaterials()->Get("x.obj.Late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetLightColors()->diffuse.g, 255);
    EXPECT_EQ(late->GetLightColors()->diffuse.a, 255);
}

// A failing library is wrapped twice: once by CreateVerts with the OBJ path, then with "Fehler in
// Materialdatei:" and the library's full path, and the reason comes last. Fewer than three colour
// values is an error that quotes the line.
TEST_F(WavefrontReader, BadMaterialFilesAreWrappedTwice) {
    struct Case {
        const char* name;
        const char* mtl;  // null: no file
        const char* reason;
    };
    const Case cases[] = {
        {"missing library", nullptr, "ist nicht vorhanden"},
        {"too few colour values", "newmtl A\nKd 0.5 0.5\n", "weniger als drei Farbwerten: Kd 0.5 0.5"},
        {"colour not a number", "newmtl A\nKs 1 one 1\n", "Ungültige Zahl 'one'"},
        {"dissolve not a number", "newmtl A\nd half\n", "Ungültige Zahl 'half'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so in the first case lib.mtl simply does not exist and no
        // library from an earlier case is left over.
        TestSupport::TempDir local;
        if (c.mtl) TestSupport::WriteBytes(local.File("lib.mtl"), c.mtl);
        const std::string obj = local.File("m.obj");
        TestSupport::WriteBytes(obj, "mtllib lib.mtl\nv 0 0 0\n");
        const std::string error = ErrorOf([&] { loader.CreateVerts(obj); });
        EXPECT_TRUE(StartsWith(error, "Fehler beim erstellen von " + obj + "\nFehler in Materialdatei: " +
                                          local.File("lib.mtl") + "\n"))
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(WavefrontReader, LogsEachGroupWithItsFacesAndMaterial) {
    Mtl("newmtl M\n");
    TestSupport::LogCapture log;
    // ShowLog is switched on so the loader's progress lines are printed and can be captured.
    Common::MyLog::ShowLog = true;
    const std::string path = Obj("mtllib model.mtl\no G\nusemtl M\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 3 2 1\n");
    loader.CreateVerts(path);
    EXPECT_TRUE(log.PrintedEndsWith("CreateVerts, file: " + path));
    EXPECT_TRUE(log.PrintedEndsWith("Creating IndexedVertices"));
    // The group line gives the group's face count, here 2, and the material's full registered
    // name.
    EXPECT_TRUE(log.PrintedEndsWith("Created IndexedVertices: 2 faces, Material: model.obj.M"));
}

// CalcCenter stores the size of the box spanning the vertices and the origin: per axis, the
// largest value (at least 0) minus the smallest (at most 0). For (-1,-2,-3) and (1,2,3) that is 2,
// 4, 6; for x values between 5 and 7 it is 7, because the box reaches back to 0. Until CalcCenter
// runs the value is 0, and an empty list leaves it 0.
TEST(IndexedVertices, ExtentIsTheBoxAroundTheVerticesAndTheOrigin) {
    struct Case {
        std::vector<Float3> vertices;
        float x, y, z;
    };
    const Case cases[] = {
        {{Float3(0, 0, 0), Float3(2, 0, 0), Float3(0, 3, 0)}, 2, 3, 0},
        {{Float3(5, 5, 5), Float3(6, 6, 6), Float3(7, 5, 5)}, 7, 6, 6},
        {{Float3(-1, -2, -3), Float3(1, 2, 3)}, 2, 4, 6},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        IndexedVertices iv(c.vertices, {}, {}, MeshObject{});
        EXPECT_TRUE(iv.GetCenter().Equals(Common::Point3D(0, 0, 0)));
        iv.CalcCenter();
        EXPECT_TRUE(iv.GetCenter().Equals(Common::Point3D(c.x, c.y, c.z)))
            << iv.GetCenter().ToString(";", 3);
    }
}

TEST(IndexedVertices, CalcNormalsGivesOneFlatNormalPerTriangle) {
    MeshObject object;
    // The given normal and this face's normal index 7 do not survive: CalcNormals rebuilds the
    // list from the faces.
    object.faces.push_back(Face{{Index{0, -1, 7}, Index{1, -1, 7}, Index{2, -1, 7}}});
    object.faces.push_back(Face{{Index{0, -1, -1}, Index{2, -1, -1}, Index{1, -1, -1}}});
    // Three points on a line: no direction.
    object.faces.push_back(Face{{Index{0, -1, -1}, Index{1, -1, -1}, Index{3, -1, -1}}});
    IndexedVertices iv({Float3(0, 0, 0), Float3(1, 0, 0), Float3(0, 1, 0), Float3(2, 0, 0)}, {},
                       {Float3(9, 9, 9)}, object);
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    // One normal per face from the cross product of two edges, and all three corners of face i
    // point at normal i. Winding decides the sign: (0,0,0),(1,0,0),(0,1,0) gives +z, the reverse
    // order -z, and three collinear points a zero vector, whose length 0 is logged.
    iv.CalcNormals();
    ASSERT_EQ(iv.GetNormals().size(), 3u);
    ExpectFloat3(iv.GetNormals()[0], 0, 0, 1);
    ExpectFloat3(iv.GetNormals()[1], 0, 0, -1);
    ExpectFloat3(iv.GetNormals()[2], 0, 0, 0);
    EXPECT_EQ(NormalIndices(iv), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_TRUE(log.PrintedEndsWith("result.Length: 0.0000000"));
    EXPECT_TRUE(log.PrintedEndsWith("Calced 3 normals"));

    // ClearNormals empties the list and resets every corner's normal index to -1, so no corner
    // refers to a removed normal.
    iv.ClearNormals();
    EXPECT_TRUE(iv.GetNormals().empty());
    EXPECT_EQ(NormalIndices(iv), (std::vector<int>(9, -1)));
}

TEST(IndexedVertices, CornerArraysFollowFacesAndFillWhatIsMissing) {
    MeshObject object;
    // Corner arrays hold one entry per corner, in face order, looked up through the corner's
    // indices: corner 0 uses vertex 2, so the first entry is (0,1,0). A -1 index gives a zero
    // vector instead of failing, as for the second corner's texture coordinate and the third
    // corner's normal.
    object.faces.push_back(Face{{Index{2, 0, 0}, Index{1, -1, 0}, Index{0, 0, -1}}});
    IndexedVertices iv({Float3(0, 0, 0), Float3(1, 0, 0), Float3(0, 1, 0)}, {Float3(0.5f, -0.5f, NaN)},
                       {Float3(0, 0, 1)}, object);
    const auto vertices = iv.GetVertexArray();
    ASSERT_EQ(vertices.size(), 3u);
    ExpectFloat3(vertices[0], 0, 1, 0);
    ExpectFloat3(vertices[2], 0, 0, 0);
    const auto tex = iv.GetTexCoordArray();
    ExpectFloat3(tex[0], 0.5f, -0.5f, NaN);
    ExpectFloat3(tex[1], 0, 0, 0);
    const auto normals = iv.GetNormalArray();
    ExpectFloat3(normals[1], 0, 0, 1);
    ExpectFloat3(normals[2], 0, 0, 0);
    // Colours are per vertex and come with skinning; before, there are none.
    EXPECT_FALSE(StartsWith(ErrorOf([&] { iv.GetColorArray(); }), "<no error>"));
    // Colours are looked up by the corner's vertex index, so corner 0, vertex 2, gets the third
    // colour, 0.3.
    iv.SetColors({Float3(0.1f, 0, 0), Float3(0.2f, 0, 0), Float3(0.3f, 0, 0)});
    ExpectFloat3(iv.GetColorArray()[0], 0.3f, 0, 0);
}

// Both ends of the range are checked, for reads and writes alike, and the message gives the index
// and the vertex count.
TEST(IndexedVertices, VertexAccessIsChecked) {
    IndexedVertices iv({Float3(1, 2, 3)}, {}, {}, MeshObject{});
    ExpectFloat3(iv.GetVertex(0), 1, 2, 3);
    iv.SetVertex(0, Float3(4, 5, 6));
    ExpectFloat3(iv.GetVertex(0), 4, 5, 6);
    EXPECT_EQ(ErrorOf([&] { iv.GetVertex(1); }), "Index 1 ungültig für 1 Vertices");
    EXPECT_EQ(ErrorOf([&] { iv.SetVertex(-1, Float3()); }), "Index -1 ungültig für 1 Vertices");
}

TEST_F(WavefrontReader, CreateMeshDataNeedsAGroupWithAMaterial) {
    // The checks come in this order: a null group first, then a group without a material.
    EXPECT_EQ(ErrorOf([&] { loader.CreateMeshData(nullptr, "x.obj"); }), "iVerts is null");
    const auto groups = loader.CreateVerts(Obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    EXPECT_EQ(ErrorOf([&] { loader.CreateMeshData(groups[0], "x.obj"); }), "iVerts.Object.material is null");
    // The static-mesh path reports the same for a file whose group has none.
    EXPECT_EQ(ErrorOf([&] { loader.GetStaticMesh(dir.File("model.obj")); }), "iVerts.Object.material is null");
}

TEST(MeshData, CopiesShareBuffersAndSkeletonButOwnTheirMaterial) {
    auto material = std::make_shared<Material>("m");
    material->GetLightColors()->diffuse = Common::Color(1, 2, 3, 4);
    auto skeleton = std::make_shared<MeshDataAnimation>();
    skeleton->AddJoint("Root", Common::Point3D(0, 0, 0));
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    // The VboIDs arguments land in vertexCount 6, vertexVbo 11 and colorVbo 14, as the checks
    // below show.
    auto original = std::make_shared<MeshData>("a.obj", VboIDs(6, 11, 12, 0, 14), material,
                                               Common::Point3D(1, 2, 3), skeleton);
    auto copy = std::make_shared<MeshData>(original);
    // Exactly two lines are printed over both constructions, the last naming the source mesh.
    EXPECT_EQ(log.Printed().size(), 2u);
    EXPECT_TRUE(log.PrintedEndsWith("MeshData Constructor mesh: a.obj"));
    EXPECT_EQ(copy->GetName(), "a.obj");
    EXPECT_EQ(copy->GetVboIds().vertexVbo, 11u);
    EXPECT_EQ(copy->GetVboIds().colorVbo, 14u);
    EXPECT_EQ(copy->GetVboIds().vertexCount, 6);
    EXPECT_EQ(copy->GetAnimation(), skeleton);
    EXPECT_TRUE(copy->GetCenter().Equals(Common::Point3D(1, 2, 3)));
    // The copy shares name, buffer ids, centre and the skeleton object with its source but holds
    // its own material: equal colours in a different object, so changing the copy's diffuse red
    // leaves the original's at 1.
    ASSERT_NE(copy->GetMaterial(), material);
    EXPECT_EQ(copy->GetMaterial()->GetLightColors()->diffuse.b, 3);
    copy->GetMaterial()->GetLightColors()->diffuse.r = 200;
    EXPECT_EQ(material->GetLightColors()->diffuse.r, 1);
    // Copying from a null pointer throws instead of producing an empty mesh.
    EXPECT_EQ(ErrorOf([] { MeshData(std::shared_ptr<MeshData>()); }), "source mesh is null");
}

TEST(StaticMeshes, HandsOutFreshCopiesAndRefusesASecondAdd) {
    StaticMeshes cache;
    // An unknown id gives an empty optional, not an empty list.
    EXPECT_FALSE(cache.Get("a.obj").has_value());
    auto mesh = std::make_shared<MeshData>("a.obj", VboIDs(3, 1, 2, 0, 0), std::make_shared<Material>("m"),
                                           Common::Point3D(0, 0, 0), nullptr);
    cache.Add("a.obj", {mesh});
    // Each Get builds new MeshData copies, so two calls hand out different objects, each with its
    // own material, while the buffer ids stay those of the stored mesh; one caller can recolour
    // its copy without affecting another.
    const auto first = cache.Get("a.obj");
    const auto second = cache.Get("a.obj");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_NE((*first)[0], mesh);
    EXPECT_NE((*first)[0], (*second)[0]);
    EXPECT_NE((*first)[0]->GetMaterial(), (*second)[0]->GetMaterial());
    EXPECT_NE((*first)[0]->GetMaterial(), mesh->GetMaterial());
    EXPECT_EQ((*first)[0]->GetVboIds().vertexVbo, 1u);
    // A second Add under the same id is refused, even with an empty list.
    EXPECT_EQ(ErrorOf([&] { cache.Add("a.obj", {}); }), "StaticMeshes.Add: Id (a.obj) bereits vorhanden");
}

// Every prefix of the file, from empty to complete, is read; each must either load and expand all
// corner arrays without throwing or fail with the wrapped message, and both outcomes must occur.
// Length 0 is an empty file, which loads as one empty group; cuts inside a number or a face line
// give the parser partial tokens and short faces.
TEST_F(WavefrontReader, EveryTruncationOfAFileEitherReadsOrFailsCleanly) {
    Mtl("newmtl M\nKa 0.1 0.2 0.3\nKd 0.5 0.5 0.5\nd 0.5\n");
    const std::string full =
        "mtllib model.mtl\no A\nusemtl M\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 1\nvn 0 0 1\n"
        "f 1/1/1 2/1/1 3/1/1\no B\nv 5 5 5\nv 6 5 5\nv 5 6 5\nv 6 6 5\nf -4 -3 -2 -1\n";
    int read = 0;
    int failed = 0;
    for (size_t length = 0; length <= full.size(); ++length) {
        const std::string path = Obj(full.substr(0, length), "cut.obj");
        try {
            const auto groups = loader.CreateVerts(path);
            for (const auto& g : groups) {
                // The arrays are built as well, since building them looks up every corner's
                // indices in the group's lists.
                g->GetVertexArray();
                g->GetTexCoordArray();
                g->GetNormalArray();
            }
            ++read;
        } catch (const Common::Error& e) {
            EXPECT_TRUE(StartsWith(e.what(), "Fehler beim erstellen von " + path + "\n")) << e.what();
            ++failed;
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}
