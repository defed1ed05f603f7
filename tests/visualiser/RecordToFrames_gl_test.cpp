// A record session from end to end under Xvfb: the entry point's steps start
// the real visualiser, a WAV file made here is set, recording is toggled and
// the frame loop runs until the session switches itself off; the numbered
// frames it leaves are then read back. OpenAL runs its null back end: there
// is no capture device, which the scene reports and goes on.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "Common/Helper.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Animation/CustomAnimation.h"
#include "GameEngine2D/GameEngine.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataMemory.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/Data/WaveFixtures.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiStyle.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/LabelStyle.h"
#include "visualiser/Program.h"
#include "visualiser/System/PhyMass.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/Visuals/FBdPlane.h"

namespace fs = std::filesystem;
using SzeneTest::Text;
using Vistrel::Data;
using Vistrel::Program;

namespace {

// Must hold before OpenAL starts.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

constexpr int VideoWidth = 160;
constexpr int VideoHeight = 120;
constexpr double SilentSeconds = 1.0;
constexpr double LoudSeconds = 1.5;
// Frames saved per second of run time: every second frame of the engine's
// 60 a second.
constexpr double FramesPerSecond = 30.0;

// A second of silence, then loud sound: white noise for 8-bit files, a chord
// of three tones for 16-bit ones.
std::string Song(int rate, int bits) {
    const int silent = static_cast<int>(SilentSeconds * rate);
    const int total = silent + static_cast<int>(LoudSeconds * rate);
    if (bits == 8) {
        std::vector<uint8_t> samples(static_cast<size_t>(total), 128);
        uint32_t state = 12345;
        for (int i = silent; i < total; ++i) {
            state = state * 1664525u + 1013904223u;
            samples[static_cast<size_t>(i)] = static_cast<uint8_t>(state >> 24);
        }
        return WaveFixtures::Wave(1, static_cast<uint32_t>(rate), 8, WaveFixtures::Bytes8(samples));
    }
    std::vector<int16_t> samples(static_cast<size_t>(total), 0);
    for (int i = silent; i < total; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        for (double hz : {220.0, 1250.0, 4100.0}) v += std::sin(2.0 * M_PI * hz * t);
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v / 3.0 * 30000.0));
    }
    return WaveFixtures::Wave(1, static_cast<uint32_t>(rate), 16, WaveFixtures::Bytes16(samples));
}

uint32_t Le(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// The pixels of a saved frame, or empty after a failure naming what is wrong.
std::vector<uint8_t> ReadBmp(const fs::path& file) {
    const auto b = TestSupport::ReadBytes(file.string());
    const uint32_t rowBytes = (VideoWidth * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowBytes * VideoHeight;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        ADD_FAILURE() << file << " is no BMP";
        return {};
    }
    const std::vector<uint32_t> header = {Le(b, 2, 4),  Le(b, 10, 4), Le(b, 14, 4), Le(b, 18, 4), Le(b, 22, 4),
                                          Le(b, 26, 2), Le(b, 28, 2),  Le(b, 30, 4), Le(b, 34, 4)};
    const std::vector<uint32_t> wanted = {54 + pixelBytes, 54, 40, VideoWidth, VideoHeight, 1, 24, 0, pixelBytes};
    if (header != wanted || b.size() != 54 + pixelBytes) {
        ADD_FAILURE() << file << " has a wrong header or size " << b.size();
        return {};
    }
    return std::vector<uint8_t>(b.begin() + 54, b.end());
}

std::vector<uint8_t> ReadPng(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        ADD_FAILURE() << file << " is no PNG: " << image.message;
        return {};
    }
    const bool rgb8 = image.format == PNG_FORMAT_RGB;
    const bool sized = image.width == VideoWidth && image.height == VideoHeight;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << file << " is a broken PNG: " << image.message;
        return {};
    }
    if (!rgb8 || !sized) {
        ADD_FAILURE() << file << " is " << image.width << " x " << image.height << (rgb8 ? " RGB" : " not RGB");
        return {};
    }
    return pixels;
}

struct Format {
    const char* name;
    bool bmp;
    int rate;
    int bits;
    // Picture before the song and after it, from a label that starts before
    // the song and ends after it; 0 without labels.
    double leadIn;
    double tail;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class RecordToFrames : public SzeneTest::Fixture, public ::testing::WithParamInterface<Format> {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
    }

