// The whole application scene with its control panel, built by the
// application scene as the program builds it, at visualTextureSize 1024 in a
// 900 x 600 window on the real renderer (run under a display, e.g. Xvfb with
// Mesa). A frame is the engine loop's work: events, audio, every scene's
// update and drawing, the swap. BM_PanelHidden has the mouse far right and the
// information panel off; BM_PanelShown has the mouse over the main panel and
// the information panel with both band views on. The difference is what the
// panel costs the live picture. Counters as in LivePicture_bench:
// cpu_ms_per_frame is the CPU time of all the process's threads (Mesa's
// rasteriser threads included) per frame; the CPU column is the main
// thread's, where the panel's draw calls are made. Run each variant in its
// own process, alternating, with Mesa's threads as the user has them
// (LP_NUM_THREADS unset): --benchmark_filter=BM_PanelHidden, then
// --benchmark_filter=BM_PanelShown.
//
// The clock steps 17 ms per frame, so the panel's once-a-second refresh runs
// every 59 frames whatever the machine's speed. No capture device is opened
// (OpenAL's null back end); a moving tone is fed to the analysis instead, as
// the capture would deliver it.

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/VideoInfo.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/GUI.h"
#include "visualiser/Szene.h"
#include "visualiser/ViewData.h"

namespace {

using BenchSupport::HasDisplay;
using BenchSupport::ProcessCpuSeconds;

namespace fs = std::filesystem;
using Common::Point2D;

// The engine and the application scene in a folder of their own, made once
// per benchmark.
struct Program {
    Program() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        Common::MyLog::SetOutput([](const std::string&) {});
        std::ofstream("settings.txt") << "[Vistrel]\r\nvisualTextureSize = 1024\r\n\r\n";
        settings = std::make_unique<Common::ConfigFile>("settings.txt");
        engine = BenchSupport::OpenEngine(true);
        szene = Vistrel::Szene::Create(engine.get(), *settings);
        gui = szene->GetGui();
    }
    ~Program() {
        gui.reset();
        szene.reset();
        engine->Close();
        engine.reset();
        Vistrel::Data::Reset();
    }

    // The engine loop's body without its 3 ms pause.
    void Frame(uint32_t step) {
        FeedTone(step);
        SDL_Event event;
        while (SDL_PollEvent(&event)) engine->EventManager()->HandleEvent(event);
        engine->EventManager()->DispatchFrame();
        if (engine->Audio() != nullptr) engine->Audio()->Update();
        GameEngine2D::Engine& renderer = *engine->Video();
        renderer.InitFrame();
        time += step;
        const auto scenes = engine->Scenes();
        for (const auto& scene : scenes) scene->Update(time);
        renderer.SwapBuffers();
    }

    // What the capture would have heard since the last frame: a tone whose
    // pitch wanders, in unsigned 8-bit samples at the capture rate.
    void FeedTone(uint32_t milliseconds) {
        Vistrel::DataProcessor* processor = szene->GetDataProcessor();
        if (processor == nullptr) return;
        const std::size_t count =
            std::min<std::size_t>(Vistrel::DataProcessor::MaxSamples,
                                  static_cast<std::size_t>(Vistrel::Szene::CaptureFrequency) * milliseconds / 1000);
        std::vector<uint8_t> block(count);
        ++frame;
        const double frequency = 300.0 + 200.0 * std::sin(0.05 * static_cast<double>(frame));
        for (std::size_t i = 0; i < count; ++i) {
            phase += 2.0 * M_PI * frequency / Vistrel::Szene::CaptureFrequency;
            block[i] = static_cast<uint8_t>(128.0 + 90.0 * std::sin(phase));
        }
        processor->Process(block);
    }

    void MouseAt(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<uint16_t>(x);
        event.motion.y = static_cast<uint16_t>(y);
        SDL_PushEvent(&event);
    }

    // Past the scene's start pause and the start message's five seconds in
    // large steps, then a few frames at the measured pace, so that the
    // driver has compiled its shaders for every state the frame uses.
    void WarmUp(bool panel) {
        if (panel) {
            auto info = std::dynamic_pointer_cast<GameEngine2D::Checkbox>(
                gui->GetMainFrame()->GetMainGroup()->GetControl("opInfo"));
            if (info) info->SetCheckedValidated(true);
        }
        MouseAt(panel ? 60 : 880, 300);
        for (int i = 0; i < 60; ++i) Frame(100);
        for (int i = 0; i < 30; ++i) Frame(17);
        glFinish();
    }

    // Empty when the panels are as the variant wants them.
    std::string CheckState(bool panel) const {
        const bool main = gui->GetMainFrame()->IsVisible();
        const bool info = gui->GetInfoSpace()->IsVisible();
        const bool views = gui->GetViewDataRaw()->IsVisible() && gui->GetViewDataLimited()->IsVisible();
        if (!szene->IsStarted()) return "the scene has not started";
        if (main != panel || info != panel || views != panel) {
            return std::string("panels: main ") + (main ? "on" : "off") + ", info " + (info ? "on" : "off") +
                   ", views " + (views ? "on" : "off");
        }
        if (gui->GetMessageLine()->IsVisible()) return "the start message still shows";
        return "";
    }

    BenchSupport::RunFolder folder{"vistrel-panel-bench"};
    std::unique_ptr<Common::ConfigFile> settings;
    std::unique_ptr<GameEngine2D::GameEngine> engine;
    std::shared_ptr<Vistrel::Szene> szene;
    std::shared_ptr<Vistrel::GUI> gui;
    uint32_t time = 1000;
    int frame = 0;
    double phase = 0.0;
};

void RunFrames(benchmark::State& state, bool panel) {
    if (!HasDisplay(state)) return;
    Program program;
    program.WarmUp(panel);
    if (const std::string wrong = program.CheckState(panel); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    const GameEngine2D::VideoInfo& drawn = program.engine->Video()->GetVideoInfo();
    double surfaces = 0.0;
    double shapes = 0.0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        program.Frame(17);
        glFinish();
        surfaces += drawn.GetSurfaceCount();
        shapes += drawn.GetShapeCount();
    }
    if (const std::string wrong = program.CheckState(panel); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames;
    // Textured quads (a text draws one per character) and coloured shapes.
    state.counters["surfaces_per_frame"] = surfaces / frames;
    state.counters["shapes_per_frame"] = shapes / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["ms_per_frame"] =
        benchmark::Counter(frames / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PanelHidden(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_PanelHidden)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_PanelShown(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_PanelShown)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
