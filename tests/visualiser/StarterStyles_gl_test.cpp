// Every starter style of data/styles/, as a newcomer first sees it: the real
// visualiser starts in a run folder that holds only that style, records a
// short song made here through a record session, and the frames it leaves
// are read back, at 900 x 600 and at 1280 x 720. OpenAL runs its null back
// end.
//
// A pixel's luminance is 0.299 R + 0.587 G + 0.114 B on the 0..255 scale
// (in whole numbers, (77 R + 150 G + 29 B) / 256). A pixel is lit at a
// luminance of LitLuminance or more, and black below BlackLuminance. Per
// style and window size:
// - the centre of the lit pixels lies within a tenth of the window's width
//   and height of the window's centre, over all frames of the music and in
//   its loudest frame;
// - in its loudest frame at least a sixth of the window is lit;
// - every frame of the music differs from the frame one second later in at
//   least 2 % of its pixels, by ChangedLuminance or more;
// - in the silence before the music at least 2 % of the window is not black.
//
// With VISTREL_STYLE_SHEET naming a PNG file, a run of this program that
// renders every starter at 900 x 600 in one process also writes the contact
// sheet shown in the README: the loudest frame of each style, in the order
// of their names.
//   VISTREL_STYLE_SHEET=docs/starter-styles.png StarterStyles_gl_test --gtest_filter='*900x600'

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Common/FileSystem/SavePicture.h"
#include "GameEngine2D/GameEngine.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/Data/WaveFixtures.h"
#include "visualiser/Program.h"

namespace fs = std::filesystem;
using Vistrel::Data;
using Vistrel::Program;

namespace {

// Must hold before OpenAL starts.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

constexpr int LitLuminance = 40;
constexpr int BlackLuminance = 8;
constexpr int ChangedLuminance = 40;

constexpr int SongRate = 16000;
constexpr double SilentSeconds = 0.5;
constexpr double MusicSeconds = 1.6;
// Every second frame of the engine's 60 a second is saved.
constexpr double FramesPerSecond = 30.0;

// A short phrase of music: kicks on the beat and one off it, a bass line,
// a pad whose chord changes, a bright lead of seven notes that does not
// repeat within a second, and a hi-hat between the beats.
std::string Song() {
    const int silent = static_cast<int>(SilentSeconds * SongRate);
    const int total = silent + static_cast<int>(MusicSeconds * SongRate);
    const double kicks[] = {0.0, 0.5, 1.0, 1.375, 1.5};
    const double melody[] = {659.26, 523.25, 440.0, 493.88, 523.25, 659.26, 783.99};
    const double chords[2][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}};
    const double roots[2] = {110.0, 87.31};
    std::vector<double> mix(static_cast<size_t>(total), 0.0);
    uint32_t noise = 2024;
    for (int i = silent; i < total; ++i) {
        const double t = static_cast<double>(i - silent) / SongRate;
        double v = 0.0;
        for (double at : kicks) {
            if (t < at) continue;
            // Falls from 110 Hz to 45 Hz.
            const double b = t - at;
            v += 0.9 * std::exp(-b / 0.15) *
                 std::sin(2.0 * M_PI * (45.0 * b + 65.0 * 0.05 * (1.0 - std::exp(-b / 0.05))));
        }
        const int chord = t < 0.8 ? 0 : 1;
        for (double hz : chords[chord]) v += 0.1 * std::sin(2.0 * M_PI * hz * t);
        v += 0.25 * std::exp(-std::fmod(t, 0.25) / 0.2) * std::sin(2.0 * M_PI * roots[chord] * t);
        // A bright lead: the first eight harmonics of a sawtooth.
        const double note = melody[static_cast<int>(t / 0.2) % 7];
        const double lead = 0.3 * std::exp(-std::fmod(t, 0.2) / 0.12);
        for (int k = 1; k <= 8; ++k) v += lead / k * std::sin(2.0 * M_PI * k * note * t);
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
        v += 0.3 * std::exp(-std::fmod(t + 0.25, 0.5) / 0.05) * white;
        mix[static_cast<size_t>(i)] = v;
    }
    double peak = 1e-9;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> samples;
    samples.reserve(mix.size());
    for (double v : mix) samples.push_back(static_cast<int16_t>(std::lround(v / peak * 26000.0)));
    return WaveFixtures::Wave(1, SongRate, 16, WaveFixtures::Bytes16(samples));
}

