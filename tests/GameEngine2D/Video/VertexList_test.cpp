// Vertex lists against an engine that records what it is asked to draw.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "GameEngine2D/Video/Data/ColoredVertex.h"
#include "GameEngine2D/Video/Data/ColoredVertices.h"
#include "GameEngine2D/Video/Data/GraphVertices.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Video/Engine.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

// An engine without window that records each Vertex, Vertex3f and SetColor call as text, "v x,y,z"
// or "c r,g,b,a", so a test can compare the exact order of calls a vertex list makes.
class RecordingEngine : public Engine {
public:
    // The same window-less settings as elsewhere; nothing here needs GL.
    RecordingEngine() : Engine(VideoSettings(Point2D(64, 48), 32, false, false, 4096), nullptr, NoWindow{}) {}

    void Vertex(const Point3D& p) override { calls.push_back("v " + Text(p.X(), p.Y(), p.Z())); }
    void Vertex3f(float x, float y, float z) override { calls.push_back("v " + Text(x, y, z)); }
    void SetColor(Color c) override {
        calls.push_back("c " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                        std::to_string(c.a));
    }

    // Prints a float without trailing zeros: 2.500000 becomes 2.5, -1.000000 becomes -1, and
    // 0.000000 becomes "0." and then 0 once the bare point is dropped.
    static std::string Text(float x, float y, float z) {
        auto n = [](float v) {
            std::string s = std::to_string(v);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        };
        return n(x) + "," + n(y) + "," + n(z);
    }

    std::vector<std::string> calls;
};

// Returns the message of any Common::Error the action throws, or "<no error>" when none is thrown.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(SingleVertices, RendersSlotsInIndexOrderAndAColourStaysInForce) {
    RecordingEngine engine;
    SingleVertices list(4);
    // The setters return the list, so slots can be filled in any order in one chain.
    list.SetVertex(3, Point3D(3, 0, 0))
        .SetVertex(0, Point3D(0, 0, 0))
        .SetColoredVertex(2, Point3D(2, 0, 0), Color(255, 0, 0, 128))
        .SetVertex(1, Point3D(1, 0, 0));
    list.Render(engine);
    // Slot 3 carries no colour of its own: the red of slot 2 holds.
    EXPECT_EQ(engine.calls, (Calls{"v 0,0,0", "v 1,0,0", "c 255,0,0,128", "v 2,0,0", "v 3,0,0"}));
    EXPECT_EQ(list.GetCount(), 4);
    // GetVertex hands out a shared pointer to the base type; a slot filled by SetColoredVertex
    // casts to ColoredVertex.
    auto colored = std::dynamic_pointer_cast<ColoredVertex>(list.GetVertex(2));
    ASSERT_NE(colored, nullptr);
    EXPECT_EQ(colored->GetColor().a, 128);
}

TEST(SingleVertices, SkipsEmptySlotsAndIsEmptyAfterRelease) {
    RecordingEngine engine;
    SingleVertices list(3);
    list.SetVertex(1, Point3D(1, 2, 3));
    // A slot never set reads as null, and Render skips it.
    EXPECT_EQ(list.GetVertex(0), nullptr);
    list.Render(engine);
    EXPECT_EQ(engine.calls, (Calls{"v 1,2,3"}));
    // Release drops all slots, so the count goes to 0 and a later Render draws nothing.
    list.Release(engine);
    EXPECT_EQ(list.GetCount(), 0);
    engine.calls.clear();
    list.Render(engine);
    EXPECT_TRUE(engine.calls.empty());
}

TEST(SingleVertices, RefusesIndicesOutsideItsSlots) {
    SingleVertices list(2);
    EXPECT_EQ(ErrorOf([&] { list.SetVertex(2, Point3D(0, 0, 0)); }), "invalid vertex index: 2");
    EXPECT_EQ(ErrorOf([&] { list.SetColoredVertex(-1, Point3D(0, 0, 0), Color()); }), "invalid vertex index: -1");
    EXPECT_EQ(ErrorOf([&] { list.GetVertex(5); }), "invalid vertex index: 5");
    // A negative count is refused by the constructor itself.
    EXPECT_EQ(ErrorOf([] { SingleVertices(-1); }), "invalid vertex count: -1");
}

