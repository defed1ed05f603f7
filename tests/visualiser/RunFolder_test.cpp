// The run folder that run.sh prepares through tools/prepare_run_folder.sh.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Common/GameUtil/ConfigFile.h"
#include "support/TestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Program.h"

namespace {

namespace fs = std::filesystem;

// Relative to the build folder of the tests, where ctest runs them.
const fs::path Root = fs::absolute(fs::path(__FILE__)).parent_path().parent_path().parent_path();

std::string Text(const fs::path& path) {
    const auto bytes = TestSupport::ReadBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
}

void Prepare(const fs::path& run) {
    const std::string command =
        "'" + (Root / "tools" / "prepare_run_folder.sh").string() + "' '" + run.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

class RunFolder : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    fs::path run = dir.Path() / "Vistrel";
};

}  // namespace

// The settings.txt written for a new run folder is, byte for byte, what the
// program would save of its own defaults, with the frames folder filled in:
// a key or default that changes in the program and not in the script (or
// the other way round) fails here.
TEST_F(RunFolder, ANewFolderGetsEveryDefaultSettingAndAFramesFolder) {
    Prepare(run);
    Common::ConfigFile defaults;
    Vistrel::Program::ReadStartupSettings(defaults);
    Vistrel::Data::ReadSettings(defaults);
    const auto frames = defaults.GetGroup("Record")->GetData("SaveVideoFramesTo");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->Value(), "");
    frames->SetValue("frames/");
    defaults.Save((dir.Path() / "expected.txt").string());
    EXPECT_EQ(Text(run / "settings.txt"), Text(dir.Path() / "expected.txt"));

    EXPECT_TRUE(fs::is_directory(run / "frames"));
    EXPECT_TRUE(fs::is_empty(run / "frames"));
    EXPECT_TRUE(fs::exists(run / "Vera.ttf"));
    EXPECT_FALSE(fs::is_empty(run / "styles"));
    EXPECT_TRUE(fs::is_directory(run / "textures"));
    EXPECT_TRUE(fs::is_directory(run / "daten"));
}

TEST_F(RunFolder, WhatTheUserHasIsNeverTouched) {
    Prepare(run);
    const std::string settings = "[Vistrel]\r\nresolution = 1024;768\r\n";
    TestSupport::WriteBytes((run / "settings.txt").string(), settings);
    for (const auto& style : fs::directory_iterator(run / "styles")) fs::remove(style.path());
    // A data file the user changed keeps the change.
    fs::path changed;
    for (const auto& entry : fs::recursive_directory_iterator(run / "textures")) {
        if (entry.is_regular_file()) {
            changed = entry.path();
            break;
        }
    }
    ASSERT_FALSE(changed.empty());
    TestSupport::WriteBytes(changed.string(), "mine");
    fs::remove_all(run / "frames");

    Prepare(run);
    EXPECT_EQ(Text(run / "settings.txt"), settings);
    EXPECT_TRUE(fs::is_empty(run / "styles")) << "deleted starters stay deleted";
    EXPECT_EQ(Text(changed), "mine");
    EXPECT_TRUE(fs::is_directory(run / "frames"));

    // A settings.txt that is a link to nowhere is the user's as well.
    fs::remove(run / "settings.txt");
    fs::create_symlink(dir.Path() / "elsewhere" / "settings.txt", run / "settings.txt");
    Prepare(run);
    EXPECT_TRUE(fs::is_symlink(run / "settings.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere"));
}
