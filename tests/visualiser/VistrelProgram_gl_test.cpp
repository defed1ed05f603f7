// Settings the application refuses end the vistrel program at start-up
// through its error file. OpenAL runs on its null back end here.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Splits on "\r\n" only. A last piece without "\r\n" is kept, a trailing "\r\n" adds no empty
// line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

// Matching only the end lets each line's time prefix vary.
bool EndsWith(const std::string& line, const std::string& text) {
    return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
}

// One refused settings.txt and the lines it must leave at the top of _error.txt.
struct Refusal {
    std::string settings;
    // The newest lines of _error.txt, newest first.
    std::vector<std::string> newest;
};

}  // namespace

TEST(VistrelProgramGlTest, RefusedSettingsEndStartUpThroughTheErrorFile) {
    REQUIRE_DISPLAY();
    const std::vector<Refusal> cases = {
        {"[Vistrel]\r\nvisualTextureSize = 1000\r\n",
         {"Warning| Fehler beim initialisieren der Daten",
          "Warning| invalid value for settings.visualTextureSize: 1000"}},
        {"[Vistrel]\r\nmaxTextureSize = 512\r\n[Record]\r\nVideoResolution = 1024;768\r\n",
         {"Warning| [Record].VideoResolution must be smaller than MaxTextureSize", "Info| init Videorendering FBO"}},
    };
    // Set once, because every child started by std::system inherits it.
    TestSupport::SetProgramEnvironment();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        TestSupport::TempDir dir;
        fs::copy(fs::path(__FILE__).parent_path().parent_path().parent_path() / "data", dir.Path(),
                 fs::copy_options::recursive);
        fs::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", dir.Path() / "Vera.ttf");
        TestSupport::WriteBytes(dir.File("settings.txt"), c.settings);
        // The null back end is set for this command only, and the program's output goes to out.txt
        // in the run folder.
        const std::string command = "cd '" + dir.Path().string() + "' && ALSOFT_DRIVERS=null '" + VISTREL_BINARY +
                                    "' > out.txt 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // A refused setting must end the program with exit status 1.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const auto bytes = TestSupport::ReadBytes(dir.File("_error.txt"));
        const auto lines = Lines(std::string(bytes.begin(), bytes.end()));
        ASSERT_GE(lines.size(), c.newest.size());
        // Only the newest lines are checked, and only their endings.
        for (size_t i = 0; i < c.newest.size(); ++i) EXPECT_TRUE(EndsWith(lines[i], c.newest[i])) << lines[i];
        // The error file may hold at most 20 lines.
        EXPECT_LE(lines.size(), 20u);
    }
}