    // A style label naming the style the scene applied at start: it
    // lengthens the run without changing the picture.
    static void AddLabel(Vistrel::RecordSession& session, const Format& format) {
        const auto styles = Data::Get().GetStyleManager()->GetStyles();
        ASSERT_FALSE(styles.empty());
        const auto label = session.GetDataLabels()->AddStyleLabel(styles.front()->GetName());
        label->SetFadeInData(Common::Vector3(static_cast<float>(-format.leadIn), 0.0f, 0.0f));
        label->SetFadeOutData(
            Common::Vector3(static_cast<float>(SilentSeconds + LoudSeconds), static_cast<float>(format.tail), 0.0f));
    }

    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.Printed()) n += Text(line) == text ? 1 : 0;
        return n;
    }
    bool AnyStartsWith(const std::string& text) const {
        for (const auto& line : log.Printed()) {
            if (Text(line).rfind(text, 0) == 0) return true;
        }
        return false;
    }
};

TEST_P(RecordToFrames, ASongBecomesNumberedFramesAtThirtyASecond) {
    const Format format = GetParam();
    const fs::path frames = dir.Path() / "frames";
    fs::create_directory(frames);
    WriteSettings("[Vistrel]\r\nshowLog = 1\r\nresolution = 320;240\r\n\r\n[Record]\r\nVideoResolution = 160;120\r\n"
                  "SaveVideoFramesTo = " +
                  frames.string() + "\r\n");
    TestSupport::WriteBytes(dir.File("song.wav"), Song(format.rate, format.bits));

    // The frame loop runs once: recording is started from inside it, after
    // the scene has started, as the control panel's button would.
    bool toggled = false;
    bool recorded = false;
    const int exitCode = Program::Run([&](Common::ConfigFile& config, const Vistrel::StartupSettings& startup) {
        StartEngine(startup.resolution, startup.maxTextureSize);
        szene = Vistrel::Szene::Create(engine.get(), config);
        recorded = RecordWhenReady(
            [&] {
                Vistrel::RecordSession& session = *Data::Get().GetRecordSession();
                session.SetWaveFile(dir.File("song.wav"));
                if (format.leadIn > 0.0 || format.tail > 0.0) AddLabel(session, format);
                engine->SetBmpCapture(format.bmp);
            },
            toggled);
        engine->Close();
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(toggled) << "recording did not start";
    ASSERT_TRUE(recorded) << "the session did not end by itself";
    EXPECT_FALSE(fs::exists(dir.Path() / Program::ErrorFile));
    EXPECT_EQ(Count("recording... done"), 1);
    EXPECT_TRUE(AnyStartsWith("recording Song... 2.50/"));
    EXPECT_EQ(Count("GameEngine closed"), 1);
    // Warned of nothing but what this run lacks: a session file, a capture
    // device, and a full spectrum on ticks without a block (before capture,
    // the lead-in and the song's first 50 ms).
    const std::vector<std::string> expected = {
        "Datei settingsSession.txt ist nicht vorhanden",
        "Kein Aufnahmegerät: alcCaptureOpenDevice ist fehlgeschlagen",
        "Error starting realtime mode: default audio capture device not found",
        "DataMemory: unable to Update, specs.length=25, needs to be 46",
    };
    for (const auto& line : log.Printed()) {
        if (line.find("Warning| ") == std::string::npos) continue;
        EXPECT_NE(std::find(expected.begin(), expected.end(), Text(line)), expected.end()) << line;
    }

    // Numbered from the engine's first picture on, with no gaps and nothing else.
    const std::string extension = format.bmp ? ".bmp" : ".png";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(frames)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> wantedNames;
    for (size_t i = 0; i < names.size(); ++i) wantedNames.push_back(std::to_string(10000 + i) + extension);
    EXPECT_EQ(names, wantedNames);

    // About 30 frames a second of lead-in, song and tail; without labels the
    // run lasts as long as the song.
    const double seconds = format.leadIn + SilentSeconds + LoudSeconds + format.tail;
    EXPECT_NEAR(static_cast<double>(names.size()), seconds * FramesPerSecond, 1.0);
    ASSERT_GE(names.size(), static_cast<size_t>(seconds * FramesPerSecond) - 1);

    std::vector<std::vector<uint8_t>> pictures;
    for (const auto& name : names) {
        pictures.push_back(format.bmp ? ReadBmp(frames / name) : ReadPng(frames / name));
        ASSERT_FALSE(pictures.back().empty()) << name;
    }

    // Frame i shows run time (i + 1) / 30 s, analysed from the 50 ms of song
    // before it; the lead-in gets no samples. Frames of the lead-in and the
    // silence are all alike; from the first frame the sound reaches on to the
    // song's end every frame differs from them. The frame at the sound's very
    // start is left out: its block ends just there.
    const size_t soundStart = static_cast<size_t>(std::lround((format.leadIn + SilentSeconds) * FramesPerSecond));
    const size_t songEnd = static_cast<size_t>(std::lround((seconds - format.tail) * FramesPerSecond));
    for (size_t i = 1; i + 1 < soundStart; ++i) {
        EXPECT_TRUE(pictures[i] == pictures[0]) << names[i] << " differs from " << names[0] << " in the silence";
    }
    for (size_t i = soundStart; i < songEnd; ++i) {
        EXPECT_FALSE(pictures[i] == pictures[0]) << names[i] << " shows silence";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordToFrames,
                         ::testing::Values(Format{"Bmp8BitNoise", true, 16000, 8, 0.0, 0.0},
                                           Format{"Png16BitTones", false, 44100, 16, 0.0, 0.0},
                                           Format{"BmpWithLeadInAndTail", true, 22050, 16, 0.5, 0.5}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A recording starts from a clean picture: nothing the live frames left in
// the smear, the held peaks or the analysis reaches its frames.

// Dots on a small ring that move out to a wide one and grow and brighten with
// their band, and a smear that keeps everything the visual ever drew.
std::string TrailStyle() {
    const auto v3 = [](float x, float y, float z) {
        return Common::Helper::FloatToString(x, 7) + ";" + Common::Helper::FloatToString(y, 7) + ";" +
               Common::Helper::FloatToString(z, 7);
    };
    std::string text = "[screeny.Standard]\r\nWischVis#0 = " + v3(1.0f, 1.0f, 0.0f) + "\r\nVisualVis#0 = " +
                       v3(1.0f, 1.0f, 0.0f) + "\r\n\r\n[FBdPlane.Dot]\r\nVisibility#0 = " + v3(0.2f, 1.0f, 0.0f) +
                       "\r\nSize#0 = " + v3(0.2f, 0.6f, 0.0f) + "\r\nColor#0 = " + v3(0.3f, 1.0f, 0.0f) +
                       "\r\n\r\n[FBdPlane.Dots]\r\n";
    for (int i = 0; i < Vistrel::DataMemory::BandCount; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / Vistrel::DataMemory::BandCount;
        text += "Position#" + std::to_string(i) + " = " +
                v3(50.0f + 12.0f * std::cos(a), 50.0f + 12.0f * std::sin(a), 0.0f) + "\r\n";
        text += "PositionDest#" + std::to_string(i) + " = " +
                v3(50.0f + 38.0f * std::cos(a), 50.0f + 38.0f * std::sin(a), 0.0f) + "\r\n";
    }
    return text + "\r\n";
}

// A block of loud white noise, the same for a seed.
std::vector<uint8_t> Noise(uint32_t seed) {
    std::vector<uint8_t> noise(Vistrel::RecordSession::BlockSize);
    for (uint8_t& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<uint8_t>(seed >> 24);
    }
    return noise;
}

// Recordings at 160 x 120 in a 320 x 240 window, with a clock the test sets:
// 17 ms a frame.
class Recordings : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
    }

    void WriteRunSettings(const fs::path& frames) {
        fs::create_directories(frames);
        WriteSettings("[Vistrel]\r\nresolution = 320;240\r\n\r\n[Record]\r\nVideoResolution = 160;120\r\n"
                      "SaveVideoFramesTo = " +
                      frames.string() + "\r\n");
    }
    // A program run of its own that records song into frames as BMP, from the
    // first frame on which live agrees, with the clock starting at start.
    // Returns the frames saved, in order.
    std::vector<std::vector<uint8_t>> RecordInOwnRun(const fs::path& frames, const std::string& song, uint32_t start,
                                                     const std::function<bool()>& live) {
        WriteRunSettings(frames);
        uint32_t ticks = start;
        int frameCount = 0;
        bool toggled = false;
        bool recorded = false;
        ran = false;
        const int exitCode = Program::Run([&](Common::ConfigFile& config, const Vistrel::StartupSettings& startup) {
            StartEngine(startup.resolution, startup.maxTextureSize);
            engine->SetTickSource([&ticks] { return ticks; });
            szene = Vistrel::Szene::Create(engine.get(), config);
            recorded = RecordWhenReady(
                [&] {
                    Data::Get().GetRecordSession()->SetWaveFile(dir.File(song));
                    engine->SetBmpCapture(true);
                },
                toggled, live,
                [&] {
                    ticks += 17;
                    // A recording whose clock stands still would never end.
                    if (++frameCount > 1000) engine->Stop();
                });
            engine->Close();
        });
        EXPECT_EQ(exitCode, 0) << frames;
        EXPECT_TRUE(toggled) << frames;
        EXPECT_TRUE(recorded) << frames << ": the recording did not run to its end";
        szene.reset();
        engine.reset();
        Data::Reset();
        return ReadFrames(frames, 0, SIZE_MAX);
    }
    static std::vector<std::vector<uint8_t>> ReadFrames(const fs::path& folder, size_t from, size_t to) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::vector<uint8_t>> pictures;
        for (size_t i = from; i < std::min(to, names.size()); ++i) pictures.push_back(ReadBmp(folder / names[i]));
        return pictures;
    }
    static size_t CountFiles(const fs::path& folder) {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    // Names the first frames that differ.
    static void ExpectSameFrames(const std::vector<std::vector<uint8_t>>& a,
                                 const std::vector<std::vector<uint8_t>>& b, const std::string& what,
                                 size_t atLeast) {
        ASSERT_GE(a.size(), atLeast) << what;
        ASSERT_EQ(a.size(), b.size()) << what;
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            if (++differing <= 5) ADD_FAILURE() << what << ": frame " << i << " differs";
        }
        EXPECT_EQ(differing, 0u) << what;
    }
};

// The live frames before the recording: an even and an odd number, so that
// the recording starts on either of the smear's two targets.
class CleanStart : public Recordings, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Recordings::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        fs::remove_all(dir.Path() / "styles");
        fs::create_directories(dir.Path() / "styles");
        TestSupport::WriteBytes(dir.File("styles/trail.txt"), TrailStyle());
        const std::vector<uint8_t> silence(16000, 128);
        TestSupport::WriteBytes(dir.File("silence.wav"), WaveFixtures::Wave(1, 16000, 8, WaveFixtures::Bytes8(silence)));
    }

    struct Recording {
        // The highest held peak when recording started.
        float livePeak = -1.0f;
        std::vector<std::vector<uint8_t>> frames;
    };

    // Records the second of silence after the live frames; with loud, each
    // of them feeds a block of loud noise to the analysis.
    Recording Record(const std::string& name, bool loud) {
        const std::vector<uint8_t> noise = Noise(777);
        Recording run;
        int liveFrames = 0;
        run.frames = RecordInOwnRun(dir.Path() / name, "silence.wav", 1000, [&] {
            if (loud) szene->GetDataProcessor()->Process(noise);
            if (++liveFrames < GetParam()) return false;
            const auto& memory = Data::Get().GetDataMemory().GetMemory();
            run.livePeak = *std::max_element(memory.begin(), memory.end());
            return true;
        });
        return run;
    }
};

