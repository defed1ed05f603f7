// The application context: settings with their defaults and refusals, the
// peak memory's parameters, band queries, file-name checks and the one
// process-wide instance.

#include "visualiser/Data.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Font.h"
#include "visualiser/Program.h"
#include "support/TestSupport.h"

using Common::ConfigFile;
using Common::Point2D;
using Common::Vector3;
using Vistrel::Data;
using Vistrel::VT_ObjectID;

namespace {

// The system copy of the font that each test places in its temporary folder as Vera.ttf, the file
// of the context's default font.
const char* kVera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

// Returns what() of any std::exception the action throws, or "<no error>" when it returns
// normally. This lets a thrown message be compared with EXPECT_EQ. Exceptions not derived from
// std::exception still escape.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// A renderer without a window: enough for the picture factory's sizes.
class WindowlessEngine : public GameEngine2D::Engine {
public:
    // maxTextureSize goes into the video settings, and through them into the sizes the renderer's
    // factory reports; CheckVideoResolution reads those sizes.
    explicit WindowlessEngine(int maxTextureSize)
        : Engine(GameEngine2D::VideoSettings(Point2D(64, 48), 32, false, false, maxTextureSize), nullptr,
                 NoWindow{}) {}
};

// The destructor body runs before the members are destroyed. So the context is reset while the
// working directory is still the temporary folder and the log is still captured.
struct DataTest : ::testing::Test {
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;

    // Logging is shown so that PrintedEndsWith sees the messages. Without the font copy every
    // Create would fail; the font failure case deletes it on purpose.
    DataTest() {
        Common::MyLog::ShowLog = true;
        std::filesystem::copy_file(kVera, dir.File("Vera.ttf"));
    }
    ~DataTest() override { Data::Reset(); }

    // Writes the text to a real file and reads it back, so the parser sees the CRLF line ends and
    // the hex value exactly as written.
    static ConfigFile Settings(const std::string& text) {
        TestSupport::WriteBytes("settings.txt", text);
        return ConfigFile("settings.txt");
    }

    // Placeholder strings tell a missing group from a missing key in a failure message, instead of
    // dereferencing null.
    static std::string Value(ConfigFile& settings, const std::string& group, const std::string& key) {
        const auto g = settings.GetGroup(group);
        if (!g) return "<no group>";
        const auto d = g->GetData(key);
        return d ? d->Value() : "<no key>";
    }

    // Makes the current bands equal to spectrum (gain 1, no curve).
    static void SetCurrent(Data& data, std::vector<float> spectrum) {
        // Short spectra are padded with zeros to the 46 bands the context works with. The update
        // at time 0 lets no decay act, so the current bands equal the input.
        spectrum.resize(46, 0.0f);
        data.SetMemoryShape(Vector3(1, 0, 0));
        data.GetDataMemory().Update(&spectrum, 0);
    }
};

}  // namespace

// An empty ConfigFile comes back filled: each missing setting is added with its default, and the
// resolution is written with seven decimals.
TEST_F(DataTest, MissingSettingsAreAddedWithTheirDefaults) {
    ConfigFile settings;
    Data& data = Data::Create(nullptr, settings, nullptr);
    EXPECT_EQ(&Data::Get(), &data);
    EXPECT_EQ(Data::Current(), &data);
    EXPECT_TRUE(log.PrintedEndsWith("Info| Data done"));

    EXPECT_EQ(Value(settings, "Vistrel", "visualTextureSize"), "1024");
    EXPECT_EQ(Value(settings, "Vistrel", "showDev"), "0");
    EXPECT_EQ(Value(settings, "Record", "VideoResolution"), "320.0000000;200.0000000");
    EXPECT_EQ(Value(settings, "Record", "SaveVideoFramesTo"), "");
    EXPECT_EQ(data.GetVisualTextureSize(), 1024);
    EXPECT_FALSE(data.GetShowDev());
    EXPECT_EQ(data.GetVideoResolution().x, 320.0f);
    EXPECT_EQ(data.GetVideoResolution().y, 200.0f);
    EXPECT_EQ(data.GetSaveVideoFramesTo(), "");

    EXPECT_EQ(data.GetMusicLabel(), "music: ");
    const Vector3 shape = data.GetMemoryShape();
    // With this default shape the next test shows a band of 0.5 turned into 1.
    EXPECT_EQ((std::vector<float>{shape.x, shape.y, shape.z}), (std::vector<float>{2, 1, 1}));
    const Vector3 decay = data.GetMemoryDecay();
    EXPECT_EQ((std::vector<float>{decay.x, decay.y, decay.z}), (std::vector<float>{0, 0.5f, 0.03f}));

    // The default font: Vera 12 in white, registered with the font manager.
    const auto font = data.GetFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetTtfFile(), "Vera.ttf");
    EXPECT_EQ(font->GetSize(), 12);
    const Common::Color c = font->GetColor();
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(data.GetFontManager().GetFont(font->GetFontId()), font);

    EXPECT_EQ(data.GetStyleManager(), nullptr);
    EXPECT_EQ(data.GetHelperMath().GetSin(50), 1.0f);
}

