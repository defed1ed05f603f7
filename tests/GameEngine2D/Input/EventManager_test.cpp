/*
 * Checks how EventManager turns SDL events into input kinds for registered handlers, along with
 * the mouse position, an in-area flag and the key state table. Small builders make zero-filled
 * SDL_Event values that carry only the fields a case needs. The fixture registers a recorder over
 * the rectangle from (0,0) to (100,50). Registrations and removals wait until the next dispatch,
 * which either a dispatched SDL event or DispatchFrame triggers. The mouse position is NaN until
 * the first motion, and key symbol, modifiers and typed text describe only the latest key event.
 */
#include "GameEngine2D/Input/EventManager.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace GameEngine2D;
using Common::Point2D;
using Common::Point3D;
using Common::Rect;

namespace {

// Zero-filling the whole union first leaves every field the case doesn't set at 0.
SDL_Event Motion(uint16_t x, uint16_t y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Button(uint8_t type, uint8_t button, uint16_t x, uint16_t y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Press(uint8_t button, uint16_t x, uint16_t y) { return Button(SDL_MOUSEBUTTONDOWN, button, x, y); }
SDL_Event Release(uint8_t button, uint16_t x, uint16_t y) { return Button(SDL_MOUSEBUTTONUP, button, x, y); }

// Builds a key event from symbol, modifier mask and character code; TypedText is derived from the
// character code.
SDL_Event Key(uint8_t type, uint32_t sym, uint16_t unicode = 0, uint32_t mod = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    // Raw bytes: synthetic events may carry values outside SDL's enums.
    std::memcpy(&e.key.keysym.sym, &sym, sizeof(sym));
    std::memcpy(&e.key.keysym.mod, &mod, sizeof(mod));
    e.key.keysym.unicode = unicode;
    return e;
}
SDL_Event KeyDown(uint32_t sym, uint16_t unicode = 0, uint32_t mod = 0) { return Key(SDL_KEYDOWN, sym, unicode, mod); }
SDL_Event KeyUp(uint32_t sym) { return Key(SDL_KEYUP, sym); }

// An event with only its type set, for kinds whose data the tests don't inspect.
SDL_Event OfType(uint8_t type) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    return e;
}

// One recorded handler call: the event kind, the mouse position passed along and the in-area flag.
struct Seen {
    EventType kind;
    float x, y;
    bool inArea;
};

class EventManagerTest : public ::testing::Test {
protected:
    TestSupport::LogCapture log;
    EventManager manager;
    std::vector<Seen> seen;

    // The recorder's area spans x from 0 to 100 and y from 0 to 50; it joins the handler list only
    // at the first dispatch.
    void SetUp() override {
        manager.AddInputHandler("recorder", Rect(Point3D(0, 0, 0), Point3D(100, 50, 0)),
                                [this](bool inArea, EventType kind, const KeyStateArray*, const Point2D& mouse) {
                                    seen.push_back({kind, mouse.x, mouse.y, inArea});
                                });
    }
};

// Pins the numbers: input kinds run 1 to 7, key codes equal SDL's own symbols, Undo is the slot
// just below SDLK_LAST, and KeyCount equals SDLK_LAST.
TEST_F(EventManagerTest, EventKindsValuesAreFixed) {
    EXPECT_EQ(static_cast<int>(EventType::MouseMove), 1);
    EXPECT_EQ(static_cast<int>(EventType::MouseClick), 2);
    EXPECT_EQ(static_cast<int>(EventType::KeyPress), 3);
    EXPECT_EQ(static_cast<int>(EventType::MouseWheelUp), 4);
    EXPECT_EQ(static_cast<int>(EventType::MouseWheelDown), 5);
    EXPECT_EQ(static_cast<int>(EventType::MouseDown), 6);
    EXPECT_EQ(static_cast<int>(EventType::FrameUpdate), 7);
    EXPECT_EQ(static_cast<int>(Keys::Backspace), SDLK_BACKSPACE);
    EXPECT_EQ(static_cast<int>(Keys::Return), SDLK_RETURN);
    EXPECT_EQ(static_cast<int>(Keys::Delete), SDLK_DELETE);
    EXPECT_EQ(static_cast<int>(Keys::RightCtrl), SDLK_RCTRL);
    EXPECT_EQ(static_cast<int>(Keys::LeftCtrl), SDLK_LCTRL);
    EXPECT_EQ(static_cast<int>(Keys::V), SDLK_v);
    EXPECT_EQ(static_cast<int>(Keys::Undo), SDLK_LAST - 1);
    EXPECT_EQ(KeyCount, static_cast<size_t>(SDLK_LAST));
    EXPECT_EQ(static_cast<int>(KeyMod::Ctrl), KMOD_CTRL);
}

TEST_F(EventManagerTest, SdlEventsBecomeInputKinds) {
    struct Expect {
        EventType kind;
        float x, y;
    };
    // Each case lists SDL events and the handler calls they must produce, in order; a NaN position
    // means none is known yet.
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<Expect> expected;
    } cases[] = {
        {"motion", {Motion(10, 20)}, {{EventType::MouseMove, 10, 20}}},
        {"left click", {Motion(10, 10), Press(SDL_BUTTON_LEFT, 12, 12), Release(SDL_BUTTON_LEFT, 10, 10)},
         {{EventType::MouseMove, 10, 10}, {EventType::MouseDown, 10, 10}, {EventType::MouseClick, 10, 10}}},
        {"press keeps the last position", {Motion(3, 4), Press(SDL_BUTTON_LEFT, 90, 90)},
         {{EventType::MouseMove, 3, 4}, {EventType::MouseDown, 3, 4}}},
        {"wheel up", {Press(SDL_BUTTON_WHEELUP, 5, 6), Release(SDL_BUTTON_WHEELUP, 5, 6)},
         {{EventType::MouseWheelUp, 5, 6}}},
        {"wheel down", {Press(SDL_BUTTON_WHEELDOWN, 7, 8), Release(SDL_BUTTON_WHEELDOWN, 7, 8)},
         {{EventType::MouseWheelDown, 7, 8}}},
        {"right drag",
         {Press(SDL_BUTTON_RIGHT, 1, 1), Motion(2, 2), Motion(3, 3), Release(SDL_BUTTON_RIGHT, 4, 4)},
         {{EventType::MouseMove, 2, 2}, {EventType::MouseMove, 3, 3}, {EventType::MouseMove, 4, 4}}},
        {"middle button", {Press(SDL_BUTTON_MIDDLE, 1, 1), Release(SDL_BUTTON_MIDDLE, 9, 9)},
         {{EventType::MouseMove, 9, 9}}},
        {"keys", {KeyDown(SDLK_a, 'a'), KeyUp(SDLK_a)}, {{EventType::KeyPress, NAN, NAN}}},
        {"other events", {OfType(SDL_ACTIVEEVENT), OfType(SDL_VIDEORESIZE), OfType(SDL_QUIT), OfType(SDL_USEREVENT)},
         {}},
    };
    // From the table: a left press reports MouseDown at the last motion position, not its own, and
    // its release reports MouseClick. A wheel press and release together yield one wheel event at
    // the event's coordinates. Right and middle presses report nothing, and their release reports
    // MouseMove at the release point. Key up and the other event types report nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager per case, so position and button state from one case can't carry into
        // the next; the handler has no area.
        EventManager fresh;
        std::vector<Seen> got;
        fresh.AddInputHandler("r", std::nullopt, [&](bool, EventType kind, const KeyStateArray*, const Point2D& m) {
            got.push_back({kind, m.x, m.y, false});
        });
        // The first dispatched event also applies the pending registration, so the handler sees
        // that same event.
        for (const auto& e : c.events) fresh.HandleEvent(e);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.expected[i].kind) << i;
            // NaN never equals itself, so cases without a known position check both coordinates
            // with isnan instead of EXPECT_EQ.
            if (std::isnan(c.expected[i].x)) {
                EXPECT_TRUE(std::isnan(got[i].x) && std::isnan(got[i].y)) << i;
            } else {
                EXPECT_EQ(got[i].x, c.expected[i].x) << i;
                EXPECT_EQ(got[i].y, c.expected[i].y) << i;
            }
        }
    }
}