TEST_P(CleanStart, NothingOfTheLivePictureReachesTheRecording) {
    const Recording quiet = Record("quiet", false);
    const Recording loud = Record("loud", true);
    ASSERT_EQ(quiet.livePeak, 0.0f);
    ASSERT_GT(loud.livePeak, 0.9f) << "the live sound was not loud";
    ASSERT_GE(quiet.frames.size(), 29u);
    // The visual shows in the frames: they are not one colour.
    const std::vector<uint8_t>& first = quiet.frames[0];
    bool varied = false;
    for (size_t i = 3; i < first.size(); ++i) varied = varied || first[i] != first[i % 3];
    EXPECT_TRUE(varied);
    // The silent song gives the same frames whatever was live before it.
    ExpectSameFrames(loud.frames, quiet.frames, "after loud sound", 29);
}

INSTANTIATE_TEST_SUITE_P(LiveFrames, CleanStart, ::testing::Values(20, 21));

// ---------------------------------------------------------------------------
// A song gives the same frames whenever it is recorded: after loud live sound
// or after silence, at either phase of the live clock and the smear, and
// however long the program has run.

class SameFrames : public Recordings {
protected:
    void SetUp() override {
        Recordings::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The rope starter first, so that it is shown from the start; after
        // it a rope of other colours whose dots grow by a random amount on
        // every tick, for a style label to change to, and nebula, which has
        // a background picture of its own.
        for (const auto& style : fs::directory_iterator(dir.Path() / "styles")) {
            const std::string name = style.path().filename().string();
            if (name != "rope.txt" && name != "nebula.txt") fs::remove(style.path());
        }
        fs::rename(dir.Path() / "styles" / "nebula.txt", dir.Path() / "styles" / "znebula.txt");
        const std::vector<unsigned char> bytes = TestSupport::ReadBytes(dir.File("styles/rope.txt"));
        std::string other(bytes.begin(), bytes.end());
        const auto replace = [&](const std::string& line, const std::string& by) {
            const size_t at = other.find(line);
            ASSERT_NE(at, std::string::npos) << line;
            other.replace(at, line.size(), by);
        };
        replace("Color#0 = 0.3500000;1.1000000;0.0000000\r\n", "Color#0 = 0.9000000;0.2000000;0.0000000\r\n");
        replace("Size#0 = 0.4000000;0.1500000;0.0000000\r\n",
                "Size#0 = 0.4000000;0.1500000;0.0000000\r\nSize#0modifier#0 = 1;0;4;0;0;0;0;0;0;0;0;0.3;0;0\r\n");
        TestSupport::WriteBytes(dir.File("styles/zrope.txt"), other);
        // A second and a half of a chord at a third of full scale, from the
        // song's start: the gain it is analysed with shows in every frame.
        std::vector<int16_t> samples(static_cast<size_t>(1.5 * 22050));
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / 22050.0;
            double v = 0.0;
            for (double hz : {330.0, 990.0, 2600.0}) v += std::sin(2.0 * M_PI * hz * t);
            samples[i] = static_cast<int16_t>(std::lround(v / 3.0 * 11000.0));
        }
        TestSupport::WriteBytes(dir.File("song.wav"), WaveFixtures::Wave(1, 22050, 16, WaveFixtures::Bytes16(samples)));
    }

    const std::vector<uint8_t> noise = Noise(4242);
    const std::vector<uint8_t> silence = std::vector<uint8_t>(Vistrel::RecordSession::BlockSize, 128);
};

