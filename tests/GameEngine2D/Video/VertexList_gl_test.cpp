// Vertex lists drawn for real between BeginShape and EndShape, pixels read
// back from the back buffer.

#include <gtest/gtest.h>

#include "GameEngine2D/Video/Data/ColoredVertices.h"
#include "GameEngine2D/Video/Data/GraphVertices.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GlTestSupport.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

// One 64 × 64 window is shared by the suite, and the 2D view in SetUp is sized the same, so drawn
// coordinates are checked against pixel positions in the same range.
constexpr int W = 64;
constexpr int H = 64;
using Rgb = std::array<int, 3>;

class VertexListsGl : public ::testing::Test {
protected:
    // The window is opened once for the suite, not per test, and closed after the last test.
    static void SetUpTestSuite() { GlTest::Window::Open(VideoSettings(Point2D(W, H), 32, false, false, 4096)); }
    static void TearDownTestSuite() { GlTest::Window::Close(); }

    void SetUp() override {
        // Skips the test where no display is available, before the engine is touched.
        REQUIRE_DISPLAY();
        engine = GlTest::Window::Get();
        ASSERT_NE(engine, nullptr);
        // Each test starts from a black frame, so any pixel left undrawn reads 0,0,0.
        engine->SetClearColor(Color(0, 0, 0, 255));
        engine->InitFrame();
        engine->Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H));
        // Culling is off so the winding of the hand-made triangles does not matter; TearDown turns
        // it back on for the next test.
        engine->SetCullFace(false);
    }
    void TearDown() override {
        if (engine) engine->SetCullFace(true);
    }

    void Draw(IVertices& list, BasicShapeType type) {
        engine->BeginShape(type);
        list.Render(*engine);
        engine->EndShape();
    }

    Rgb At(int x, int y) { return GlTest::Rgb(GlTest::PixelAt(x, y, H)); }

    Engine* engine = nullptr;
};

}  // namespace

TEST_F(VertexListsGl, AVertexColourStaysInForceForTheFollowingVertices) {
    SingleVertices list(6);
    list.SetColoredVertex(0, Point3D(0, 0, 0), Color(0, 255, 0, 255))
        .SetVertex(1, Point3D(0, 30, 0))
        .SetVertex(2, Point3D(30, 0, 0))
        .SetColoredVertex(3, Point3D(34, 34, 0), Color(255, 0, 0, 255))
        .SetVertex(4, Point3D(64, 34, 0))
        .SetVertex(5, Point3D(34, 64, 0));
    Draw(list, BasicShapeType::Triangles);
    // Slot 0's green stays in force for slots 1 and 2, and slot 3's red for slots 4 and 5, though
    // those slots carry no colour.
    EXPECT_EQ(At(5, 5), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(40, 40), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(60, 5), (Rgb{0, 0, 0}));
    // Six vertices were sent between a single BeginShape and EndShape, which counts as one shape.
    EXPECT_EQ(engine->GetVideoInfo().GetVertexCount(), 6);
    EXPECT_EQ(engine->GetVideoInfo().GetShapeCount(), 1);
}

TEST_F(VertexListsGl, ColoursFollowTheAlphaStack) {
    ColoredVertices list(4, Color(255, 255, 255, 255));
    list.SetVertex(0, Point3D(10, 10, 0))
        .SetVertex(1, Point3D(10, 30, 0))
        .SetVertex(2, Point3D(30, 30, 0))
        .SetVertex(3, Point3D(30, 10, 0));
    engine->PushAlpha(128);
    Draw(list, BasicShapeType::Quads);
    // Popped straight after the draw so later draws in the suite are back at full alpha.
    engine->PopAlpha();
    const Rgb half = At(20, 20);
    // White at alpha 128 blended over the black frame gives about 128 in each channel; the
    // tolerance of 2 allows for rounding.
    for (int channel : half) EXPECT_NEAR(channel, 128, 2);
    EXPECT_EQ(At(40, 40), (Rgb{0, 0, 0}));
}

TEST_F(VertexListsGl, AGraphIsDrawnAsALineFromTheOldestSample) {
    // Capacity 4, step 20 and depth 0 place the four samples at x 0, 20, 40 and 60: a line at y
    // 40.5 from x 0 to 20, then down to y 10.5 between x 40 and 60.
    GraphVertices graph(4, 20.0f, 0.0f, Color(255, 255, 0, 255));
    // Oldest first after the ring turned: 40.5, 40.5, 10.5, 10.5.
    for (float v : {7.0f, 8.0f, 40.5f, 40.5f, 10.5f, 10.5f}) graph.AddValue(v);
    Draw(graph, BasicShapeType::LineStrip);
    EXPECT_EQ(At(10, 40), (Rgb{255, 255, 0}));
    EXPECT_EQ(At(50, 10), (Rgb{255, 255, 0}));
    EXPECT_EQ(At(10, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(50, 40), (Rgb{0, 0, 0}));
}
