// The live picture: the dot-plane visual and the screen compositor rendered
// frame by frame on the real renderer (run under a display, e.g. Xvfb with
// Mesa), at visualTextureSize 1024 in a 900 x 600 window, built and wired as
// the application scene builds them. Reports frames per second and
// milliseconds per frame; BM_LivePicturePasses splits a frame by frame-buffer
// pass (each pass waits for the GPU, so its sum is above the plain frame).
// cpu_ms_per_frame is the CPU time of all the process's threads (Mesa's
// rasteriser threads included) per frame: the work a frame costs, which
// other load on the machine disturbs far less than the wall-clock figures.
// main_thread_cpu_ms_per_frame is the frame loop's thread alone: the scene
// logic and the driver's work on that thread; the frame cannot take less.

#include <GL/glew.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "BenchSupport.h"

#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Physics/World.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/System/Screen.h"
#include "visualiser/Visuals/FBdPlane.h"

// Every C++ allocation of the process is counted, so that a frame that
// allocates shows in allocs_per_frame (the driver's own malloc calls are not
// C++ allocations and are not counted).
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacement pair hands out and takes back malloc's blocks.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using BenchSupport::HasDisplay;
using BenchSupport::ProcessCpuSeconds;

namespace fs = std::filesystem;
using Common::Point2D;
using Common::Point3D;
using Common::Vector3;

// The engine, the context, the visual and the screen in a folder of their
// own, made once per benchmark.
struct LivePicture {
    LivePicture() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Common::MyLog::SetOutput([](const std::string&) {});
        // Other sizes to compare with: VISTREL_BENCH_WINDOW=1280x720 and
        // VISTREL_BENCH_TEXTURE_SIZE=512.
        const char* texture = std::getenv("VISTREL_BENCH_TEXTURE_SIZE");
        std::ofstream("settings.txt") << "[Vistrel]\r\nvisualTextureSize = " << (texture ? texture : "1024")
                                      << "\r\n\r\n";
        settings = std::make_unique<Common::ConfigFile>("settings.txt");
        Common::Point2D window(900, 600);
        if (const char* size = std::getenv("VISTREL_BENCH_WINDOW")) {
            int w = 0;
            int h = 0;
            if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                window = Common::Point2D(static_cast<float>(w), static_cast<float>(h));
            }
        }
        engine = BenchSupport::OpenEngine(false, window);
        Vistrel::Data::Create(nullptr, *settings, engine->Video());
        Vistrel::ApplicationShaders::CreateAll(*engine->Video()->GetShaders());
        scene = engine->CreateScene("Vistrel");
        // What the application scene builds, in its order.
        scene->Camera()->SetPosition(Point3D(0.0f, 0.0f, 100.0f));
        scene->Camera()->SetTarget(Point3D(0.0f, 0.0f, 0.0f));
        plane = std::make_shared<Vistrel::FBdPlane>(*scene, Point3D(0.0f, -20.0f, 0.0f));
        screen = std::make_shared<Vistrel::Screen>(*scene, plane, nullptr);
        scene->Root()->AddChild(screen, true);
        // The video frame buffer renders only while recording.
        auto video = scene->CreateFBO("fboVideoNode", Vistrel::Data::Get().GetVideoResolution(), 1);
        video->SetActive(false);
        video->Root(0)->AddChild(screen, true);
        // As the style manager does at start: every item set to its value.
        for (const Vistrel::IStyleable* styleable : {static_cast<Vistrel::IStyleable*>(plane.get()),
                                                     static_cast<Vistrel::IStyleable*>(screen.get())}) {
            for (const auto& group : styleable->GetStyleConnector()->GetGroups()) {
                for (const auto& point : group->GetConnectDatas()) Reapply(*point);
            }
        }
        // A lively style: the smear on, turning, and the visual drawn into it.
        auto standard = screen->GetStyleConnector()->GetDefaultGroup();
        standard->GetConnectData("WischVis")->AsSingle<Vector3>().SetValue(Vector3(1.0f, 0.9f, 0.0f));
        standard->GetConnectData("VisualVis")->AsSingle<Vector3>().SetValue(Vector3(1.0f, 1.0f, 0.0f));
        standard->GetConnectData("WischRotate")->AsSingle<Vector3>().SetValue(Vector3(0.0f, 0.0f, 1.0f));
        // Homes and destinations as the visual draws them at start (whole
        // numbers 0 to 256), but from a fixed seed: every run draws the same
        // dots, and runs compare.
        std::mt19937 random(46);
        std::uniform_int_distribution<int> unit(0, 256);
        auto dots = plane->GetStyleConnector()->GetConnectGroup("Dots");
        for (const char* id : {"Position", "PositionDest"}) {
            auto values = std::make_shared<std::vector<Vector3>>();
            for (int i = 0; i < 46; ++i) {
                const float a = static_cast<float>(unit(random));
                const float b = static_cast<float>(unit(random));
                values->push_back(Vector3(a, b, 0.0f));
            }
            dots->GetConnectData(id)->AsArray<Vector3>().SetValues(values);
        }
    }
    ~LivePicture() {
        screen.reset();
        plane.reset();
        scene->Dispose();
        scene.reset();
        engine->Close();
        engine.reset();
        Vistrel::Data::Reset();
    }

    static void Reapply(Vistrel::StyleConnectDataBase& point) {
        using Vistrel::Style_DataType;
        if (point.GetKind() == Vistrel::StyleConnectKind::Array) {
            if (point.GetDataType() == Style_DataType::type_vector3) {
                auto& array = point.AsArray<Vector3>();
                array.SetValues(array.GetValues());
            }
            return;
        }
        switch (point.GetDataType()) {
            case Style_DataType::type_float: {
                auto& single = point.AsSingle<float>();
                single.SetValue(single.GetValue());
                break;
            }
            case Style_DataType::type_vector3: {
                auto& single = point.AsSingle<Vector3>();
                single.SetValue(single.GetValue());
                break;
            }
            case Style_DataType::type_char: {
                auto& single = point.AsSingle<std::string>();
                single.SetValue(single.GetValue());
                break;
            }
        }
    }

    // A few frames first, so that the driver has compiled its shaders for
    // every state the frame uses before anything is timed.
    void WarmUp() {
        GameEngine2D::Engine& renderer = *engine->Video();
        for (int i = 0; i < 20; ++i) {
            NextBands();
            renderer.InitFrame();
            scene->Update(time += 17);
            renderer.SwapBuffers();
        }
        glFinish();
    }

    // Bands that move every frame.
    void NextBands() {
        ++frame;
        for (std::size_t i = 0; i < spectrum.size(); ++i) {
            spectrum[i] = 0.5f + 0.5f * std::sin(0.2f * static_cast<float>(frame) + 0.4f * static_cast<float>(i));
        }
        Vistrel::Data::Get().GetDataMemory().Update(&spectrum, 17);
    }

    BenchSupport::RunFolder folder{"vistrel-bench"};
    std::unique_ptr<Common::ConfigFile> settings;
    std::unique_ptr<GameEngine2D::GameEngine> engine;
    std::shared_ptr<GameEngine2D::Scene> scene;
    std::shared_ptr<Vistrel::FBdPlane> plane;
    std::shared_ptr<Vistrel::Screen> screen;
    uint32_t time = 1000;
    int frame = 0;
    std::vector<float> spectrum = std::vector<float>(46);
};