// The starters in the order of their names, the order the program lists them.
std::vector<std::string> StarterNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SzeneTest::DataDir() / "styles")) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Size {
    int width, height;
};

struct Case {
    std::string style;
    Size size;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.style << " at " << c.size.width << " x " << c.size.height; }

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const auto& name : StarterNames()) {
        for (Size size : {Size{900, 600}, Size{1280, 720}}) cases.push_back({name, size});
    }
    return cases;
}

uint32_t Le(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// A saved frame, top row first: its colours and each pixel's luminance.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> luminance;
};

Frame ReadBmp(const fs::path& file, Size size) {
    const auto b = TestSupport::ReadBytes(file.string());
    const size_t row = (static_cast<size_t>(size.width) * 3 + 3) / 4 * 4;
    Frame frame;
    if (b.size() != 54 + row * size.height || b[0] != 'B' || b[1] != 'M' ||
        Le(b, 18, 4) != static_cast<uint32_t>(size.width) || Le(b, 22, 4) != static_cast<uint32_t>(size.height) ||
        Le(b, 28, 2) != 24) {
        ADD_FAILURE() << file << " is no " << size.width << " x " << size.height << " BMP";
        return frame;
    }
    frame.width = size.width;
    frame.height = size.height;
    const size_t pixels = static_cast<size_t>(size.width) * size.height;
    frame.rgb.resize(pixels * 3);
    frame.luminance.resize(pixels);
    uint8_t* rgb = frame.rgb.data();
    uint8_t* luminance = frame.luminance.data();
    for (int y = 0; y < size.height; ++y) {
        // BMP rows run bottom up, each pixel blue, green, red.
        const unsigned char* from = b.data() + 54 + static_cast<size_t>(size.height - 1 - y) * row;
        for (int x = 0; x < size.width; ++x, from += 3, rgb += 3) {
            rgb[0] = from[2];
            rgb[1] = from[1];
            rgb[2] = from[0];
            *luminance++ = static_cast<uint8_t>((77u * from[2] + 150u * from[1] + 29u * from[0]) >> 8);
        }
    }
    return frame;
}

// The figures of one frame.
struct Figures {
    double lit = 0;       // share of lit pixels
    double notBlack = 0;  // share of pixels that are not black
    double sumX = 0, sumY = 0;
    size_t litCount = 0;
};

Figures Measure(const Frame& f) {
    Figures m;
    size_t notBlack = 0;
    const uint8_t* l = f.luminance.data();
    for (int y = 0; y < f.height; ++y) {
        size_t litInRow = 0;
        double sumX = 0;
        for (int x = 0; x < f.width; ++x, ++l) {
            notBlack += *l >= BlackLuminance ? 1 : 0;
            if (*l >= LitLuminance) {
                ++litInRow;
                sumX += x;
            }
        }
        m.litCount += litInRow;
        m.sumX += sumX + 0.5 * static_cast<double>(litInRow);
        m.sumY += (y + 0.5) * static_cast<double>(litInRow);
    }
    const double n = static_cast<double>(f.width) * f.height;
    m.lit = static_cast<double>(m.litCount) / n;
    m.notBlack = static_cast<double>(notBlack) / n;
    return m;
}

// Share of pixels whose luminance differs by ChangedLuminance or more.
double Changed(const Frame& a, const Frame& b) {
    size_t n = 0;
    const size_t pixels = a.luminance.size();
    const uint8_t* p = a.luminance.data();
    const uint8_t* q = b.luminance.data();
    for (size_t i = 0; i < pixels; ++i) n += std::abs(p[i] - q[i]) >= ChangedLuminance ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(pixels);
}

// The tiles of the contact sheet, by style, from the cases run in this process.
std::map<std::string, Frame>& SheetTiles() {
    static std::map<std::string, Frame> tiles;
    return tiles;
}

constexpr int TileWidth = 300, TileHeight = 200, SheetColumns = 3;