TEST_F(DataTest, GivenSettingsAreReadAndKept) {
    // 0x80 is read as 128, but the stored text stays "0x80". The Record group keeps just its two
    // entries, so nothing is added twice.
    ConfigFile settings = Settings(
        "[Vistrel]\r\nvisualTextureSize = 0x80\r\nshowDev = 1\r\n\r\n"
        "[Record]\r\nVideoResolution = 640;360\r\nSaveVideoFramesTo = frames/\r\n");
    Data& data = Data::Create(nullptr, settings, nullptr);
    EXPECT_EQ(data.GetVisualTextureSize(), 128);
    EXPECT_TRUE(data.GetShowDev());
    EXPECT_EQ(data.GetVideoResolution().x, 640.0f);
    EXPECT_EQ(data.GetVideoResolution().y, 360.0f);
    EXPECT_EQ(data.GetSaveVideoFramesTo(), "frames/");
    EXPECT_EQ(Value(settings, "Vistrel", "visualTextureSize"), "0x80");
    EXPECT_EQ(settings.GetGroup("Record")->Entries().size(), 2u);
}

// An accepted size comes back as written. A refused one throws the general start-up message and
// logs the cause with the value as parsed: "abc" is shown as 0.
TEST_F(DataTest, VisualTextureSizeIsAPowerOfTwoFrom128To2048) {
    struct Case {
        const char* text;
        const char* shown;  // empty: accepted
    };
    const Case cases[] = {
        {"128", ""},    {"256", ""},    {"512", ""},      {"1024", ""},   {"2048", ""},   {"64", "64"},
        {"4096", "4096"}, {"1000", "1000"}, {"0", "0"}, {"-1024", "-1024"}, {"abc", "0"}, {"3000", "3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigFile settings;
        settings.AddGroup("Vistrel")->AddData("visualTextureSize", c.text);
        if (std::string(c.shown).empty()) {
            // std::stoi is reached only for accepted texts, all of which are plain decimals.
            EXPECT_EQ(Data::Create(nullptr, settings, nullptr).GetVisualTextureSize(), std::stoi(c.text));
        } else {
            EXPECT_EQ(ErrorOf([&] { Data::Create(nullptr, settings, nullptr); }),
                      "Fehler beim initialisieren der Daten");
            EXPECT_TRUE(log.PrintedEndsWith(std::string("Warning| invalid value for settings.visualTextureSize: ") +
                                            c.shown));
            // A failed start leaves no context behind.
            EXPECT_EQ(Data::Current(), nullptr);
        }
    }
}

// Program::Run reads settings.txt and calls the start-up function. When that throws, it returns 1
// and writes _error.txt with the general message first and the cause on the second line.
TEST_F(DataTest, EachSettingsFailureEndsStartUpWithItsCauseInTheErrorFile) {
    struct Case {
        const char* name;
        const char* settings;
        bool removeFont;
        const char* cause;
    };
    const Case cases[] = {
        {"texture size", "[Vistrel]\r\nvisualTextureSize = 1000\r\n", false,
         "invalid value for settings.visualTextureSize: 1000"},
        // A VideoResolution that is no size ends start-up earlier, naming the
        // setting (Program_test).
        {"font", "", true, "File 'Vera.ttf' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteBytes("settings.txt", c.settings);
        // Removing the font before the run makes loading the font the step that fails.
        if (c.removeFont) std::filesystem::remove("Vera.ttf");
        const int code = Vistrel::Program::Run([](ConfigFile& settings, const Vistrel::StartupSettings&) {
            Data::Create(nullptr, settings, nullptr);
        });
        EXPECT_EQ(code, 1);
        const auto bytes = TestSupport::ReadBytes("_error.txt");
        const auto lines = Common::File::SplitLines(std::string(bytes.begin(), bytes.end()));
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "0:0:0.0 Warning| Fehler beim initialisieren der Daten");
        EXPECT_EQ(lines[1], std::string("0:0:0.0 Warning| ") + c.cause);
        EXPECT_EQ(Data::Current(), nullptr);
    }
}

// Each side is compared with the limit: 512;100 fits 512 and 100;513 does not. The last case
// refuses a width of 4097 even with 8192 set, so the limit the factory reports stays below that.
TEST_F(DataTest, VideoResolutionMustFitIntoOneTexture) {
    struct Case {
        const char* resolution;
        int maxTextureSize;
        bool fits;
    };
    const Case cases[] = {
        {"320;200", 512, true},   {"1024;768", 512, false}, {"512;100", 512, true},  {"100;513", 512, false},
        {"1024;768", 1024, true}, {"2048;2048", 4096, true}, {"2049;10", 4096, true}, {"4097;10", 8192, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resolution) + " max " + std::to_string(c.maxTextureSize));
        ConfigFile settings;
        settings.AddGroup("Record")->AddData("VideoResolution", c.resolution);
        // The context is created without a renderer; the check is handed a factory explicitly, so
        // any renderer's limit can be tested.
        Data& data = Data::Create(nullptr, settings, nullptr);
        WindowlessEngine renderer(c.maxTextureSize);
        const std::string error = ErrorOf([&] { data.CheckVideoResolution(*renderer.GetFactory()); });
        EXPECT_EQ(error, c.fits ? "<no error>" : "[Record].VideoResolution must be smaller than MaxTextureSize");
    }
}

