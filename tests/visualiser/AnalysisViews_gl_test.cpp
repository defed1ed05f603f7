// The band views and the modifier monitor on the application scene under
// Xvfb: each view is drawn alone in a 2D frame and its bars are read back.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/ViewData.h"
#include "visualiser/ViewModifier.h"

using Common::Point3D;
using Vistrel::Data;
using Vistrel::ViewData;
using Vistrel::ViewModifier;

namespace {

// Must hold before OpenAL starts.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

constexpr int Left = 100;
constexpr int Top = 100;
constexpr int Bars = 46;

std::vector<uint8_t> TwoTones(int count) {
    std::vector<uint8_t> block(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i / 16000.0;
        const double v = 60.0 * std::sin(2 * M_PI * 1000.0 * t) + 25.0 * std::sin(2 * M_PI * 3000.0 * t);
        block[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(128.0 + v));
    }
    return block;
}

std::shared_ptr<Vistrel::StyleDataModifier> Modifier(float lastValue) {
    auto modifier = std::make_shared<Vistrel::StyleDataModifier>(
        Vistrel::Style_DataType::type_vector3, Vistrel::Modifier_Mode::avgMem, 0, 46, 0.0f, 1.0f,
        Common::Vector3(1.0f, 1.0f, 1.0f), Common::Vector3(0.0f, 0.0f, 0.0f), Common::Vector3(0.0f, 0.0f, 0.0f));
    modifier->SetLastValue(lastValue);
    return modifier;
}

class AnalysisViewsGl : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
        StartEngine();
        StartSzene();
        camera = std::make_shared<GameEngine2D::Camera>("viewsCamera", Point3D(0.0f, 0.0f, 10.0f),
                                                        Point3D(0.0f, 0.0f, 0.0f), true);
        root = std::make_shared<GameEngine2D::EmptyNode>("viewsRoot", Point3D(0.0f, 0.0f, 0.0f),
                                                         Point3D(0.0f, 0.0f, 0.0f));
    }

    // One frame of the panel tree alone, up to (not including) the swap.
    void Frame() {
        auto& renderer = *engine->Video();
        // On black the translucent strip reads about 76, the bars 230.
        renderer.SetClearColor(Common::Color(0, 0, 0, 255));
        renderer.InitFrame();
        camera->SetView(renderer);
        root->Update(*engine);
    }
    void SwapFrame() {
        Frame();
        engine->Video()->SwapBuffers();
    }

    GlTest::Rgba Pixel(int x, int y) const { return GlTest::PixelAt(x, y, 768); }
    // Opaque rows of bar i, counted in its middle column (opaque grey keeps
    // red at 230 whether tinted or not; the translucent strip has about 76).
    int BarHeight(int i) const {
        const int x = Left + static_cast<int>((i + 0.5) * 150.0 / Bars);
        int rows = 0;
        for (int y = Top; y < Top + 40; ++y) {
            if (Pixel(x, y)[0] > 200) ++rows;
        }
        return rows;
    }
    std::vector<int> Heights() const {
        std::vector<int> heights;
        for (int i = 0; i < Bars; ++i) heights.push_back(BarHeight(i));
        return heights;
    }
    static int Expected(float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 40.0f)); }
    void ExpectBars(const std::vector<float>& values, const char* what) const {
        const auto heights = Heights();
        for (int i = 0; i < Bars; ++i) {
            EXPECT_NEAR(heights[static_cast<size_t>(i)], Expected(values[static_cast<size_t>(i)]), 1)
                << what << ", bar " << i << ", value " << values[static_cast<size_t>(i)];
        }
    }

    std::shared_ptr<GameEngine2D::Camera> camera;
    std::shared_ptr<GameEngine2D::EmptyNode> root;
};

TEST_F(AnalysisViewsGl, PeakViewFollowsTheMemoryEveryFrameUntintedAndFullAboveOne) {
    auto view = std::make_shared<ViewData>("viewDataLimited", Point3D(Left, Top, 0.0f), false);
    root->AddChild(view, true);
    EXPECT_EQ(view->Size().X(), 150.0f);
    EXPECT_EQ(view->Size().Y(), 40.0f);

    // A ramp that ends above 1: the last bars fill the strip.
    Data& data = Data::Get();
    data.SetMemoryShape(Common::Vector3(1.0f, 0.0f, 0.0f));
    std::vector<float> spectrum(Bars);
    for (int i = 0; i < Bars; ++i) spectrum[static_cast<size_t>(i)] = 1.3f * static_cast<float>(i) / 45.0f;
    const auto& memory = data.GetDataMemory().Update(&spectrum, 0);
    const std::vector<float> first(memory.begin(), memory.end());
    ASSERT_GT(first.back(), 1.0f);
    Frame();
    ExpectBars(first, "ramp");
    EXPECT_EQ(BarHeight(Bars - 1), 40);
    // limitSpecs 1: no part of the strip is tinted.
    const auto top = Pixel(Left + 1, Top + 1);
    EXPECT_EQ(top[1], top[0]);

    // The memory changes in place; the next frame shows the new values.
    std::reverse(spectrum.begin(), spectrum.end());
    data.GetDataMemory().Update(&spectrum, 1000);
    const std::vector<float> second(memory.begin(), memory.end());
    Frame();
    ExpectBars(second, "after an update");
    EXPECT_NE(Heights()[3], Expected(first[3]));
}

