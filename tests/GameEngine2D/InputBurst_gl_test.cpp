// Input that reaches the window while a frame is busy: more events than SDL's
// own queue holds arrive at one pump, sent to the real window through the X
// server, and every one of them must reach the engine's dispatch in order.
// And a quit signal, which SDL handles by running the loop's event filter
// inside the signal handler.

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Scene.h"
#include "Video/GlTestSupport.h"
#include "support/TestSupport.h"

namespace {
// Here: X11 names a macro KeyPress.
bool IsKeyPress(GameEngine2D::EventType kind) { return kind == GameEngine2D::EventType::KeyPress; }
}  // namespace

// Last: X11's macros must not meet the headers above.
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace GameEngine2D;

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load()) g_allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class FrameScene : public Scene {
public:
    FrameScene(GameEngine2D::GameEngine* engine, std::function<void(int)> onFrame)
        : Scene(engine, "frames"), onFrame_(std::move(onFrame)) {}
    void Update(uint32_t) override { onFrame_(++frame_); }

private:
    std::function<void(int)> onFrame_;
    int frame_ = 0;
};

// Presses and releases of a and b by turns, with rising times so that SDL
// sees no key repeat, queued at the X server before the sender returns.
void SendKeys(::Window window, int presses) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode codes[] = {XKeysymToKeycode(display, XK_a), XKeysymToKeycode(display, XK_b)};
    for (int i = 0; i < presses; ++i) {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.time = static_cast<Time>(1000 + 20 * i + (type == KeyRelease ? 10 : 0));
            event.xkey.keycode = codes[i % 2];
            event.xkey.same_screen = True;
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
}

}  // namespace

TEST(InputBurst, KeysArrivingDuringOneFrameAreAllDispatchedInOrder) {
    REQUIRE_DISPLAY();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto engine = std::make_unique<GameEngine>(VideoSettings(Common::Point2D(64, 48), 32, false, false, 4096),
                                               "Vistrel", false);
    GlTest::PinGlDriver();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1);

    // SDL's queue holds 127 events; these are 400.
    constexpr int Presses = 200;
    std::string typed;
    auto handler = engine->EventManager()->AddInputHandler(
        "keys", std::nullopt, [&](bool, EventType kind, const KeyStateArray*, const Common::Point2D&) {
            if (IsKeyPress(kind)) typed += engine->EventManager()->TypedText();
        });
    engine->AddScene(std::make_shared<FrameScene>(engine.get(), [&](int frame) {
        if (frame == 1) SendKeys(info.info.x11.wmwindow, Presses);
        if (typed.size() >= Presses || frame >= 200) engine->Stop();
    }));
    engine->Run();

    std::string expected;
    for (int i = 0; i < Presses; ++i) expected += i % 2 == 0 ? 'a' : 'b';
    EXPECT_EQ(typed, expected);
    engine->EventManager()->RemoveInputHandler(handler);
    engine->Close();
}

// A signal handler may interrupt the main thread inside malloc or inside the
// loop's own queue: a quit signal must end the loop without allocating.
TEST(InputBurst, QuitSignalsEndTheLoopWithoutAllocatingInTheHandler) {
    REQUIRE_DISPLAY();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto engine = std::make_unique<GameEngine>(VideoSettings(Common::Point2D(64, 48), 32, false, false, 4096),
                                               "Vistrel", false);
    GlTest::PinGlDriver();
    int frames = 0;
    int allocated = -1;
    engine->AddScene(std::make_shared<FrameScene>(engine.get(), [&](int frame) {
        frames = frame;
        if (frame == 2) {
            g_allocations.store(0);
            g_counting.store(true);
            // SDL sets its handler again each time; enough signals to fill
            // more than one block of a queue.
            for (int i = 0; i < 64; ++i) std::raise(SIGTERM);
            g_counting.store(false);
            allocated = g_allocations.load();
        }
        if (frame >= 50) engine->Stop();
    }));
    engine->Run();
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(frames, 2);
    engine->Close();
}
