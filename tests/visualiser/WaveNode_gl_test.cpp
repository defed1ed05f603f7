// The wave view on the application scene under Xvfb: the outline of a WAV
// made here, read back from its frame buffer and from the screen, the
// progress bar and the level figure.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Error.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/VideoRecWaveFile.h"
#include "visualiser/WaveNode.h"
#include "Data/WaveFixtures.h"

using Common::Point3D;
using Vistrel::VideoRecWaveFile;
using Vistrel::WaveNode;

namespace {

// Must hold before OpenAL starts.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

constexpr int Left = 100;
constexpr int Top = 300;
// The strip: 66 units above the view, 64 high.
constexpr int StripTop = Top - 66;

class WaveNodeGl : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
        StartEngine();
        StartSzene();
        camera = std::make_shared<GameEngine2D::Camera>("waveCamera", Point3D(0.0f, 0.0f, 10.0f),
                                                        Point3D(0.0f, 0.0f, 0.0f), true);
        view = std::make_shared<WaveNode>("waveNode", Point3D(Left, Top, 0.0f));
    }

    // 16000 Hz 8-bit mono: the reader hands the samples out unchanged.
    std::shared_ptr<VideoRecWaveFile> Song(const std::vector<uint8_t>& samples) {
        const std::string path = dir.File("song" + std::to_string(++songs) + ".wav");
        TestSupport::WriteBytes(path, WaveFixtures::Wave(1, 16000, 8, WaveFixtures::Bytes8(samples)));
        auto reader = std::make_shared<VideoRecWaveFile>(path);
        EXPECT_EQ(reader->GetSamples(0, reader->GetSampleCount()), samples);
        return reader;
    }

    // Opaque light-grey texels of each of the 512 columns of "WaveFbo".
    std::vector<int> OutlineHeights() const {
        const auto surface = view->GetFbo()->Fbo()->colorTextures->GetSurfaces().at(0);
        int w = 0;
        int h = 0;
        const auto texels = GlTest::Texels(surface->GetGlTextureId(), w, h);
        EXPECT_EQ(w, 512);
        EXPECT_EQ(h, 512);
        std::vector<int> heights(512, 0);
        for (int x = 0; x < std::min(w, 512); ++x) {
            for (int y = 0; y < h; ++y) {
                const auto t = GlTest::TexelAt(texels, w, x, y);
                if (t[3] == 255 && t[0] > 200 && t[1] > 200 && t[2] > 200) ++heights[static_cast<size_t>(x)];
            }
        }
        return heights;
    }

    void Frame() {
        auto& renderer = *engine->Video();
        renderer.SetClearColor(Common::Color(0, 0, 0, 255));
        renderer.InitFrame();
        camera->SetView(renderer);
        view->Update(*engine);
    }
    GlTest::Rgba Pixel(int x, int y) const { return GlTest::PixelAt(x, y, 768); }

    std::shared_ptr<GameEngine2D::Camera> camera;
    std::shared_ptr<WaveNode> view;
    int songs = 0;
};

// The deviation that column k of a 40000-sample song (78 samples a column)
// is given, at one sample in its middle.
int Deviation(int k) { return (k * 37) % 128; }

