#pragma once

// A renderer that records what the nodes ask of it instead of drawing, and
// the engine object handing it to the nodes. The engine object itself opens
// its window (under Xvfb) and plays through SDL's dummy audio driver; it is
// made once per test program and closed at its end.

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Helper.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/FogSettings.h"
#include "../Video/GlTestSupport.h"
#include "support/TestSupport.h"

namespace SceneTest {

using namespace GameEngine2D;
using Common::Point2D;
using Common::Point3D;

inline std::string Num(float v) { return Common::Helper::FloatToString(v, 1); }
inline std::string Pt(const Point3D& p) { return Num(p.X()) + "," + Num(p.Y()) + "," + Num(p.Z()); }
inline std::string Opt(const std::optional<Point3D>& p) { return p ? Pt(*p) : "-"; }

class RecordingEngine : public Engine {
public:
    explicit RecordingEngine(Point2D resolution = Point2D(640, 480))
        : Engine(VideoSettings(resolution, 32, false, false, 4096), nullptr, NoWindow{}) {}

    void PushTransform(const std::optional<Point3D>& p, const std::optional<Point3D>& r,
                       const std::optional<Point3D>& s) override {
        calls.push_back("push " + Opt(p) + " r" + Opt(r) + " s" + Opt(s));
    }
    void PopTransform() override { calls.push_back("pop"); }
    void PushAlpha(int alpha) override { calls.push_back("alpha " + std::to_string(alpha)); }
    void PopAlpha() override { calls.push_back("popAlpha"); }
    void SetBlendFunction(const BlendFunction& b) override {
        calls.push_back("blend " + std::to_string(b.GetSourceF()) + "," + std::to_string(b.GetDestF()));
    }
    void Set2DView(const Point3D& eye, const Point3D& c, const Point3D& up, Point2D v) override {
        calls.push_back("view2D " + Pt(eye) + " " + Pt(c) + " " + Pt(up) + " " + Num(v.x) + "x" + Num(v.y));
    }
    void Set3DView(const Point3D& eye, const Point3D& c, const Point3D& up, Point2D v) override {
        calls.push_back("view3D " + Pt(eye) + " " + Pt(c) + " " + Pt(up) + " " + Num(v.x) + "x" + Num(v.y));
    }
    void EnableLighting(bool on) override { calls.push_back(std::string("lighting ") + (on ? "on" : "off")); }
    void SetFog(const FogSettings* fog) override { calls.push_back(fog ? "fog " + Num(fog->GetStart()) : "fog -"); }
    void ShowCursor(bool show) override { calls.push_back(std::string("cursor ") + (show ? "on" : "off")); }
    void BeginFbo(const std::shared_ptr<FboIDs>&, bool clear, Point2D size, Common::Color, int attachment) override {
        calls.push_back("beginFbo " + std::to_string(attachment) + (clear ? " clear " : " ") + Num(size.x) + "x" +
                        Num(size.y));
    }
    void EndFbo(const std::shared_ptr<FboIDs>&) override { calls.push_back("endFbo"); }
    void SetClearColor(Common::Color c) override {
        calls.push_back("clear " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    }

    std::vector<std::string> calls;
};

// The engine object with a renderer of the test's choice in place of its own.
class TestGameEngine : public GameEngine {
public:
    explicit TestGameEngine(std::unique_ptr<Engine> renderer)
        : GameEngine(VideoSettings(Point2D(64, 48), 32, false, false, 4096), "Vistrel scene test", false),
          renderer_(std::move(renderer)) {}

    Engine* Video() const override { return renderer_.get(); }
    void Close() override {
        // Its textures go while the window's context still lives.
        renderer_->Dispose();
        GameEngine::Close();
    }

private:
    std::unique_ptr<Engine> renderer_;
};

// The test program's one engine object, made on first use; null without a
// display.
inline TestGameEngine* SharedEngine(const std::function<std::unique_ptr<Engine>()>& makeRenderer) {
    static std::unique_ptr<TestGameEngine> engine;
    static bool closer = false;
    if (!engine && TestSupport::Missing("DISPLAY").empty()) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine = std::make_unique<TestGameEngine>(makeRenderer());
        GlTest::PinGlDriver();
    }
    if (engine && !closer) {
        closer = true;
        struct Closer : ::testing::Environment {
            void TearDown() override {
                if (engine) engine->Close();
                engine.reset();
            }
        };
        ::testing::AddGlobalTestEnvironment(new Closer);
    }
    return engine.get();
}

// The shared engine object with a recording renderer, whose calls start empty.
struct Rig {
    Rig() {
        engine = SharedEngine([] { return std::make_unique<RecordingEngine>(); });
        if (engine) {
            renderer = static_cast<RecordingEngine*>(engine->Video());
            renderer->calls.clear();
            engine->StopRecording();
        }
    }
    // The renderer's calls; an empty list without a display.
    std::vector<std::string>& Calls() {
        static std::vector<std::string> none;
        return renderer ? renderer->calls : none;
    }

    GameEngine* engine = nullptr;
    RecordingEngine* renderer = nullptr;
};

// A node that logs its drawing and disposal to the renderer's calls.
class Probe : public EmptyNode {
public:
    Probe(const std::string& name, Point3D position = Point3D(0, 0, 0), std::vector<std::string>* log = nullptr)
        : EmptyNode(name, position, std::nullopt), log_(log) {}

    void Draw(GameEngine& engine) override {
        static_cast<RecordingEngine*>(engine.Video())->calls.push_back("draw " + Name());
        if (onDraw) onDraw();
        if (failDraw) throw Common::Error("draw failed in " + Name());
    }
    void Dispose(GameEngine&) override {
        ++disposeCount;
        if (log_) log_->push_back("dispose " + Name());
        if (failDispose) throw Common::Error("dispose failed in " + Name());
    }

    std::function<void()> onDraw;
    bool failDraw = false;
    bool failDispose = false;
    int disposeCount = 0;

private:
    std::vector<std::string>* log_;
};

}  // namespace SceneTest