void BM_LivePicture(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    LivePicture live;
    live.WarmUp();
    GameEngine2D::Engine& renderer = *live.engine->Video();
    const double cpuStart = ProcessCpuSeconds();
    const double mainStart = BenchSupport::ThreadCpuSeconds();
    const long allocationsStart = g_allocations.load();
    for (auto _ : state) {
        live.NextBands();
        renderer.InitFrame();
        live.scene->Update(live.time += 17);
        renderer.SwapBuffers();
        glFinish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames;
    state.counters["main_thread_cpu_ms_per_frame"] = (BenchSupport::ThreadCpuSeconds() - mainStart) * 1000.0 / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - allocationsStart) / frames;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LivePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Thirty frames with callgrind's instrumentation switched on for them alone
// (run under valgrind --tool=callgrind --instr-atstart=no; outside valgrind
// the switches do nothing): instructions per frame, a count that other load
// on the machine does not change. LP_NUM_THREADS=0 keeps Mesa's rasteriser
// in the calling thread.
void BM_LivePictureInstructions(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    LivePicture live;
    live.WarmUp();
    GameEngine2D::Engine& renderer = *live.engine->Video();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        live.NextBands();
        renderer.InitFrame();
        live.scene->Update(live.time += 17);
        renderer.SwapBuffers();
        glFinish();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("live picture frames");
}
BENCHMARK(BM_LivePictureInstructions)->Iterations(30)->Unit(benchmark::kMillisecond);

// The scene's frame step by step, waiting for the GPU after each part.
void BM_LivePicturePasses(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    LivePicture live;
    live.WarmUp();
    GameEngine2D::GameEngine& engine = *live.engine;
    GameEngine2D::Engine& renderer = *engine.Video();
    GameEngine2D::Scene& scene = *live.scene;
    std::map<std::string, double> seconds;
    std::map<std::string, double> cpuSeconds;
    using Clock = std::chrono::steady_clock;
    const auto measure = [&seconds, &cpuSeconds](const std::string& name, const auto& part) {
        const auto start = Clock::now();
        const double cpuStart = ProcessCpuSeconds();
        part();
        glFinish();
        seconds[name] += std::chrono::duration<double>(Clock::now() - start).count();
        cpuSeconds[name] += ProcessCpuSeconds() - cpuStart;
    };
    for (auto _ : state) {
        live.NextBands();
        renderer.InitFrame();
        glFinish();
        measure("clock_physics", [&] {
            scene.AnimationManager()->Update(live.time += 17);
            for (const auto& world : scene.Worlds()) world->Update(scene.AnimationManager()->FrameTime(), false);
        });
        for (const auto& fbo : scene.FrameBuffers()) measure(fbo->Name(), [&] { fbo->Render(engine); });
        measure("window", [&] {
            scene.Camera()->SetView(renderer);
            scene.Root()->Update(engine);
        });
        measure("swap", [&] { renderer.SwapBuffers(); });
    }
    const double frames = static_cast<double>(state.iterations());
    for (const auto& [name, total] : seconds) state.counters["ms_" + name] = total * 1000.0 / frames;
    for (const auto& [name, total] : cpuSeconds) state.counters["cpu_ms_" + name] = total * 1000.0 / frames;
}
BENCHMARK(BM_LivePicturePasses)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