// With no motion yet, the press and the frame update carry NaN, which fails the area test, so
// inArea is false.
TEST_F(EventManagerTest, PositionIsNanBeforeTheFirstMotion) {
    EXPECT_TRUE(std::isnan(manager.MousePosition().x));
    EXPECT_TRUE(std::isnan(manager.MousePosition().y));
    manager.HandleEvent(Press(SDL_BUTTON_LEFT, 50, 25));
    // DispatchFrame sends a FrameUpdate to the recorder with the current position and area flag.
    manager.DispatchFrame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, EventType::MouseDown);
    EXPECT_EQ(seen[1].kind, EventType::FrameUpdate);
    for (const auto& s : seen) {
        EXPECT_TRUE(std::isnan(s.x) && std::isnan(s.y));
        EXPECT_FALSE(s.inArea);
    }
    manager.HandleEvent(Motion(50, 25));
    manager.DispatchFrame();
    ASSERT_EQ(seen.size(), 4u);
    // After the motion to (50,25), both the move and the next frame update are inside the area.
    EXPECT_TRUE(seen[2].inArea);
    EXPECT_EQ(seen[3].kind, EventType::FrameUpdate);
    EXPECT_TRUE(seen[3].inArea);
    EXPECT_EQ(manager.MousePosition().x, 50);
}