TEST_F(WaveNodeGl, OutlineOfASongDrawnInFourPassesOverTheGradient) {
    std::vector<uint8_t> samples(40000, 128);
    samples[0] = 128 + 100;  // column 0 is sample 0 alone
    for (int k = 1; k < 512; ++k) {
        const int i = (k - 1) * 78 + 40;
        samples[static_cast<size_t>(i)] = static_cast<uint8_t>(k % 2 ? 128 + Deviation(k) : 128 - Deviation(k));
    }
    // Not shown: the 513th value (samples 39859 to 39936).
    samples[39900] = 0;
    view->SetWaveFile(Song(samples));

    const auto& columns = view->GetColumns();
    EXPECT_FLOAT_EQ(columns[0], 100.0f / 128.0f);
    for (int k = 1; k < 512; ++k) EXPECT_FLOAT_EQ(columns[static_cast<size_t>(k)], Deviation(k) / 128.0f) << k;
    EXPECT_FLOAT_EQ(columns[512], 1.0f);
    EXPECT_EQ(view->GetLevelToMax(), 1.0f);

    const auto heights = OutlineHeights();
    EXPECT_NEAR(heights[0], 400, 1);
    for (int k = 1; k < 512; ++k) EXPECT_NEAR(heights[static_cast<size_t>(k)], Deviation(k) * 4, 1) << "column " << k;
    // The first pass laid the translucent gradient: blue at the top edge,
    // red at the bottom (texture rows run from the bottom).
    const auto surface = view->GetFbo()->Fbo()->colorTextures->GetSurfaces().at(0);
    int w = 0;
    int h = 0;
    const auto texels = GlTest::Texels(surface->GetGlTextureId(), w, h);
    const auto topEdge = GlTest::TexelAt(texels, w, 128, h - 1);
    const auto bottomEdge = GlTest::TexelAt(texels, w, 128, 0);
    EXPECT_GT(topEdge[2], topEdge[0]);
    EXPECT_GT(bottomEdge[0], bottomEdge[2]);
    EXPECT_FALSE(view->GetFbo()->IsActive());

    const std::vector<std::string> wanted = {"SetWaveFile: byteBuff.length: 40000, dataPer512Sample: 78",
                                             "maxSample: 128.000", "Create Wave-Texture"};
    for (const auto& text : wanted) EXPECT_TRUE(log.PrintedEndsWith(text)) << text;

    // On screen: the picture squeezed to 64 rows above the view, bars
    // from its bottom edge. Column 0 (0.78) is tall, column 128 (0) empty.
    Frame();
    EXPECT_GT(Pixel(Left + 0, StripTop + 62)[0], 200);
    EXPECT_GT(Pixel(Left + 0, StripTop + 20)[0], 200);
    EXPECT_LT(Pixel(Left + 0, StripTop + 5)[0], 200);
    EXPECT_LT(Pixel(Left + 128, StripTop + 62)[0], 200);
    EXPECT_LT(Pixel(Left + 600, StripTop + 62)[0], 10);
    // The scene never draws into the frame buffer by itself.
    view->GetFbo()->SetActive(true);
    Frame();
    EXPECT_FALSE(view->GetFbo()->IsActive());
}

TEST_F(WaveNodeGl, ColumnsAndLevelOfShortAndFullScaleSongs) {
    struct Case {
        const char* name;
        std::vector<uint8_t> samples;
        std::vector<std::pair<size_t, float>> columns;  // (column, value)
        float levelToMax;
    };
    // 512 samples: every column is one sample.
    std::vector<uint8_t> exact(512, 128);
    for (int i = 0; i < 512; ++i) exact[static_cast<size_t>(i)] = static_cast<uint8_t>(128 + (i % 64));
    // 5130 samples, 10 a column: the last shown column is samples 5101 to
    // 5110; a 513th value is computed but not shown.
    std::vector<uint8_t> tenEach(5130, 128);
    tenEach[5101] = 0;
    tenEach[5111] = 128 - 64;
    // The loudest sample lies after the last column step: the level still
    // counts it.
    std::vector<uint8_t> loudTail(40000, 128 + 64);
    loudTail[39990] = 0;
    const std::vector<Case> cases = {
        {"512 samples",
         exact,
         {{0, 0.0f}, {1, 1 / 128.0f}, {63, 63 / 128.0f}, {64, 0.0f}, {511, 63 / 128.0f}},
         128.0f / 63.0f},
        {"full scale low", std::vector<uint8_t>(1024, 0), {{0, 1.0f}, {511, 1.0f}}, 1.0f},
        {"full scale high only",
         std::vector<uint8_t>(1024, 255),
         {{0, 127 / 128.0f}, {511, 127 / 128.0f}},
         128.0f / 127.0f},
        {"silence", std::vector<uint8_t>(2048, 128), {{0, 0.0f}, {300, 0.0f}}, std::numeric_limits<float>::infinity()},
        {"loudest in the tail", loudTail, {{0, 0.5f}, {511, 0.5f}}, 1.0f},
    };
    for (const Case& c : cases) {
        view->SetWaveFile(Song(c.samples));
        for (const auto& [k, value] : c.columns) {
            EXPECT_FLOAT_EQ(view->GetColumns()[k], value) << c.name << ", column " << k;
        }
        EXPECT_FLOAT_EQ(view->GetLevelToMax(), c.levelToMax) << c.name;
    }

    view->SetWaveFile(Song(tenEach));
    EXPECT_FLOAT_EQ(view->GetColumns()[511], 1.0f);
    EXPECT_FLOAT_EQ(view->GetColumns()[512], 0.5f);
    const auto heights = OutlineHeights();
    EXPECT_NEAR(heights[511], 512, 1);
    EXPECT_NEAR(heights[510], 0, 1);

    // 600 samples give 600 column values; only the slots are written and
    // the 512 shown.
    std::vector<uint8_t> many(600, 128);
    many[599] = 0;
    many[511] = 0;
    view->SetWaveFile(Song(many));
    EXPECT_FLOAT_EQ(view->GetColumns()[511], 1.0f);
    EXPECT_FLOAT_EQ(view->GetLevelToMax(), 1.0f);
    EXPECT_NEAR(OutlineHeights()[511], 512, 1);
}