TEST_F(AnalysisViewsGl, RawViewShowsTheLastCompleteSpectrumAndTintsAboveTheCurveScale) {
    auto view = std::make_shared<ViewData>("viewDataRaw", Point3D(Left, Top, 0.0f), true);
    root->AddChild(view, true);
    Vistrel::DataProcessor& processor = *szene->GetDataProcessor();

    // Nothing analysed yet: no 46-band spectrum, no bars.
    Frame();
    EXPECT_FALSE(view->HasValues());
    for (const int h : Heights()) EXPECT_EQ(h, 0);

    // A long block gives 46 bands.
    const auto longBlock = TwoTones(1024);
    processor.Process(longBlock);
    const std::vector<float> full = processor.GetSpectrum();
    ASSERT_EQ(full.size(), 46u);
    ASSERT_TRUE(std::any_of(full.begin(), full.end(), [](float v) { return v > 0.1f && v < 0.9f; }));
    Frame();
    ExpectBars(full, "46 bands");

    // The curve scale (default shape: about 0.47, known after the memory's
    // first step): the strip above 47 % of its height is reddish, below it
    // grey.
    const std::vector<float> silence(Bars, 0.0f);
    Data::Get().GetDataMemory().Update(&silence, 30);
    Frame();
    const float scale = Data::Get().GetDataMemory().GetCurveScale();
    EXPECT_NEAR(scale, 0.4697f, 0.001f);
    int emptyBar = -1;
    for (int i = 0; i < Bars; ++i) {
        if (BarHeight(i) == 0) emptyBar = i;
    }
    ASSERT_GE(emptyBar, 0);
    const int x = Left + static_cast<int>((emptyBar + 0.5) * 150.0 / Bars);
    const auto high = Pixel(x, Top + 2);
    const auto low = Pixel(x, Top + 37);
    EXPECT_LT(high[1] + 15, high[0]) << "tinted";
    EXPECT_EQ(low[1], low[0]) << "untinted";

    // A 30 ms block gives 35 bands: the view keeps the last 46.
    processor.Process(TwoTones(480));
    ASSERT_EQ(processor.GetSpectrum().size(), 35u);
    Frame();
    ExpectBars(full, "after a 35-band spectrum");
    // The copy does not follow the analysis's array, which changed meanwhile.
    EXPECT_EQ(view->Values(), full);
}

TEST_F(AnalysisViewsGl, ModifierMonitorSweepsRestartsAndFreezes) {
    auto view = std::make_shared<ViewModifier>("viewModifier", Point3D(Left, Top, 0.0f));
    root->AddChild(view, true);

    // Without a modifier nothing is sampled.
    SwapFrame();
    EXPECT_EQ(view->WritePosition(), 0);
    for (const int h : Heights()) EXPECT_EQ(h, 0);

    // A sweep: frame k writes bar k.
    auto modifier = Modifier(0.0f);
    view->SetModifier(modifier);
    std::vector<float> ramp(Bars);
    for (int k = 0; k < Bars; ++k) {
        ramp[static_cast<size_t>(k)] = static_cast<float>(k + 1) / Bars;
        modifier->SetLastValue(ramp[static_cast<size_t>(k)]);
        Frame();
        if (k == 9) {
            // Bars 0 to 9 written, the rest still empty.
            std::vector<float> partial(ramp.begin(), ramp.begin() + 10);
            partial.resize(Bars, 0.0f);
            ExpectBars(partial, "after 10 frames");
        }
        engine->Video()->SwapBuffers();
    }
    EXPECT_EQ(view->WritePosition(), 0);
    Frame();  // writes bar 0 again
    ramp[0] = ramp.back();
    ExpectBars(ramp, "after a full sweep and one frame");
    engine->Video()->SwapBuffers();

    // The same half value every frame: 46 half bars; the strip untinted.
    modifier->SetLastValue(0.5f);
    for (int k = 0; k < Bars; ++k) SwapFrame();
    Frame();
    ExpectBars(std::vector<float>(Bars, 0.5f), "half");
    const auto top = Pixel(Left + 1, Top + 1);
    EXPECT_EQ(top[1], top[0]);
    engine->Video()->SwapBuffers();

    // Another modifier restarts at bar 0 with all others empty.
    view->SetModifier(Modifier(0.25f));
    Frame();
    std::vector<float> restarted(Bars, 0.0f);
    restarted[0] = 0.25f;
    ExpectBars(restarted, "restarted");
    engine->Video()->SwapBuffers();

    // Hidden, it does not advance.
    view->SetVisible(false);
    for (int k = 0; k < 5; ++k) SwapFrame();
    EXPECT_EQ(view->WritePosition(), 1);
    view->SetVisible(true);

    // Null: all empty and frozen.
    view->SetModifier(nullptr);
    for (int k = 0; k < 3; ++k) SwapFrame();
    Frame();
    EXPECT_EQ(view->WritePosition(), 0);
    for (const int h : Heights()) EXPECT_EQ(h, 0);
}

// The monitor holds its modifier: a style that drops it meanwhile does not
// leave the view reading freed memory.
TEST_F(AnalysisViewsGl, ModifierMonitorKeepsItsModifierAlive) {
    auto view = std::make_shared<ViewModifier>("viewModifier", Point3D(Left, Top, 0.0f));
    root->AddChild(view, true);
    std::weak_ptr<Vistrel::StyleDataModifier> watched;
    {
        auto modifier = Modifier(0.75f);
        watched = modifier;
        view->SetModifier(modifier);
    }
    ASSERT_FALSE(watched.expired());
    Frame();
    EXPECT_NEAR(BarHeight(0), 30, 1);
    view->SetModifier(nullptr);
    EXPECT_TRUE(watched.expired());
}

}  // namespace
