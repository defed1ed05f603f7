// Controls drawn for real under Xvfb: the decorative parts the frame's
// callback builds appear where they are put, read back from the back buffer
// before the swap.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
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
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "../Video/GlTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace WidgetTest;
using Common::Point2D;
using Common::Rect;
using Rgb = std::array<int, 3>;

namespace {

// The window is 160 by 120 pixels; probe coordinates below count from its top-left corner, with y
// growing downwards, as the frame places its controls.
constexpr int kW = 160;
constexpr int kH = 120;
// The font file must exist on the test machine, or building the frame's font fails.
const char* const kVera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

Rgb Pixel(int x, int y) { return GlTest::Rgb(GlTest::PixelAt(x, y, kH)); }

// A channel may differ by at most 2, so 58,61,200 counts as the background 60,60,200 while
// 57,60,200 does not.
bool Near(const Rgb& got, const Rgb& want) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > 2) return false;
    }
    return true;
}

std::string Text(const Rgb& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

}  // namespace

TEST(WidgetsDrawnGl, BackgroundHighlightAndCheckMarkWhereTheyArePut) {
    REQUIRE_DISPLAY();
    // With the dummy driver, SDL opens audio without any sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameEngine engine(VideoSettings(Point2D(kW, kH), 32, false, false, 4096), "Vistrel widgets drawn", false);
    GlTest::PinGlDriver();
    {
        auto scene = std::make_shared<Scene>("ui", &engine);
        scene->Camera()->Set2D(true);
        QuadFactory quads;
        // The callback returns no parts for groups, so the main group paints no background over
        // the probes that expect the black clear colour between controls.
        quads.decorateGroups = false;
        auto font = std::make_shared<Font>("vera12", kVera, 12, Color(255, 255, 255, 255));
        // The frame sits at 10,10, so a control placed at 10,10 inside it lands at 20,20 in the
        // window.
        auto frame = std::make_shared<Frame>("panel", Rect(Point3D(10, 10, 0), Point3D(140, 100, 0)), scene.get(),
                                             font, quads.Callback());
        scene->Root()->AddChild(frame, true);
        frame->GetMainGroup()
            ->AddButton("OK", Point3D(10, 10, 0), nullptr)
            .AddButton("Aus", Point3D(60, 10, 0), nullptr)
            .AddCheckbox("box", "Box", Point3D(10, 50, 0), nullptr, "", "", true);
        const auto ok = frame->GetMainGroup()->GetControl("OK");
        const auto off = frame->GetMainGroup()->GetControl("Aus");
        const auto box = std::static_pointer_cast<Checkbox>(frame->GetMainGroup()->GetControl("box"));
        off->SetEnabled(false);
        ASSERT_TRUE(box->IsChecked());
        // The highlight is a 3-pixel strip at the bottom, so a height of at least 8 leaves
        // background rows above it for the top-left probe.
        ASSERT_GE(ok->Size().Y(), 8.0f);

        engine.Video()->SetClearColor(Color(0, 0, 0, 255));
        auto draw = [&] {
            engine.Video()->InitFrame();
            scene->Update(1000);
        };
        // This first frame is drawn before the motion event is handled; the second draw shows the
        // highlight.
        draw();
        // The mouse over the OK button shows its highlight.
        SDL_Event move = Motion(25, 25);
        // The event goes through SDL's queue and is handed to the event manager like real input;
        // 25,25 lies inside OK, which starts at 20,20.
        SDL_PushEvent(&move);
        SDL_Event e;
        while (SDL_PollEvent(&e)) engine.EventManager()->HandleEvent(e);
        ASSERT_TRUE(ok->GetHighlightNode()->IsVisible());
        draw();

        const Rgb black{0, 0, 0};
        const Rgb bg{quads.background.r, quads.background.g, quads.background.b};
        const Rgb hl{quads.highlight.r, quads.highlight.g, quads.highlight.b};
        const Rgb check{quads.checkMark.r, quads.checkMark.g, quads.checkMark.b};
        // With a height of 16, okBottom is 36; the strip covers rows 33 to 35, so the probe at 34
        // falls inside it.
        const int okBottom = 20 + static_cast<int>(ok->Size().Y());
        const int boxBottom = 60 + static_cast<int>(box->Size().Y());
        struct Probe {
            const char* what;
            int x;
            int y;
            Rgb want;
        };
        // The check mark sits at -10,2 from the box at 20,60, covering x 10 to 15 and y 62 to 67;
        // the black probes lie just left of it and just below it.
        const std::vector<Probe> probes = {
            {"OK background, top left", 21, 20, bg},
            {"OK highlight along the bottom", 21, okBottom - 2, hl},
            {"left of OK", 18, 25, black},
            {"box background", 21, 60, bg},
            {"box without highlight", 21, boxBottom - 2, bg},
            {"check mark left of the box", 13, 65, check},
            {"beside the check mark", 8, 65, black},
            {"below the check mark", 13, 70, black},
        };
        for (const auto& p : probes) {
            const Rgb got = Pixel(p.x, p.y);
            EXPECT_TRUE(Near(got, p.want)) << p.what << ": " << Text(got) << " instead of " << Text(p.want);
        }

        // The disabled button's text is drawn at alpha 100 over its background.
        auto brightest = [&](const std::shared_ptr<Control>& c) {
            const Point3D at = c->AbsolutePosition();
            int best = 0;
            for (int y = static_cast<int>(at.Y()); y < static_cast<int>(at.Y() + c->Size().Y()); ++y) {
                for (int x = static_cast<int>(at.X()); x < static_cast<int>(at.X() + c->Size().X()); ++x) {
                    best = std::max(best, Pixel(x, y)[0]);
                }
            }
            return best;
        };
        EXPECT_GE(brightest(ok), 250);
        // White at alpha 100 over red 60 gives 60 + 195 * 100 / 255 = 60 + 76 = 136, with integer
        // division.
        const int dimmed = bg[0] + (255 - bg[0]) * 100 / 255;
        EXPECT_NEAR(brightest(off), dimmed, 3);

        // Unchecked, the mark is gone.
        box->SetChecked(false);
        draw();
        EXPECT_TRUE(Near(Pixel(13, 65), black)) << Text(Pixel(13, 65));
        // The scene and its frame are disposed inside this block, before the engine is closed.
        scene->Dispose();
    }
    engine.Close();
}