// The test is strict on every side: x 0, x 100 and y 50 fall outside, while (1,1) and (99,49) are
// inside.
TEST_F(EventManagerTest, HandlersGetTheStrictAreaTest) {
    const struct {
        uint16_t x, y;
        bool inside;
    } cases[] = {{50, 25, true}, {0, 25, false}, {100, 25, false}, {50, 50, false}, {1, 1, true}, {99, 49, true}};
    for (const auto& c : cases) {
        seen.clear();
        manager.HandleEvent(Motion(c.x, c.y));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].inArea, c.inside) << c.x << "," << c.y;
    }
}

// Left and right button flags change independently, and motion in between doesn't clear them.
TEST_F(EventManagerTest, ButtonStatesFollowPressesAndReleases) {
    EXPECT_FALSE(manager.IsLeftButtonDown());
    EXPECT_FALSE(manager.IsRightButtonDown());
    manager.HandleEvent(Press(SDL_BUTTON_RIGHT, 1, 1));
    EXPECT_TRUE(manager.IsRightButtonDown());
    manager.HandleEvent(Motion(5, 5));
    EXPECT_TRUE(manager.IsRightButtonDown());
    manager.HandleEvent(Press(SDL_BUTTON_LEFT, 5, 5));
    EXPECT_TRUE(manager.IsLeftButtonDown());
    manager.HandleEvent(Release(SDL_BUTTON_RIGHT, 5, 5));
    EXPECT_FALSE(manager.IsRightButtonDown());
    EXPECT_TRUE(manager.IsLeftButtonDown());
    manager.HandleEvent(Release(SDL_BUTTON_LEFT, 5, 5));
    EXPECT_FALSE(manager.IsLeftButtonDown());
}

TEST_F(EventManagerTest, PendingRegistrationsApplyAtTheNextDispatch) {
    // The fixture's registration is still pending, so the count stays 0 until a dispatch.
    EXPECT_EQ(manager.HandlerCount(), 0);
    EXPECT_EQ(manager.GetInputManager().PendingAdditionCount(), 1);
    manager.DispatchFrame();
    EXPECT_EQ(manager.HandlerCount(), 1);
    auto second = manager.AddInputHandler("second", std::nullopt, [](bool, EventType, const KeyStateArray*,
                                                                      const Point2D&) {});
    EXPECT_EQ(manager.HandlerCount(), 1);
    manager.HandleEvent(OfType(SDL_ACTIVEEVENT));  // not dispatched: nothing applied
    EXPECT_EQ(manager.HandlerCount(), 1);
    // A motion event is dispatched, so it applies the second registration.
    manager.HandleEvent(Motion(1, 1));
    EXPECT_EQ(manager.HandlerCount(), 2);
    // A removal waits in its own pending list until the next dispatch.
    manager.RemoveInputHandler(second);
    EXPECT_EQ(manager.GetInputManager().PendingRemovalCount(), 1);
    manager.DispatchFrame();
    EXPECT_EQ(manager.HandlerCount(), 1);
}