// Ranges are half-open: [0,4) of 1,2,3,6 averages 12/4 = 3, and [1,3) averages (2+3)/2 = 2.5. The
// peak-held values equal the current ones here because shape (1,0,0) and time 0 leave them
// unchanged.
TEST_F(DataTest, BandAverageAndMaxStayInsideTheBands) {
    ConfigFile settings;
    Data& data = Data::Create(nullptr, settings, nullptr);
    SetCurrent(data, {1, 2, 3, 6});
    EXPECT_EQ(data.GetBandAverage(false, 0, 4), 3.0f);
    EXPECT_EQ(data.GetBandMax(false, 0, 4), 6.0f);
    EXPECT_EQ(data.GetBandAverage(true, 1, 3), 2.5f);
    EXPECT_EQ(data.GetBandMax(true, 0, 2), 2.0f);

    // Ranges reaching outside the 46 bands are cut to them; what is left
    // empty gives 0, never NaN or a read outside.
    struct Case {
        int from, to;
        float average, max;
    };
    // -5..2 is cut to [0,2), giving (1+2)/2 = 1.5. 2..100 is cut to [2,46), giving (3+6)/44. 3..3
    // and 4..2 are empty and give 0. The INT32 bounds cover all 46 bands without overflowing.
    const Case cases[] = {
        {-5, 2, 1.5f, 2.0f}, {2, 100, 9.0f / 44.0f, 6.0f}, {-10, 1000, 12.0f / 46.0f, 6.0f},
        {3, 3, 0, 0},        {4, 2, 0, 0},                 {46, 50, 0, 0},
        {-3, 0, 0, 0},       {INT32_MIN, INT32_MAX, 12.0f / 46.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        for (const bool peakHeld : {false, true}) {
            EXPECT_FLOAT_EQ(data.GetBandAverage(peakHeld, c.from, c.to), c.average);
            EXPECT_EQ(data.GetBandMax(peakHeld, c.from, c.to), c.max);
        }
    }

    // Negative bands never win the maximum.
    SetCurrent(data, {-1, -0.5f});
    // The maximum starts from 0, so bands of -1 and -0.5 give 0, while the average keeps the sign:
    // (-1 - 0.5)/2 = -0.75.
    EXPECT_EQ(data.GetBandMax(false, 0, 2), 0.0f);
    EXPECT_EQ(data.GetBandAverage(false, 0, 2), -0.75f);
}

// The update time counts milliseconds: 30 gives the 0.03 s in the drop of 0.5 x 0.03 = 0.015. With
// the decay zeroed and shape (1,0,0), a band of 0.25 passes through unchanged.
TEST_F(DataTest, ThePeakMemoryReadsItsParametersFromTheContext) {
    ConfigFile settings;
    Data& data = Data::Create(nullptr, settings, nullptr);
    std::vector<float> ones(46, 0.5f);
    // Default shape: a band of 0.5 becomes 1.
    data.GetDataMemory().Update(&ones, 0);
    EXPECT_NEAR(data.GetDataMemory().GetCurrent()[7], 1.0f, 1e-6f);

    // The decay that a style sets takes effect on the next update: a memory
    // of 1 falls by 0.5 x 0.03 s.
    std::vector<float> zeros(46, 0.0f);
    data.ApplyMemoryDecay(Vector3(0.5f, 0.05f, 0));
    EXPECT_EQ(data.GetMemoryDecay().x, 0.5f);
    // Read after the new decay is set but before the update, so the difference covers exactly that
    // one update.
    const float before = data.GetDataMemory().GetMemory()[7];
    data.GetDataMemory().Update(&zeros, 30);
    EXPECT_NEAR(before - data.GetDataMemory().GetMemory()[7], 0.015f, 1e-4f);

    data.SetMemoryDecay(Vector3(0, 0, 0));
    data.SetMemoryShape(Vector3(1, 0, 0));
    std::vector<float> quarter(46, 0.25f);
    data.GetDataMemory().Update(&quarter, 30);
    EXPECT_EQ(data.GetDataMemory().GetCurrent()[0], 0.25f);
}

// The flags pin the verdicts as they stand: case in the extension does not matter, .jpeg is
// refused, and a.png.png is refused while a.jpg.png is accepted.
TEST_F(DataTest, PictureFileNamesAreJudgedByTheirFirstExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"a.png", true},          {"logo.PNG", true},       {"x.JpG", true},     {"back.bmp", true},
        {"a.png.txt", false},     {"picture.jpeg", false},  {"a.jpg.png", true}, {"a.png.png", false},
        {"textures//a.bmp", true}, {"notes", false},         {"ä.png", true},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Data::IsPictureFile(name), expected);
    }
    // Each of these names throws the "too short" message with the name in it; ".png" is refused
    // even though it is just the extension.
    for (const char* name : {"", ".png", "äöü", "abcd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf([&] { Data::IsPictureFile(name); }),
                  std::string("Der Dateiname ") + name + " kann nicht verarbeitet werden, da er zu kurz ist.");
    }
}