// A box filter down to the tile size.
Frame Shrink(const Frame& f) {
    Frame tile;
    tile.width = TileWidth;
    tile.height = TileHeight;
    tile.rgb.assign(static_cast<size_t>(TileWidth) * TileHeight * 3, 0);
    for (int ty = 0; ty < TileHeight; ++ty) {
        for (int tx = 0; tx < TileWidth; ++tx) {
            const int x0 = tx * f.width / TileWidth, x1 = (tx + 1) * f.width / TileWidth;
            const int y0 = ty * f.height / TileHeight, y1 = (ty + 1) * f.height / TileHeight;
            for (int c = 0; c < 3; ++c) {
                unsigned sum = 0;
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) sum += f.rgb[(static_cast<size_t>(y) * f.width + x) * 3 + c];
                }
                tile.rgb[(static_cast<size_t>(ty) * TileWidth + tx) * 3 + c] =
                    static_cast<uint8_t>(sum / static_cast<unsigned>((x1 - x0) * (y1 - y0)));
            }
        }
    }
    return tile;
}

class SheetWriter : public ::testing::Environment {
public:
    void TearDown() override {
        const char* file = std::getenv("VISTREL_STYLE_SHEET");
        if (file == nullptr || SheetTiles().empty()) return;
        const auto names = StarterNames();
        for (const auto& name : names) {
            if (SheetTiles().count(name) == 0) {
                ADD_FAILURE() << "the contact sheet needs every starter at 900 x 600 in one run; " << name
                              << " is missing";
                return;
            }
        }
        const int gap = 4;
        const int rows = (static_cast<int>(names.size()) + SheetColumns - 1) / SheetColumns;
        const int width = SheetColumns * TileWidth + (SheetColumns + 1) * gap;
        const int height = rows * TileHeight + (rows + 1) * gap;
        std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 3, 24);
        for (size_t i = 0; i < names.size(); ++i) {
            const Frame& tile = SheetTiles().at(names[i]);
            // A last row that is not full is centred.
            const int row = static_cast<int>(i) / SheetColumns;
            const int inRow = std::min(SheetColumns, static_cast<int>(names.size()) - row * SheetColumns);
            const int indent = (SheetColumns - inRow) * (TileWidth + gap) / 2;
            const int left = gap + indent + static_cast<int>(i % SheetColumns) * (TileWidth + gap);
            const int top = gap + row * (TileHeight + gap);
            for (int y = 0; y < TileHeight; ++y) {
                // The writer takes the bottom row first.
                const size_t to = (static_cast<size_t>(height - 1 - (top + y)) * width + left) * 3;
                std::copy_n(&tile.rgb[static_cast<size_t>(y) * TileWidth * 3], TileWidth * 3, &sheet[to]);
            }
        }
        Common::SavePicture::SavePng(file, sheet, width, height);
    }
};

const auto* const g_sheet = ::testing::AddGlobalTestEnvironment(new SheetWriter);

class StarterStyles : public SzeneTest::Fixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
    }
};