TEST_F(EventManagerTest, KeyStateFollowsKeyEventsAndIsSeenDuringDispatch) {
    std::vector<bool> ctrlV;
    manager.AddInputHandler("keys", std::nullopt, [&](bool, EventType kind, const KeyStateArray* keys,
                                                      const Point2D&) {
        // KeyPress fires on key down only, after the state table is updated, so the V press sees
        // Control and V both down, while the earlier Control press gives false.
        if (kind == EventType::KeyPress) {
            ctrlV.push_back((IsKeyDown(keys, Keys::LeftCtrl) || IsKeyDown(keys, Keys::RightCtrl)) &&
                            IsKeyDown(keys, Keys::V));
        }
    });
    // Control held, then V pressed and released before any frame.
    manager.HandleEvent(KeyDown(SDLK_LCTRL, 0, KMOD_LCTRL));
    manager.HandleEvent(KeyDown(SDLK_v, 22, KMOD_LCTRL));
    EXPECT_EQ(manager.EventKey(), Keys::V);
    EXPECT_TRUE(HasModifier(manager.EventModifiers(), KeyMod::Ctrl));
    manager.HandleEvent(KeyUp(SDLK_v));
    // Key up clears that key's slot without a KeyPress; Control stays 1 until its own release.
    EXPECT_EQ(manager.KeyState()[SDLK_v], 0);
    EXPECT_EQ(manager.KeyState()[SDLK_LCTRL], 1);
    manager.HandleEvent(KeyUp(SDLK_LCTRL));
    EXPECT_EQ(manager.KeyState()[SDLK_LCTRL], 0);
    EXPECT_EQ(ctrlV, (std::vector<bool>{false, true}));

    manager.HandleEvent(Motion(1, 1));
    // A non-key event resets EventKey to Unknown and the modifiers to 0; IsKeyDown on a null table
    // answers false.
    EXPECT_EQ(manager.EventKey(), Keys::Unknown);
    EXPECT_EQ(manager.EventModifiers(), 0);
    EXPECT_FALSE(IsKeyDown(nullptr, Keys::V));
}

TEST_F(EventManagerTest, KeySymbolsOutsideTheTableAreHarmless) {
    // Symbols outside the table are neither stored nor reported: every slot stays 0, EventKey
    // stays Unknown and the character 'x' yields no text.
    manager.HandleEvent(KeyDown(400, 'x'));
    manager.HandleEvent(KeyDown(0xFFFF));
    manager.HandleEvent(KeyUp(5000));
    for (uint8_t state : manager.KeyState()) EXPECT_EQ(state, 0);
    EXPECT_EQ(manager.EventKey(), Keys::Unknown);
    EXPECT_EQ(manager.TypedText(), "");
}

TEST_F(EventManagerTest, TypedTextOfTheLastKeyEvent) {
    const struct {
        uint16_t unicode;
        std::string text;
    } cases[] = {
        {228, "\xC3\xA4"}, {126, ""}, {97, "a"},   {32, " "},         {122, "z"},         {123, ""},
        {31, ""},          {0, ""},   {13, ""},    {160, "\xC2\xA0"}, {255, "\xC3\xBF"}, {256, ""},
        {159, ""},         {8364, ""}, {0xFFFF, ""},
    };
    // Each key event replaces the text; of the codes tried, those in 32 to 122 and 160 to 255 give
    // text, and all others give an empty string.
    for (const auto& c : cases) {
        manager.HandleEvent(KeyDown(SDLK_a, c.unicode));
        EXPECT_EQ(manager.TypedText(), c.text) << c.unicode;
    }
    // After all fifteen events, the log's last entry names 228, the first code sent.
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Unicode: 228"));
}

TEST_F(EventManagerTest, TypedTextIsEmptyAfterOtherEvents) {
    EXPECT_EQ(manager.TypedText(), "");
    manager.HandleEvent(KeyDown(SDLK_a, 'a'));
    // Typed text is cleared by any later event, whether it is dispatched like motion or not
    // dispatched like an active event.
    manager.HandleEvent(Motion(3, 3));
    EXPECT_EQ(manager.TypedText(), "");
    manager.HandleEvent(KeyDown(SDLK_a, 'a'));
    manager.HandleEvent(OfType(SDL_ACTIVEEVENT));
    EXPECT_EQ(manager.TypedText(), "");
}

}  // namespace
