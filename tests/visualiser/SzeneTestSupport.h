#pragma once

// Starts the real engine with the application scene in a folder of its own.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "GameEngine2D/Audio/PlayBuffer.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/GlTestSupport.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "support/TestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Szene.h"

namespace SzeneTest {

// The band of PlayTone's 2000 Hz (bins 62.2 to 66.9 of 31.25 Hz).
constexpr size_t ToneBand = 26;

constexpr const char* VeraFile = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

// The repository's data/ folder, which run.sh copies into the run folder.
inline std::filesystem::path DataDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(VeraFile, dir.File("Vera.ttf"));
        std::filesystem::copy(DataDir(), dir.Path(), std::filesystem::copy_options::recursive);
        Common::MyLog::ShowLog = true;
    }
    void TearDown() override {
        if (engine) engine->Close();
        szene.reset();
        engine.reset();
        Vistrel::Data::Reset();
    }

    // settingsText: the content of settings.txt, if any.
    void StartEngine(Common::Point2D window = Common::Point2D(1024, 768), int maxTextureSize = 512) {
        engine = std::make_unique<GameEngine2D::GameEngine>(
            GameEngine2D::VideoSettings(window, 32, false, false, maxTextureSize), "Vistrel", true);
        GlTest::PinGlDriver();
    }
    // Loops a 2000 Hz tone into the sound server, whose null sink the
    // capture hears.
    void PlayTone() {
        const std::string tone = dir.File("tone.wav");
        TestSupport::WriteBytes(tone, AudioTestFixtures::WavBytes(1, 16000, 8,
                                                                  AudioTestFixtures::Tone8(16000, 1.0, 2000.0, 100.0)));
        auto* audio = engine->Audio();
        player = audio->CreatePlayBuffer(audio->GetWaveSound(tone));
        player->SetLoop(true);
        player->Play();
    }
    void WriteSettings(const std::string& text) { TestSupport::WriteBytes(dir.File("settings.txt"), text); }
    void StartSzene() {
        settings = std::make_unique<Common::ConfigFile>("settings.txt");
        szene = Vistrel::Szene::Create(engine.get(), *settings);
    }

    // Runs the real frame loop until done() holds after a frame, or the
    // time is up. Returns whether done() held.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        // A stopped engine's loop does not start again: a second call would
        // return at once and test nothing.
        if (ran) ADD_FAILURE() << "RunUntil runs the frame loop once per engine";
        ran = true;
        const auto end = std::chrono::steady_clock::now() + limit;
        bool reached = false;
        engine->OnFrame().Add(this, "runUntil", [&] {
            if (done()) reached = true;
            if (reached || std::chrono::steady_clock::now() > end) engine->Stop();
        });
        engine->Run();
        engine->OnFrame().Remove(this, "runUntil");
        return reached;
    }
    // Runs the real frame loop and records from inside it, as the control
    // panel's button would: on the first frame after the scene's start on
    // which live() agrees (always, when empty), prepare() readies the session
    // and the recording starts. everyFrame() runs first in every frame.
    // Returns whether the recording ended by itself; started tells whether it
    // began at all (the loop stops at once when it did not).
    bool RecordWhenReady(const std::function<void()>& prepare, bool& started,
                         const std::function<bool()>& live = {}, const std::function<void()>& everyFrame = {}) {
        started = false;
        return RunUntil(
            [&] {
                if (everyFrame) everyFrame();
                if (!started && szene->IsStarted()) {
                    if (live && !live()) return false;
                    prepare();
                    szene->ToggleRecording();
                    started = szene->IsRecording();
                    if (!started) engine->Stop();
                    return false;
                }
                return started && !szene->IsRecording();
            },
            std::chrono::seconds(240));
    }

    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
    std::unique_ptr<GameEngine2D::GameEngine> engine;
    std::unique_ptr<Common::ConfigFile> settings;
    std::shared_ptr<Vistrel::Szene> szene;
    std::shared_ptr<GameEngine2D::PlayBuffer> player;
    bool ran = false;
};

// The log's text without its time and level prefix.
inline std::string Text(const std::string& line) {
    const auto at = line.find("| ");
    return at == std::string::npos ? line : line.substr(at + 2);
}

}  // namespace SzeneTest
