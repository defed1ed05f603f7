#pragma once

// The real engine under Xvfb with a plain scene, the application context and
// the application's programs, in a folder holding the repository's data
// files: enough for the visual and the screen compositor to be built and
// rendered frame by frame.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/GlTestSupport.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "support/TestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/System/ApplicationShaders.h"

namespace VisualGl {

namespace fs = std::filesystem;

// tests/visualiser/Visuals/ -> the repository's data/.
inline fs::path DataDir() {
    return fs::path(__FILE__).lexically_normal().parent_path().parent_path().parent_path().parent_path() / "data";
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        Common::MyLog::ShowLog = true;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::copy(DataDir(), dir.Path(), fs::copy_options::recursive);
        fs::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", dir.File("Vera.ttf"));
        TestSupport::WriteBytes(dir.File("settings.txt"),
                                "[Vistrel]\r\nvisualTextureSize = " + std::to_string(textureSize) + "\r\n\r\n");
        settings = std::make_unique<Common::ConfigFile>("settings.txt");
        engine = OpenEngine();
        GlTest::PinGlDriver();
        Vistrel::Data::Create(nullptr, *settings, engine->Video());
        Vistrel::ApplicationShaders::CreateAll(*engine->Video()->GetShaders());
        scene = engine->CreateScene("Vistrel");
    }
    void TearDown() override {
        if (scene) scene->Dispose();
        scene.reset();
        if (engine) engine->Close();
        engine.reset();
        Vistrel::Data::Reset();
    }

    // Xvfb now and then refuses a connection made right after another one
    // closed (EAGAIN on its socket): try again a few times.
    std::unique_ptr<GameEngine2D::GameEngine> OpenEngine() {
        for (int attempt = 1;; ++attempt) {
            try {
                return std::make_unique<GameEngine2D::GameEngine>(
                    GameEngine2D::VideoSettings(window, 32, false, false, 2048), "Vistrel", false);
            } catch (const std::exception& e) {
                if (attempt >= 10 || std::string(e.what()).find("Couldn't open X11 display") == std::string::npos) {
                    throw;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    // One frame up to (not including) the swap, so the window can be read.
    void Frame(uint32_t ticks) {
        engine->Video()->InitFrame();
        scene->Update(ticks);
    }
    void Swap() { engine->Video()->SwapBuffers(); }
    // Frames of 17 ms from the scene clock's start.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            time += 17;
            Frame(time);
            Swap();
        }
    }

    // Peak-held and current bands of the context all set to value.
    static void SetBands(float value) {
        Vistrel::Data& data = Vistrel::Data::Get();
        data.SetMemoryShape(Common::Vector3(1.0f, 0.0f, 0.0f));
        std::vector<float> spectrum(46, value);
        data.GetDataMemory().Update(&spectrum, 0);
    }

    Common::Point2D window{320.0f, 240.0f};
    int textureSize = 256;
    uint32_t time = 1000;
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
    std::unique_ptr<Common::ConfigFile> settings;
    std::unique_ptr<GameEngine2D::GameEngine> engine;
    std::shared_ptr<GameEngine2D::Scene> scene;
};

}  // namespace VisualGl