// One program run: a second of loud live sound, the song recorded, eight
// seconds of live silence (the automatic gain climbs, the rope comes to
// rest), the song recorded again, starting on the other frame parity and
// the other phase of the live clock, while the rope, chosen again, still
// fades in from nebula. A style label fades from the rope to the other rope
// from the run's start; afterwards the rope the panel shows is back.
TEST_F(SameFrames, TheSameSongRecordedTwiceInOneRunGivesTheSameFrames) {
    const fs::path frames = dir.Path() / "frames";
    WriteRunSettings(frames);
    enum class Phase { LoudLive, FirstRecording, SilentLive, SecondRecording };
    Phase phase = Phase::LoudLive;
    int frame = 0;
    int phaseFrames = 0;
    int firstParity = -1;
    size_t firstCount = 0;
    // What each recording would have taken over from the live picture.
    struct Live {
        float gain = 0.0f;
        float ropeBend = 0.0f;
        // Milliseconds from the last clock tick to the last frame.
        uint32_t tickGap = 0;
    } beforeFirst, beforeSecond;
    const auto live = [&] {
        Live now;
        now.gain = szene->GetDataProcessor()->GetGain();
        now.tickGap = szene->GetClock()->Elapsed() - szene->GetLastTick();
        for (const auto& mass : *szene->GetVisual()->GetPhyWorld()->GetMasses()) {
            const Common::Point3D p = mass->Position();
            const Common::Point2D home = mass->GetHome();
            now.ropeBend = std::max(now.ropeBend, std::hypot(p.X() - home.x, p.Y() - home.y));
        }
        return now;
    };
    // The style applied, and whether it is the one the panel's editor holds.
    const auto Shown = [&] {
        const auto current = Data::Get().GetStyleManager()->GetCurrentStyle();
        const bool panels = current == szene->GetGui()->GetStyleFrame()->GetStyle();
        return current->GetName() + (panels ? " of the panel" : " of its own");
    };
    std::vector<std::string> shownAfter;
    bool labelStyleShown = false;
    uint32_t ticks = 1000;
    bool finished = false;
    const int exitCode = Program::Run([&](Common::ConfigFile& config, const Vistrel::StartupSettings& startup) {
        StartEngine(startup.resolution, startup.maxTextureSize);
        engine->SetTickSource([&ticks] { return ticks; });
        szene = Vistrel::Szene::Create(engine.get(), config);
        finished = RunUntil(
            [&] {
                ++frame;
                ticks += 17;
                if (!szene->IsStarted()) return false;
                switch (phase) {
                    case Phase::LoudLive:
                        szene->GetDataProcessor()->Process(noise);
                        if (++phaseFrames < 60) return false;
                        Data::Get().GetRecordSession()->SetWaveFile(dir.File("song.wav"));
                        {
                            const auto label = Data::Get().GetDataLabels()->AddStyleLabel("zrope");
                            label->SetFadeInData(Common::Vector3(-0.5f, 1.0f, 0.0f));
                            label->SetFadeOutData(Common::Vector3(1.5f, 0.0f, 0.0f));
                        }
                        beforeFirst = live();
                        firstParity = frame % 2;
                        szene->ToggleRecording();
                        phase = Phase::FirstRecording;
                        return false;
                    case Phase::FirstRecording:
                        if (Data::Get().GetStyleManager()->GetCurrentStyle()->GetName() == "zrope") {
                            labelStyleShown = true;
                        }
                        if (szene->IsRecording()) return false;
                        shownAfter.push_back(Shown());
                        firstCount = CountFiles(frames);
                        phase = Phase::SilentLive;
                        phaseFrames = 0;
                        return false;
                    case Phase::SilentLive:
                        szene->GetDataProcessor()->Process(silence);
                        // Now and then a frame long enough for two ticks in
                        // a row: the clock's ticks move against the frames.
                        if (phaseFrames % 51 == 50) ticks += 17;
                        if (++phaseFrames < 480 || frame % 2 == firstParity ||
                            live().tickGap == beforeFirst.tickGap) {
                            return false;
                        }
                        beforeSecond = live();
                        {
                            // The rope chosen again, fading in from nebula
                            // and its picture: the recording starts with the
                            // rope itself.
                            auto& manager = *Data::Get().GetStyleManager();
                            manager.SetStyle("znebula", 0.0f);
                            manager.SetStyleData(szene->GetGui()->GetStyleFrame()->GetStyle(), 2.0f);
                        }
                        szene->ToggleRecording();
                        phase = Phase::SecondRecording;
                        return false;
                    case Phase::SecondRecording:
                        if (szene->IsRecording()) return false;
                        shownAfter.push_back(Shown());
                        return true;
                }
                return false;
            },
            std::chrono::seconds(240));
        engine->Close();
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(finished) << "both recordings ran to their end";
    // The live picture differed as it should before each recording.
    EXPECT_GT(beforeFirst.ropeBend, 2.0f) << "the loud sound swung the rope";
    EXPECT_LT(beforeSecond.ropeBend, beforeFirst.ropeBend / 2.0f) << "the rope came to rest";
    EXPECT_GT(beforeSecond.gain, beforeFirst.gain + 0.3f) << "the automatic gain climbed in the silence";
    EXPECT_NE(beforeSecond.tickGap, beforeFirst.tickGap);
    EXPECT_EQ(shownAfter, (std::vector<std::string>{"rope of the panel", "rope of the panel"}));
    EXPECT_TRUE(labelStyleShown) << "the label changed the style";

    ExpectSameFrames(ReadFrames(frames, 0, firstCount), ReadFrames(frames, firstCount, 2 * firstCount + 1),
                     "the second recording", 40);
}

// The engine's clock at 65 s, 5 hours and 7 days after start: the frames
// are the same and each recording ends.
TEST_F(SameFrames, RecordingsAtAnyUptimeGiveTheSameFramesAndEnd) {
    std::vector<std::vector<std::vector<uint8_t>>> runs;
    for (const uint32_t start : {65'000u, 5u * 3'600'000u, 7u * 86'400'000u}) {
        runs.push_back(RecordInOwnRun(dir.Path() / ("frames" + std::to_string(start)), "song.wav", start, {}));
    }
    ExpectSameFrames(runs[0], runs[1], "5 hours", 40);
    ExpectSameFrames(runs[0], runs[2], "7 days", 40);
}

}  // namespace