// NoObject is id 2 and Screen is id 0. Each getter logs the id it was asked for before throwing,
// and Screen is styleable but is no visual node.
TEST_F(DataTest, OnlyTheScreenAndTheVisualAreStyleable) {
    ConfigFile settings;
    Data& data = Data::Create(nullptr, settings, nullptr);
    EXPECT_EQ(ErrorOf([&] { data.GetStyleable(VT_ObjectID::NoObject); }), "VT_ObjectID 2 is no IStyleable");
    EXPECT_TRUE(log.PrintedEndsWith("Info| GetStyleable id=2"));
    EXPECT_EQ(ErrorOf([&] { data.GetStyleable(static_cast<VT_ObjectID>(-1)); }), "VT_ObjectID -1 is no IStyleable");
    EXPECT_EQ(ErrorOf([&] { data.GetVisualNode(VT_ObjectID::Screen); }), "VT_ObjectID 0 is no StyleableVisual");
    EXPECT_TRUE(log.PrintedEndsWith("Info| GetVisualNode id=0"));
    EXPECT_EQ(ErrorOf([&] { data.GetStyleable(VT_ObjectID::Visual); }), "<no error>");
}

// Loading fails the same way with no renderer and with a windowless one: null comes back and the
// warning names the path as it was given.
TEST_F(DataTest, APictureThatCannotBeLoadedGivesNullAndAWarning) {
    ConfigFile settings;
    Data& data = Data::Create(nullptr, settings, nullptr);
    EXPECT_EQ(data.LoadPicture("labels//missing.png"), nullptr);
    EXPECT_TRUE(log.PrintedEndsWith("Warning| Error loading labels//missing.png"));

    WindowlessEngine renderer(512);
    // A second Create replaces the context made above; the last test checks this.
    Data& withRenderer = Data::Create(nullptr, settings, &renderer);
    EXPECT_EQ(withRenderer.LoadPicture("missing.png"), nullptr);
    EXPECT_TRUE(log.PrintedEndsWith("Warning| Error loading missing.png"));
}

// The replacing context starts again from defaults, so the label set on the old one is gone. After
// Reset, Get throws instead of returning anything.
TEST_F(DataTest, ResetLeavesNoContextAndCreateReplacesTheOldOne) {
    ConfigFile settings;
    Data::Create(nullptr, settings, nullptr).SetMusicLabel("old");
    Data& second = Data::Create(nullptr, settings, nullptr);
    EXPECT_EQ(Data::Current(), &second);
    EXPECT_EQ(second.GetMusicLabel(), "music: ");
    Data::Reset();
    EXPECT_EQ(Data::Current(), nullptr);
    EXPECT_EQ(ErrorOf([] { Data::Get(); }), "Data is not created");
}

// Seeding again with the same value repeats the first number. Through its band interface the
// context averages bands 4 and 8 to 6.
TEST_F(DataTest, TheModifiersSampleTheContextsBandsAndGenerator) {
    ConfigFile settings;
    Data& data = Data::Create(nullptr, settings, nullptr);
    data.SeedRandom(7);
    const uint32_t first = data.GetRandom();
    data.SeedRandom(7);
    EXPECT_EQ(data.GetRandom(), first);
    // The context is the modifiers' band source.
    Vistrel::IBandSource& bands = data;
    SetCurrent(data, {4, 8});
    EXPECT_EQ(bands.GetBandAverage(false, 0, 2), 6.0f);
}