TEST(SingleVertices, ExtentIsTheBoxAroundTheVerticesAndTheOrigin) {
    SingleVertices list(3);
    // GetCenter gives the size of the box around the vertices and the origin. (2,2,0) and (5,6,0)
    // give 5,6,0; adding (-1,-4,2) widens x to -1..5 = 6, y to -4..6 = 10 and z to 0..2 = 2.
    EXPECT_TRUE(list.GetCenter().Equals(Point3D(0, 0, 0)));
    list.SetVertex(0, Point3D(2, 2, 0)).SetVertex(1, Point3D(5, 6, 0));
    EXPECT_TRUE(list.GetCenter().Equals(Point3D(5, 6, 0)));
    list.SetVertex(2, Point3D(-1, -4, 2));
    EXPECT_TRUE(list.GetCenter().Equals(Point3D(6, 10, 2)));
}

TEST(ColoredVertices, SetsItsColourBeforeTheFirstVertex) {
    RecordingEngine engine;
    // Without a colour argument the list is opaque black, and the colour is sent once, not per
    // vertex.
    ColoredVertices black(2);
    black.SetVertex(0, Point3D(1, 1, 0)).SetVertex(1, Point3D(2, 2, 0));
    black.Render(engine);
    EXPECT_EQ(engine.calls, (Calls{"c 0,0,0,255", "v 1,1,0", "v 2,2,0"}));
    engine.calls.clear();
    ColoredVertices green(1, Color(0, 255, 0, 10));
    green.SetVertex(0, Point3D(0, 0, 0));
    green.Render(engine);
    EXPECT_EQ(engine.calls, (Calls{"c 0,255,0,10", "v 0,0,0"}));
}

TEST(GraphVertices, KeepsARingAndDrawsTheOldestSampleFirst) {
    RecordingEngine engine;
    // Capacity 4, step 2.5 along x and depth -1 as z.
    GraphVertices graph(4, 2.5f, -1.0f, Color(1, 2, 3, 4));
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) graph.AddValue(v);
    // The fifth sample overwrites slot 0, and the write index 1 now marks the oldest sample.
    EXPECT_EQ(graph.GetValues(), (std::vector<float>{5, 2, 3, 4}));
    EXPECT_EQ(graph.GetWriteIndex(), 1);
    graph.Render(engine);
    // Rendering starts at the write index: the i-th oldest sample is drawn at x = i × 2.5, y = its
    // value, z = the depth.
    EXPECT_EQ(engine.calls, (Calls{"c 1,2,3,4", "v 0,2,-1", "v 2.5,3,-1", "v 5,4,-1", "v 7.5,5,-1"}));
    // Nothing to release: the samples stay.
    graph.Release(engine);
    EXPECT_EQ(graph.GetValues().size(), 4u);
}

TEST(GraphVertices, ExtentIsDepthWidthAndTheSpanOfTheSamples) {
    GraphVertices graph(3, 2.0f, 7.0f);
    // With no samples: depth 7, width 3 slots × step 2 = 6, span 0. After 4 and -2 the span is 4 -
    // (-2) = 6.
    EXPECT_TRUE(graph.GetCenter().Equals(Point3D(7, 6, 0)));
    graph.AddValue(4);
    graph.AddValue(-2);
    EXPECT_TRUE(graph.GetCenter().Equals(Point3D(7, 6, 6)));
    GraphVertices positive(2, 1.0f, 0.0f);
    positive.AddValue(3);
    positive.AddValue(5);
    // The span counts from 0.
    EXPECT_TRUE(positive.GetCenter().Equals(Point3D(0, 2, 5)));
    EXPECT_EQ(ErrorOf([] { GraphVertices(0, 1, 0); }), "invalid graph capacity: 0");
}