TEST_P(StarterStyles, LightTheMiddleOfTheWindowMoveWithTheMusicAndGlowInSilence) {
    const Case c = GetParam();
    const Size size = c.size;
    // The folder holds only this style, so the program starts with it.
    for (const auto& name : StarterNames()) {
        if (name != c.style) fs::remove(dir.Path() / "styles" / (name + ".txt"));
    }
    const fs::path frames = dir.Path() / "frames";
    fs::create_directory(frames);
    const std::string resolution = std::to_string(size.width) + ";" + std::to_string(size.height);
    WriteSettings("[Vistrel]\r\nshowLog = 1\r\nresolution = " + resolution +
                  "\r\nmaxTextureSize = 2048\r\n\r\n[Record]\r\nVideoResolution = " + resolution +
                  "\r\nSaveVideoFramesTo = " + frames.string() + "\r\n");
    TestSupport::WriteBytes(dir.File("song.wav"), Song());

    bool toggled = false;
    bool recorded = false;
    uint32_t frameCount = 0;
    std::string shown;
    const int exitCode = Program::Run([&](Common::ConfigFile& config, const Vistrel::StartupSettings& startup) {
        StartEngine(startup.resolution, startup.maxTextureSize);
        // Until the recording's own fixed-step clock takes over, the engine's
        // clock advances by 30 ms a frame, so every run draws the same frames.
        engine->SetTickSource([&frameCount] { return frameCount * 30u; });
        szene = Vistrel::Szene::Create(engine.get(), config);
        shown = Data::Get().GetStyleManager()->GetCurrentStyle()->GetName();
        recorded = RecordWhenReady(
            [&] {
                Data::Get().GetRecordSession()->SetWaveFile(dir.File("song.wav"));
                engine->SetBmpCapture(true);
            },
            toggled, {}, [&] { ++frameCount; });
        engine->Close();
    });
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(shown, c.style);
    ASSERT_TRUE(toggled) << "recording did not start";
    ASSERT_TRUE(recorded) << "the session did not end by itself";
    // Nothing of the style was refused or missing (a picture, a blend value).
    const std::vector<std::string> expected = {
        "Datei settingsSession.txt ist nicht vorhanden",
        "Kein Aufnahmegerät: alcCaptureOpenDevice ist fehlgeschlagen",
        "Error starting realtime mode: default audio capture device not found",
        "DataMemory: unable to Update, specs.length=25, needs to be 46",
    };
    for (const auto& line : log.Printed()) {
        if (line.find("Warning| ") == std::string::npos) continue;
        EXPECT_NE(std::find(expected.begin(), expected.end(), SzeneTest::Text(line)), expected.end()) << line;
    }

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(frames)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const size_t frameTotal = static_cast<size_t>((SilentSeconds + MusicSeconds) * FramesPerSecond);
    ASSERT_GE(names.size() + 1, frameTotal);

    // Frame i shows run time (i + 1) / 30 s: the last frame of the silence,
    // then every third frame (a tenth of a second apart) from a tenth of a
    // second into the music to its end.
    const Figures quiet =
        Measure(ReadBmp(frames / names[static_cast<size_t>(SilentSeconds * FramesPerSecond) - 2], size));
    constexpr size_t Stride = 3;
    const size_t second = static_cast<size_t>(FramesPerSecond) / Stride;
    std::vector<Frame> music;
    for (size_t i = static_cast<size_t>((SilentSeconds + 0.1) * FramesPerSecond); i + 1 < frameTotal; i += Stride) {
        music.push_back(ReadBmp(frames / names[i], size));
        ASSERT_FALSE(music.back().rgb.empty());
    }

    Figures all;
    size_t loudest = 0;
    double loudestLit = 0;
    for (size_t i = 0; i < music.size(); ++i) {
        const Figures m = Measure(music[i]);
        if (m.lit > loudestLit) {
            loudestLit = m.lit;
            loudest = i;
        }
        all.sumX += m.sumX;
        all.sumY += m.sumY;
        all.litCount += m.litCount;
    }
    double stillest = 1.0;
    for (size_t i = 0; i + second < music.size(); ++i)
        stillest = std::min(stillest, Changed(music[i], music[i + second]));
    const Figures top = Measure(music[loudest]);
    const auto centre = [](const Figures& m) {
        const double n = std::max<double>(1.0, static_cast<double>(m.litCount));
        return std::pair{m.sumX / n, m.sumY / n};
    };
    const auto [cx, cy] = centre(all);
    const auto [tx, ty] = centre(top);
    std::printf(
        "%s at %d x %d: in silence %.3f not black; at its loudest %.3f lit; lit centre off by %.3f, %.3f "
        "of the size (%.3f, %.3f at its loudest); least change over a second %.3f\n",
        c.style.c_str(), size.width, size.height, quiet.notBlack, loudestLit, (cx - size.width / 2.0) / size.width,
        (cy - size.height / 2.0) / size.height, (tx - size.width / 2.0) / size.width,
        (ty - size.height / 2.0) / size.height, stillest);

    for (const auto& [x, y] : {std::pair{cx, cy}, std::pair{tx, ty}}) {
        EXPECT_LE(std::fabs(x - size.width / 2.0), size.width / 10.0) << "lit centre x " << x;
        EXPECT_LE(std::fabs(y - size.height / 2.0), size.height / 10.0) << "lit centre y " << y;
    }
    EXPECT_GE(loudestLit, 1.0 / 6.0) << "lit at its loudest";
    EXPECT_GE(stillest, 0.02) << "changed over a second";
    EXPECT_GE(quiet.notBlack, 0.02) << "not black in silence";

    if (std::getenv("VISTREL_STYLE_SHEET") != nullptr && size.width == 900) {
        SheetTiles()[c.style] = Shrink(music[loudest]);
    }
}

INSTANTIATE_TEST_SUITE_P(Starters, StarterStyles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.style + "_" + std::to_string(info.param.size.width) + "x" +
                                    std::to_string(info.param.size.height);
                         });

}  // namespace
