// A control panel's frame of 20 widgets (labels, buttons, check boxes, text
// and number fields, value bars, each with a background and a hover
// highlight) on the real renderer under a display (e.g. Xvfb with Mesa).
// BM_WidgetDispatch times one frame's input alone: a mouse move that
// changes the hovered control, the frame's FrameUpdate dispatch. BM_WidgetFrame
// adds drawing the panel and waiting for the GPU. BM_WidgetFrameTyping also
// types into the focused text field every frame (a character, then
// Backspace), so the field's text is rendered anew from the character cache.
// BM_HiddenPanelFrame is the same frame with the panel hidden: what clearing,
// swapping and waiting cost without any widget.
// cpu_ms_per_frame is the CPU time of all the process's threads per frame.

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Control.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/TextEdit.h"

namespace {

using BenchSupport::HasDisplay;
using BenchSupport::ProcessCpuSeconds;

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;
using Common::Rect;

SDL_Event Motion(int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<uint16_t>(x);
    e.motion.y = static_cast<uint16_t>(y);
    return e;
}

SDL_Event KeyDown(uint32_t sym, uint16_t unicode) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_KEYDOWN;
    std::memcpy(&e.key.keysym.sym, &sym, sizeof(sym));
    e.key.keysym.unicode = unicode;
    return e;
}

// Backgrounds and highlights as plain quads of the control's size.
std::shared_ptr<Node> Decoration(WidgetType, WidgetNodeType part, Control& control) {
    const Rect area(Point3D(0, 0, 0), control.Size());
    if (part == WidgetNodeType::Background) return std::make_shared<ColorNode>("bg", area, Color(40, 40, 60, 200));
    if (part == WidgetNodeType::Highlight) return std::make_shared<ColorNode>("hl", area, Color(90, 90, 140, 120));
    return nullptr;
}

struct Panel {
    Panel() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Common::MyLog::SetOutput([](const std::string&) {});
        engine = std::make_unique<GameEngine>(VideoSettings(Point2D(900, 600), 32, false, false, 2048),
                                              "Vistrel widgets", false);
        scene = engine->CreateScene("panel");
        scene->Camera()->Set2D(true);
        font = std::make_shared<Font>("vera12", "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", 12,
                                      Color(255, 255, 255, 255));
        frame = std::make_shared<Frame>("panel", Rect(Point3D(20, 20, 0), Point3D(420, 300, 0)), scene.get(), font,
                                        Decoration);
        scene->Root()->AddChild(frame, true);
        Group& g = *frame->GetMainGroup();
        for (int i = 0; i < 5; ++i) {
            g.AddLabel("Label " + std::to_string(i), Point3D(10, 10.0f + 24 * i, 0), "label" + std::to_string(i), true);
        }
        for (int i = 0; i < 4; ++i) g.AddButton("Button " + std::to_string(i), Point3D(110, 10.0f + 24 * i, 0), [] {});
        for (int i = 0; i < 4; ++i) {
            g.AddCheckbox("check" + std::to_string(i), "Check " + std::to_string(i), Point3D(210, 10.0f + 24 * i, 0),
                          nullptr, "", "", i % 2 == 0);
        }
        for (int i = 0; i < 3; ++i) {
            g.AddTextEdit("text" + std::to_string(i), Rect(Point3D(10, 140.0f + 24 * i, 0), Point3D(180, 18, 0)),
                          "Text field " + std::to_string(i));
        }
        g.AddNumberEdit("number", Rect(Point3D(10, 212, 0), Point3D(180, 18, 0)), "12.5");
        for (int i = 0; i < 3; ++i) {
            g.AddValueBar("bar" + std::to_string(i), Rect(Point3D(210, 140.0f + 24 * i, 0), Point3D(180, 12, 0)), 1.0f,
                          nullptr);
        }
        field = std::dynamic_pointer_cast<TextEdit>(g.GetControl("text0"));
        field->SetFocused(true);
        // Registered with the scene and the frame before anything is timed.
        for (int i = 0; i < 20; ++i) DrawFrame();
        glFinish();
    }
    ~Panel() {
        field.reset();
        frame.reset();
        scene->Dispose();
        scene.reset();
        engine->Close();
    }

    // Input as one frame brings it: the mouse moves from one control to the next.
    void Input() {
        EventManager& events = *engine->EventManager();
        ++step;
        events.HandleEvent(step % 2 == 0 ? Motion(20 + 40, 20 + 15) : Motion(20 + 140, 20 + 15));
        events.DispatchFrame();
    }
    void Type() {
        EventManager& events = *engine->EventManager();
        events.HandleEvent(step % 2 == 0 ? KeyDown(SDLK_x, 'x') : KeyDown(SDLK_BACKSPACE, 8));
    }
    void DrawFrame() {
        engine->Video()->InitFrame();
        scene->Update(time += 16);
        engine->Video()->SwapBuffers();
    }

    std::unique_ptr<GameEngine> engine;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Font> font;
    std::shared_ptr<Frame> frame;
    std::shared_ptr<TextEdit> field;
    uint32_t time = 1000;
    int step = 0;
};

void Report(benchmark::State& state, double cpuStart) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames;
    state.counters["ms_per_frame"] = benchmark::Counter(frames / 1000.0, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

void BM_WidgetDispatch(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    Panel panel;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) panel.Input();
    Report(state, cpuStart);
}
BENCHMARK(BM_WidgetDispatch)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

void BM_WidgetFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    Panel panel;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        panel.Input();
        panel.DrawFrame();
        glFinish();
    }
    Report(state, cpuStart);
}
BENCHMARK(BM_WidgetFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_WidgetFrameTyping(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    Panel panel;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        panel.Input();
        panel.Type();
        panel.DrawFrame();
        glFinish();
    }
    Report(state, cpuStart);
}
BENCHMARK(BM_WidgetFrameTyping)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_HiddenPanelFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    Panel panel;
    panel.frame->SetVisible(false);
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        panel.Input();
        panel.DrawFrame();
        glFinish();
    }
    Report(state, cpuStart);
}
BENCHMARK(BM_HiddenPanelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