TEST_F(WaveNodeGl, ASongUnder512SamplesIsRefusedAndTheLastOneStays) {
    std::vector<uint8_t> song(1024, 128 + 32);
    view->SetWaveFile(Song(song));
    view->SetProgress(0.5f);
    const auto before = OutlineHeights();
    ASSERT_NEAR(before[100], 128, 1);

    for (const int count : {511, 1, 0}) {
        const auto reader = Song(std::vector<uint8_t>(static_cast<size_t>(count), 0));
        try {
            view->SetWaveFile(reader);
            ADD_FAILURE() << count << " samples accepted";
        } catch (const Common::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Wave-File too short: " + std::to_string(count) + " samples, at least 512");
        }
    }
    EXPECT_THROW(view->SetWaveFile(nullptr), Common::IllegalArgument);
    EXPECT_FLOAT_EQ(view->GetLevelToMax(), 4.0f);
    EXPECT_FLOAT_EQ(view->GetColumns()[100], 0.25f);
    EXPECT_EQ(view->GetProgressWidth(), 256);
    EXPECT_EQ(OutlineHeights(), before);
}

TEST_F(WaveNodeGl, ProgressBarWidthUnderTheOutline) {
    struct Case {
        float fraction;
        int width;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : std::vector<Case>{
             {0.5f, 256}, {1.0f, 512}, {0.0019f, 0}, {0.25f, 128}, {0.0f, 0},
             // A position past the end or a song of no length stays in the strip.
             {1.5f, 512}, {-0.2f, 0}, {nan, 0}, {inf, 512}}) {
        view->SetProgress(c.fraction);
        EXPECT_EQ(view->GetProgressWidth(), c.width) << c.fraction;
    }

    // Drawn without the picture: white-grey, a quarter opaque, from the
    // left edge to the width, shading darker toward the bottom.
    view->GetPicture()->SetVisible(false);
    view->SetProgress(0.25f);
    Frame();
    const auto top = Pixel(Left + 10, StripTop + 1);
    const auto bottom = Pixel(Left + 10, StripTop + 62);
    EXPECT_NEAR(top[0], 64, 3);
    EXPECT_NEAR(bottom[0], 51, 3);
    EXPECT_NEAR(Pixel(Left + 126, StripTop + 30)[0], Pixel(Left + 10, StripTop + 30)[0], 2);
    EXPECT_EQ(Pixel(Left + 130, StripTop + 30)[0], 0);
    EXPECT_EQ(Pixel(Left + 10, StripTop + 66)[0], 0);

    // A new song puts the bar back to 0.
    view->SetWaveFile(Song(std::vector<uint8_t>(1024, 128)));
    EXPECT_EQ(view->GetProgressWidth(), 0);
}

}  // namespace
