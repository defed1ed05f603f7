/*
 * Tests Program::Run, which reads settings.txt from the working directory, passes the in-memory
 * settings and the parsed StartupSettings to a callback, and returns 0 when the callback ends
 * normally. When the callback throws, Run returns 1 and writes the newest log lines, newest first,
 * to _error.txt. Each test runs in its own temporary folder, made the working directory, while a
 * capture records what is printed. CheckDriverLimits is also called directly with a given largest
 * side, and the built program is run as a child process.
 */
#include "visualiser/Program.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/MyLog.h"
#include "support/TestSupport.h"

using Common::MyLog;
using Vistrel::Program;
using Vistrel::StartupSettings;

namespace {

// Members are built in declaration order: the folder first, then the switch into it, then the log
// capture. They are destroyed in reverse, so the old working directory is restored before the
// folder goes.
struct ProgramTest : ::testing::Test {
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;

    // Returns the file's bytes unchanged, so CR LF line ends stay visible to the checks.
    std::string ReadFile(const std::string& name) {
        auto bytes = TestSupport::ReadBytes(dir.File(name));
        return std::string(bytes.begin(), bytes.end());
    }
};

}  // namespace

TEST_F(ProgramTest, MissingSettingsGiveDefaultsAndTheWarning) {
    StartupSettings seen;
    // The later check of 512 can only pass if the callback really copied the startup settings over
    // this value.
    seen.maxTextureSize = -1;
    const int code = Program::Run([&](Common::ConfigFile& settings, const StartupSettings& startup) {
        seen = startup;
        // The defaults join the in-memory settings for the scene to read.
        auto group = settings.GetGroup("Vistrel");
        ASSERT_TRUE(group);
        // Each coordinate is stored as text with seven decimals, and the two are joined by a
        // semicolon.
        EXPECT_EQ(group->GetData("resolution")->Value(), "900.0000000;600.0000000");
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(seen.showLog);
    EXPECT_EQ(seen.resolution.x, 900.0f);
    EXPECT_EQ(seen.resolution.y, 600.0f);
    EXPECT_FALSE(seen.fullscreen);
    EXPECT_FALSE(seen.multisampling);
    EXPECT_EQ(seen.maxTextureSize, 512);
    EXPECT_TRUE(log.PrintedEndsWith("Warning| Datei settings.txt ist nicht vorhanden"));
    // Only warnings reach the console while showLog is off.
    for (const auto& line : log.Printed()) EXPECT_EQ(line.rfind("Warn  Warning - ", 0), 0u) << line;
    EXPECT_FALSE(std::filesystem::exists(dir.File("_error.txt")));
}

TEST_F(ProgramTest, SettingsAreReadAndShowLogTakesEffectAtOnce) {
    // maxTextureSize is written in hex here and expected as 1024, so this key's reader accepts the
    // 0x form.
    TestSupport::WriteBytes(dir.File("settings.txt"),
                            "[Vistrel]\r\nshowLog = 1\r\nresolution = 640;480\r\nfullscreen = 1\r\n"
                            "multisampling = 1\r\nmaxTextureSize = 0x400\r\n");
    StartupSettings seen;
    const int code = Program::Run([&](Common::ConfigFile&, const StartupSettings& startup) {
        seen = startup;
        MyLog::Info("after start");
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seen.showLog);
    EXPECT_EQ(seen.resolution.x, 640.0f);
    EXPECT_EQ(seen.resolution.y, 480.0f);
    EXPECT_TRUE(seen.fullscreen);
    EXPECT_TRUE(seen.multisampling);
    EXPECT_EQ(seen.maxTextureSize, 1024);
    EXPECT_TRUE(log.PrintedEndsWith("Info| after start"));
    // Lines of reading the file came before showLog was known: kept, not printed.
    EXPECT_FALSE(log.PrintedEndsWith("Info| Loading Config File settings.txt"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| Loading Config File settings.txt"));
}

TEST_F(ProgramTest, FatalErrorWritesTheRingNewestFirstAndExitsWithOne) {
    const int code = Program::Run([](Common::ConfigFile&, const StartupSettings&) {
        // These 25 lines plus the error line are more than the 20 the file holds. Only the error
        // and steps 24 down to 6 remain, which is 1 + 19 lines.
        for (int i = 0; i < 25; ++i) MyLog::Info("step " + std::to_string(i));
        throw Common::Error("Fehler in Scene.Update Szene");
    });
    EXPECT_EQ(code, 1);
    const std::string text = ReadFile("_error.txt");
    const auto lines = Common::File::SplitLines(text);
    // The final CR LF makes SplitLines return an empty 21st entry.
    ASSERT_EQ(lines.size(), 21u);  // 20 lines, each ending in CR LF, and nothing after the last
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[0], "0:0:0.0 Warning| Fehler in Scene.Update Szene");
    EXPECT_EQ(lines[1], "0:0:0.0 Info| step 24");
    EXPECT_EQ(lines[19], "0:0:0.0 Info| step 6");
    EXPECT_NE(text.find("step 24\r\n"), std::string::npos);
}

TEST_F(ProgramTest, FewLinesGiveAShortErrorFileAndAnyExceptionIsCaught) {
    // A thrown int, not a Common::Error, still ends with code 1 and is logged as an unknown error.
    const int code = Program::Run([](Common::ConfigFile&, const StartupSettings&) { throw 42; });
    EXPECT_EQ(code, 1);
    const auto lines = Common::File::SplitLines(ReadFile("_error.txt"));
    // The lines of reading the settings, the warning, then the error itself.
    ASSERT_GE(lines.size(), 3u);
    // Fewer lines were logged than the ring holds, so the file is shorter than 20 lines.
    ASSERT_LT(lines.size(), 20u);
    EXPECT_NE(lines[0].find("Warning| Unknown error"), std::string::npos);
}

TEST_F(ProgramTest, AnUnwritableErrorFileIsReportedNotThrown) {
    // A non-empty directory in place of _error.txt means the file cannot be written. Run must
    // still return 1, and the directory and its child must survive.
    std::filesystem::create_directory(dir.File("_error.txt"));
    std::filesystem::create_directory(dir.File("_error.txt/keep"));
    const int code = Program::Run([](Common::ConfigFile&, const StartupSettings&) {
        throw Common::Error("boom");
    });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("_error.txt/keep")));
}

TEST_F(ProgramTest, TheProgramInAnEmptyFolderWarnsAndEndsThroughTheErrorFile) {
    // Without a display or without Vera.ttf start-up cannot succeed; either
    // way the settings warning comes first and the handler ends the program.
    const std::string command = std::string("ALSOFT_DRIVERS=null '") + VISTREL_BINARY + "' > out.txt 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WIFEXITED is false if the child was ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = ReadFile("out.txt");
    EXPECT_NE(out.find("Warn  Warning - "), std::string::npos) << out;
    EXPECT_NE(out.find("Warning| Datei settings.txt ist nicht vorhanden"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.File("_error.txt")));
}

// A size the window or the frames can't have ends start-up with one message
// that names the setting, its group and the value, before the window opens.
TEST_F(ProgramTest, SizesThatAreNotTwoPositiveWholeNumbersEndStartUpNamingTheSetting) {
    struct Case {
        std::string group;
        std::string key;
        std::string value;
        std::string limit;
    };
    std::vector<Case> cases;
    // Each value fails for its own reason: not a number, one part, negative, zero, fraction, NaN
    // or infinity, exponent, hex, three parts, empty, or overflow. Unlike maxTextureSize, hex is
    // refused here.
    for (const std::string value : {"abc", "1920", "-5;-5", "0;0", "900;0", "0;600", "900.5;600", "900;600.0000001",
                                     "nan;nan", "inf;600", "1e3;600", "0x400;300", "900;600;1", "",
                                     "99999999999999999999;1"}) {
        cases.push_back({"Vistrel", "resolution", value, "16383;32767"});
        cases.push_back({"Record", "VideoResolution", value, "32767;32767"});
    }
    // SDL 1.2 keeps a row's bytes in 16 bits: 16383 pixels of 32 bits.
    cases.push_back({"Vistrel", "resolution", "16384;600", "16383;32767"});
    cases.push_back({"Vistrel", "resolution", "900;32768", "16383;32767"});
    cases.push_back({"Record", "VideoResolution", "32768;200", "32767;32767"});
    for (const Case& c : cases) {
        TestSupport::WriteBytes(dir.File("settings.txt"), "[" + c.group + "]\r\n" + c.key + " = " + c.value + "\r\n");
        // The error file is removed so that each case reads only its own.
        std::filesystem::remove(dir.File("_error.txt"));
        bool started = false;
        const int code = Program::Run([&](Common::ConfigFile&, const StartupSettings&) { started = true; });
        EXPECT_EQ(code, 1) << c.value;
        // The check runs before the callback, so a bad size never reaches the scene.
        EXPECT_FALSE(started) << c.value;
        const auto lines = Common::File::SplitLines(ReadFile("_error.txt"));
        ASSERT_FALSE(lines.empty()) << c.value;
        EXPECT_EQ(lines[0], "0:0:0.0 Warning| settings.txt: " + c.key + " = " + c.value + " in group [" + c.group +
                                "] must be two positive whole numbers width;height, at most " + c.limit);
    }
}

TEST_F(ProgramTest, WholeSizesWithinTheLimitsStart) {
    for (const std::string value :
         {"900.0000000;600.0000000", "1920;1080", " 640 ;\t480 ", "16383;32767", "1;1", "0800.;0600.000"}) {
        TestSupport::WriteBytes(dir.File("settings.txt"), "[Vistrel]\r\nresolution = " + value +
                                                              "\r\n[Record]\r\nVideoResolution = " + value + "\r\n");
        StartupSettings seen;
        const int code = Program::Run([&](Common::ConfigFile&, const StartupSettings& startup) { seen = startup; });
        // On failure, the error file's text is appended to explain why the run ended.
        EXPECT_EQ(code, 0) << value << ReadFile("_error.txt");
        EXPECT_GE(seen.resolution.x, 1.0f) << value;
        // The accepted width must come out as a whole number of pixels.
        EXPECT_EQ(seen.resolution.x, std::floor(seen.resolution.x)) << value;
    }
}

// Once the window is open the driver's limit is known; frames larger than
// it would end with "Frame buffer ... is not complete".
TEST_F(ProgramTest, SizesBeyondTheDriversLargestFrameAreRefusedNamingTheSetting) {
    struct Case {
        std::string resolution;
        std::string video;
        std::string error;
    };
    // A side equal to 8192 passes and leaves the error empty. The message quotes the value exactly
    // as written, so 9000.0 keeps its decimal.
    const Case cases[] = {
        {"8192;600", "320;200", ""},
        {"8192;8192", "8192;1", ""},
        {"8193;600", "320;200",
         "settings.txt: resolution = 8193;600 in group [Vistrel] is larger than this graphics driver can draw: at "
         "most 8192 pixels a side"},
        {"900;600", "200;9000.0",
         "settings.txt: VideoResolution = 200;9000.0 in group [Record] is larger than this graphics driver can draw: "
         "at most 8192 pixels a side"},
    };
    for (const Case& c : cases) {
        Common::ConfigFile settings;
        settings.GetOrCreateGroup("Vistrel")->AddData("resolution", c.resolution);
        settings.GetOrCreateGroup("Record")->AddData("VideoResolution", c.video);
        std::string error;
        try {
            // The second argument is the driver's largest side in pixels. Both keys are checked
            // against it.
            Program::CheckDriverLimits(settings, 8192);
        } catch (const Common::Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
}
