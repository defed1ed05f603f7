#pragma once

// The widget tests' rig: one real engine object per test program (window
// under Xvfb, fonts, the engine's event manager), a scene with a 2D camera
// and a frame at (100, 50) that is 400 x 200. Input arrives as the program
// gets it: SDL events pushed onto SDL's queue, polled and handed to the
// engine's event manager.

#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Rect.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "../Video/GlTestSupport.h"
#include "support/TestSupport.h"

namespace WidgetRig {

using namespace GameEngine2D;
using Common::Point2D;
using Common::Point3D;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
const char* const kVera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

// The program's one engine object, made on first use and closed after the
// last test; null without a display.
inline GameEngine* SharedEngine() {
    static std::unique_ptr<GameEngine> engine;
    if (!engine && TestSupport::Missing("DISPLAY").empty()) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine = std::make_unique<GameEngine>(VideoSettings(Point2D(kWidth, kHeight), 32, false, false, 4096),
                                              "Vistrel widget test", false);
        GlTest::PinGlDriver();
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

inline SDL_Event Blank(uint8_t type) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    return e;
}

class Rig : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        engine = SharedEngine();
        ASSERT_NE(engine, nullptr);
        Pump();  // whatever the window system sent meanwhile
        font = std::make_shared<Font>("vera14", kVera, 14, Common::Color(255, 255, 255, 255));
        scene = std::make_shared<Scene>("widgets", engine);
        scene->Camera()->Set2D(true);
        frame = std::make_shared<Frame>("panel", Common::Rect(Point3D(100, 50, 0), Point3D(400, 200, 0)),
                                        scene.get(), font, nullptr);
        scene->Root()->AddChild(frame, true);
    }
    void TearDown() override {
        if (scene) scene->Dispose();
    }

    Group& Main() { return *frame->GetMainGroup(); }

    // One 16 ms frame drawn into the back buffer: registers what is new and
    // moves the hit areas; the scene's clock advances.
    void Draw() {
        ticks += 16;
        engine->Video()->InitFrame();
        scene->Update(ticks);
    }

    // Hands every queued SDL event to the engine's event manager.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type != SDL_QUIT) engine->EventManager()->HandleEvent(e);
        }
    }

    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }

    // A key pressed and released before the events are handled, as between two frames.
    void Key(uint32_t sym, uint16_t unicode = 0, uint32_t mod = 0) {
        SDL_Event down = Blank(SDL_KEYDOWN);
        // Raw bytes: synthetic events may carry values outside SDL's enums.
        std::memcpy(&down.key.keysym.sym, &sym, sizeof(sym));
        std::memcpy(&down.key.keysym.mod, &mod, sizeof(mod));
        down.key.keysym.unicode = unicode;
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.keysym.unicode = 0;
        Push(down);
        Push(up);
        Pump();
    }
    void Type(char c) { Key(static_cast<uint32_t>(c), static_cast<uint16_t>(static_cast<unsigned char>(c))); }

    void MoveTo(int x, int y) {
        SDL_Event e = Blank(SDL_MOUSEMOTION);
        e.motion.x = static_cast<uint16_t>(x);
        e.motion.y = static_cast<uint16_t>(y);
        Push(e);
        Pump();
    }
    // A left click at the window position: motion, press and release.
    void Click(int x, int y) {
        MoveTo(x, y);
        SDL_Event down = Blank(SDL_MOUSEBUTTONDOWN);
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = static_cast<uint16_t>(x);
        down.button.y = static_cast<uint16_t>(y);
        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        Push(down);
        Push(up);
        Pump();
    }

    GameEngine* engine = nullptr;
    std::shared_ptr<Font> font;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Frame> frame;
    uint32_t ticks = 1000;
};

}  // namespace WidgetRig
