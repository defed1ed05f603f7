// The screen compositor with the dot-plane visual on the real renderer: the
// frame buffers' order and the alternating smear target, the window read
// back before the swap, style items taking effect, the background picture's
// cross-fades, and a screenshot taken through the engine.

#include "visualiser/System/Screen.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "../Visuals/VisualGlSupport.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/System/ScreenPic.h"
#include "visualiser/Visuals/FBdDots.h"
#include "visualiser/Visuals/FBdPlane.h"

using Common::Point2D;
using Common::Point3D;
using Common::Vector3;
using namespace Vistrel;

namespace {

namespace fs = std::filesystem;

// Per-channel totals of an RGB window readback.
struct Sums {
    long r = 0, g = 0, b = 0;
};

// Builds an FBdPlane visual and a Screen around it on the base fixture's scene; tests drive frames
// through the base fixture and read targets back from the GPU.
class ScreenGl : public VisualGl::Fixture {
protected:
    void SetUp() override {
        VisualGl::Fixture::SetUp();
        // The base fixture may have skipped the test or failed to set up, and then there is no
        // scene to build on.
        if (HasFatalFailure() || IsSkipped()) return;
        plane = std::make_shared<FBdPlane>(*scene, Point3D(0.0f, -20.0f, 0.0f));
        // The recording callback reads the fixture member on each call, so a test can switch
        // recording on between frames.
        screen = std::make_shared<Screen>(*scene, plane, [this] { return recording; });
        scene->Root()->AddChild(screen, true);
    }
    void TearDown() override {
        // Screen and plane were built on the fixture's scene, so they are released before the base
        // fixture tears it down.
        screen.reset();
        plane.reset();
        VisualGl::Fixture::TearDown();
    }

    // Records which targets render, in order, from now on.
    std::vector<std::string>& TraceTargets() {
        // Only frame buffers existing at call time are hooked; each appends its name and the index
        // of the target it just rendered.
        for (const auto& fbo : scene->FrameBuffers()) {
            const std::string name = fbo->Name();
            fbo->SetOnAfterRender([this, name](GameEngine2D::GameEngine&, int i) {
                trace.push_back(name + " " + std::to_string(i));
            });
        }
        return trace;
    }

    // RGB pixels of the window as they are now; tests read before Swap so they see the frame just
    // drawn.
    std::vector<uint8_t> Window() const { return engine->Video()->GetCurrentScreen(window, false); }
    static Sums Sum(const std::vector<uint8_t>& rgb) {
        Sums s;
        // Steps three bytes at a time and ignores a trailing partial pixel.
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
            s.r += rgb[i];
            s.g += rgb[i + 1];
            s.b += rgb[i + 2];
        }
        return s;
    }

    // Style items of the plane's dot array group, the plane's single dot group, and the screen's
    // default group, looked up by id.
    StyleConnectDataArray<Vector3>& DotsArray(const std::string& id) {
        return plane->GetStyleConnector()->GetConnectGroup("Dots")->GetConnectData(id)->AsArray<Vector3>();
    }
    StyleConnectData<Vector3>& DotItem(const std::string& id) {
        return plane->GetStyleConnector()->GetConnectGroup("Dot")->GetConnectData(id)->AsSingle<Vector3>();
    }
    StyleConnectDataBase& ScreenItem(const std::string& id) {
        return *screen->GetStyleConnector()->GetDefaultGroup()->GetConnectData(id);
    }

    // All dots together in the middle, only dot 0 coloured.
    void OneColouredDot(const Vector3& color) {
        // Destinations equal positions, so no dot moves between frames.
        DotsArray("Position").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 0)));
        DotsArray("PositionDest").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 0)));
        auto colors = std::make_shared<std::vector<Vector3>>(46, Vector3(0, 0, 0));
        (*colors)[0] = color;
        DotsArray("Color").SetValues(colors);
        DotItem("Color").SetValue(Vector3(1, 0, 0));
        DotItem("Visibility").SetValue(Vector3(1, 0, 0));
        DotItem("Size").SetValue(Vector3(2, 0, 0));
    }

    // RGBA texels of the colour texture behind one target of a frame buffer; the size outputs are
    // not used.
    std::vector<uint8_t> TargetTexels(const GameEngine2D::FrameBufferNode& fbo, std::size_t index) const {
        const auto id = fbo.Fbo()->colorTextures->GetSurfaces().at(index)->GetGlTextureId();
        int width = 0;
        int height = 0;
        return GlTest::Texels(id, width, height);
    }
    // The composition as the window shows it: its own target, or the smear
    // picture the pass left it to.
    std::vector<uint8_t> ShownComposition() const {
        // Reads the first surface of whatever texture sits in slot 0 at call time, so it must be
        // called after the frame of interest.
        const auto texture = screen->GetWischModPlane()->Mesh()->GetMaterial()->GetTexture(0);
        int width = 0;
        int height = 0;
        return GlTest::Texels(texture->GetSurfaces()->GetSurfaces().front()->GetGlTextureId(), width, height);
    }
    // Sums R, G and B over RGBA texels and leaves alpha out, so a cleared target scores 0 whatever
    // its alpha.
    static long Lit(const std::vector<uint8_t>& rgba) {
        long lit = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return lit;
    }

    bool recording = false;
    std::vector<std::string> trace;
    std::shared_ptr<FBdPlane> plane;
    std::shared_ptr<Screen> screen;
};

}  // namespace

TEST_F(ScreenGl, BuildsItsPassesNodesAndStyleItems) {
    std::vector<std::string> names;
    for (const auto& fbo : scene->FrameBuffers()) names.push_back(fbo->Name());
    // Scene order: the plane's two passes, then the screen's visual, smear and smear-mod passes.
    EXPECT_EQ(names, (std::vector<std::string>{"FBdPlane_FboTexCoord", "FBdPlane_Fbo", "fboScreenNode",
                                               "fboWisch1Node", "fboWischModNode"}));
    EXPECT_EQ(screen->GetVisualFbo()->Size().x, 320.0f);
    // The smear pass has two targets, of which one renders per frame in turn.
    EXPECT_EQ(screen->GetWischFbo()->TargetCount(), 2);
    EXPECT_EQ(screen->Name(), "screeny");
    EXPECT_EQ(screen->GetName(), "screeny");
    EXPECT_EQ(screen->GetObjectId(), VT_ObjectID::Screen);
    EXPECT_EQ(screen->GetStyleConnector()->GetDefaultGroup()->GetConnectDatas().size(), 10u);
    EXPECT_EQ(screen->GetTextures(), "cBlack.png;cTrans.png");
    ASSERT_EQ(screen->ChildCount(), 2);
    EXPECT_EQ(screen->Child(0), screen->GetCamera2D());
    EXPECT_EQ(screen->Child(1), screen->GetScaleNode());
    ASSERT_EQ(screen->GetScaleNode()->ChildCount(), 3);
    EXPECT_EQ(screen->GetScaleNode()->Child(0), screen->GetScreenPic());
    EXPECT_EQ(screen->GetScaleNode()->Child(1), screen->GetWischModPlane());
    EXPECT_EQ(screen->GetScaleNode()->Child(2), screen->GetVisualPlane());
    EXPECT_EQ(screen->GetVisualFbo()->Root(0)->Child(1), plane);
    EXPECT_EQ(screen->GetTexture(0), screen->GetVisualPlane()->Mesh()->GetMaterial()->GetTexture(0));
    // An index with no texture yields null.
    EXPECT_EQ(screen->GetTexture(3), nullptr);
    const Point3D base = screen->GetVisualPlane()->Position();
    EXPECT_EQ(base.X(), 160.0f);
    EXPECT_EQ(base.Y(), 120.0f);
    EXPECT_EQ(base.Z(), 10.0f);
    EXPECT_TRUE(log.PrintedEndsWith("Screen, End Constructor"));
    // The background: cBlack (16 x 16) filled onto 320 x 240 from the top.
    const auto current = screen->GetScreenPic()->GetCurrent();
    ASSERT_NE(current, nullptr);
    // Fill takes max(320/16, 240/16) = 20; the scaled picture is exactly 320 wide, so centring
    // leaves x at 0.
    EXPECT_FLOAT_EQ(current->Scale()->X(), 20.0f);
    EXPECT_FLOAT_EQ(current->Position().X(), 0.0f);
    EXPECT_FLOAT_EQ(current->Position().Y(), 0.0f);
}

TEST_F(ScreenGl, FrameBuffersRenderInOrderWithOneSmearTargetPerFrame) {
    TraceTargets();
    Frames(3);
    // Each frame the plane renders both targets of both its passes, then the screen's visual pass;
    // the smear pass renders target 0 on even frames and 1 on odd ones, and the smear-mod pass
    // comes last.
    const std::vector<std::string> frame = {"FBdPlane_FboTexCoord 0", "FBdPlane_FboTexCoord 1", "FBdPlane_Fbo 0",
                                            "FBdPlane_Fbo 1", "fboScreenNode 0"};
    std::vector<std::string> expected;
    for (int f = 0; f < 3; ++f) {
        expected.insert(expected.end(), frame.begin(), frame.end());
        expected.push_back(f % 2 == 0 ? "fboWisch1Node 0" : "fboWisch1Node 1");
        expected.push_back("fboWischModNode 0");
    }
    EXPECT_EQ(trace, expected);
}

TEST_F(ScreenGl, WindowShowsTheVisualAndAChangedColourArray) {
    SetBands(0.0f);
    OneColouredDot(Vector3(1, 0, 0));
    Frames(1);
    Frame(time += 17);
    const Sums red = Sum(Window());
    Swap();
    // Red above twenty times green plus 1000 means the red dot is drawn and no green shows.
    EXPECT_GT(red.r, 20 * red.g + 1000);

    // A change to one entry of the colour array must reach the next frame, not only a whole new
    // array.
    DotsArray("Color").SetValue(0, Vector3(0, 1, 0));
    Frame(time += 17);
    const Sums green = Sum(Window());
    Swap();
    EXPECT_GT(green.g, 20 * green.r + 1000);
}

TEST_F(ScreenGl, PictureStaysStillInSilenceAndChangesWithTheBands) {
    OneColouredDot(Vector3(1, 1, 1));
    DotItem("Size").SetValue(Vector3(0.5f, 1.5f, 0));
    SetBands(0.0f);
    Frames(2);
    Frame(time += 17);
    const auto first = Window();
    Swap();
    Frame(time += 17);
    const auto still = Window();
    Swap();
    // At band level 0 two successive frames are byte-identical, so nothing moves in silence.
    EXPECT_EQ(first, still);
    SetBands(0.8f);
    Frame(time += 17);
    const auto loud = Window();
    Swap();
    EXPECT_NE(first, loud);
    // Louder bands change the picture and, with a white dot, add red.
    EXPECT_GT(Sum(loud).r, Sum(first).r);
}

TEST_F(ScreenGl, SmearStyleItemsFillTheSmearTargets) {
    SetBands(0.0f);
    OneColouredDot(Vector3(1, 1, 1));
    // Defaults: the visual is not drawn into the smear.
    Frames(2);
    // With the default VisualVis and WischVis both smear targets and the shown composition stay
    // black.
    EXPECT_EQ(Lit(TargetTexels(*screen->GetWischFbo(), 0)), 0);
    EXPECT_EQ(Lit(TargetTexels(*screen->GetWischFbo(), 1)), 0);
    EXPECT_EQ(Lit(ShownComposition()), 0);

    // The visual drawn into the smear, the old smear kept at 0.9 and turned by 1 about z: after
    // two frames each target has rendered once and both are lit.
    ScreenItem("VisualVis").AsSingle<Vector3>().SetValue(Vector3(1, 1, 0));
    ScreenItem("WischVis").AsSingle<Vector3>().SetValue(Vector3(1, 0.9f, 0));
    ScreenItem("WischRotate").AsSingle<Vector3>().SetValue(Vector3(0, 0, 1));
    Frames(2);
    EXPECT_GT(Lit(TargetTexels(*screen->GetWischFbo(), 0)), 0);
    EXPECT_GT(Lit(TargetTexels(*screen->GetWischFbo(), 1)), 0);
    EXPECT_GT(Lit(ShownComposition()), 0);
    // The smear plane shown is the target that rendered, put back in place.
    const auto shown = screen->GetWischToggle() ? screen->GetWischPlane(1) : screen->GetWischPlane(2);
    EXPECT_FLOAT_EQ(shown->Rotation().Z(), 180.0f);
    EXPECT_TRUE(shown->IsVisible());

    // An invalid blend pair set through the item is refused with its warning.
    ScreenItem("visualBlend").AsSingle<Vector3>().SetValue(Vector3(15, 7, 0));
    EXPECT_TRUE(log.PrintedEndsWith("VisualBlend, invalid Values"));
}

TEST_F(ScreenGl, DotsAreDrawnOnlyWhereTheVisualSamplesThemWithoutChangingAPixel) {
    SetBands(0.5f);
    // Dots spread over the whole target, as at start.
    auto homes = std::make_shared<std::vector<Vector3>>();
    // i × 37 and i × 59 modulo 100 scatter the 46 dots over the 0–99 square, so the drawn boxes
    // cover only part of the target.
    for (int i = 0; i < 46; ++i) homes->push_back(Vector3(static_cast<float>(i * 37 % 100), static_cast<float>(i * 59 % 100), 0));
    DotsArray("Position").SetValues(homes);
    DotsArray("PositionDest").SetValues(homes);
    ScreenItem("VisualVis").AsSingle<Vector3>().SetValue(Vector3(1, 1, 0));
    const auto frame = [&] {
        Frame(time += 17);
        auto pixels = Window();
        Swap();
        return pixels;
    };
    const auto shapeTexels = [&] { return TargetTexels(*plane->GetFbo(), 0); };
    Frames(2);
    const auto culled = frame();
    const auto boxes = plane->GetDots()->GetDrawBoxes();
    ASSERT_FALSE(boxes.empty());
    // Outside the boxes the shape target keeps its clear.
    const int side = static_cast<int>(plane->GetFbo()->Size().x);
    const auto texels = shapeTexels();
    long drawn = 0;
    long outsideLit = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            bool inside = false;
            // Each box is read as x0, y0, x1, y1 with the far edges excluded.
            for (const auto& b : boxes) inside = inside || (x >= b[0] && x < b[2] && y >= b[1] && y < b[3]);
            const std::size_t i = static_cast<std::size_t>(y * side + x) * 4;
            if (inside) {
                ++drawn;
            } else if (texels[i] | texels[i + 1] | texels[i + 2] | texels[i + 3]) {
                ++outsideLit;
            }
        }
    }
    EXPECT_LT(drawn, static_cast<long>(side) * side);
    EXPECT_EQ(outsideLit, 0);

    // Shown in the developer view, the targets hold every dot: more lit
    // texels, the same window.
    plane->SetDotTargetsShown(true);
    const auto whole = frame();
    EXPECT_TRUE(plane->GetDots()->GetDrawBoxes().empty());
    EXPECT_GT(Lit(shapeTexels()), Lit(texels));
    EXPECT_EQ(whole, culled);
    EXPECT_FALSE(log.PrintedEndsWith("the plane sampled beyond the dots drawn"));
}

TEST_F(ScreenGl, PassesWhereNothingCanBeHiddenLeaveTheDepthTestOut) {
    SetBands(0.5f);
    OneColouredDot(Vector3(1, 1, 1));
    ScreenItem("VisualVis").AsSingle<Vector3>().SetValue(Vector3(1, 1, 0));
    ScreenItem("WischVis").AsSingle<Vector3>().SetValue(Vector3(1, 0.9f, 0));
    ScreenItem("WischRotate").AsSingle<Vector3>().SetValue(Vector3(0, 0, 1));
    Frames(2);
    // While the smear only turns about z, all three screen passes run without a depth test.
    EXPECT_FALSE(screen->GetVisualFbo()->DepthTested());
    EXPECT_FALSE(screen->GetWischModFbo()->DepthTested());
    EXPECT_FALSE(screen->GetWischFbo()->DepthTested());

    // The old smear tipped over may lie in front of the visual.
    ScreenItem("WischRotate").AsSingle<Vector3>().SetValue(Vector3(20, 0, 1));
    Frames(1);
    // Tipped 20 about x, the old smear no longer faces the viewer squarely, so the smear pass
    // tests depth again.
    EXPECT_TRUE(screen->GetWischFbo()->DepthTested());
    // So may one moved towards the viewer.
    ScreenItem("WischRotate").AsSingle<Vector3>().SetValue(Vector3(0, 0, 1));
    ScreenItem("WischPosition").AsSingle<Vector3>().SetValue(Vector3(0, 0, 8));
    Frames(1);
    EXPECT_TRUE(screen->GetWischFbo()->DepthTested());
    // Moving the smear leaves the smear-mod pass without a depth test.
    EXPECT_FALSE(screen->GetWischModFbo()->DepthTested());
}

TEST_F(ScreenGl, AClearPictureOverTheSmearIsLeftOutWithoutChangingAPixel) {
    SetBands(0.5f);
    OneColouredDot(Vector3(1, 0.5f, 0.25f));
    // The smear is this frame's visual alone, so the composition is the same
    // every frame.
    ScreenItem("VisualVis").AsSingle<Vector3>().SetValue(Vector3(1, 1, 0));
    ScreenItem("WischVis").AsSingle<Vector3>().SetValue(Vector3(0.8f, 0, 0));
    auto& picBlend = ScreenItem("wischPicBlend").AsSingle<Vector3>();
    Frames(3);
    // Left out means the picture plane is hidden while the composition still holds the smear.
    EXPECT_FALSE(screen->GetPicturePlane()->IsVisible());
    const auto leftOut = TargetTexels(*screen->GetWischModFbo(), 0);
    EXPECT_GT(Lit(leftOut), 0);

    // Added, the clear picture is drawn: the same texels.
    picBlend.SetValue(Vector3(1, 1, 255));
    Frames(1);
    EXPECT_TRUE(screen->GetPicturePlane()->IsVisible());
    // Blend (1, 1, 255) draws the clear picture, yet the composition's texels are unchanged.
    EXPECT_EQ(TargetTexels(*screen->GetWischModFbo(), 0), leftOut);

    // A picture that shows is drawn with the default blend.
    picBlend.SetValue(Vector3(6, 7, 255));
    // An opaque black second picture with the default blend is drawn and covers the smear
    // entirely.
    ScreenItem("Textures").AsSingle<std::string>().SetValue("cBlack.png;cBlack.png");
    Frames(1);
    EXPECT_TRUE(screen->GetPicturePlane()->IsVisible());
    EXPECT_EQ(Lit(TargetTexels(*screen->GetWischModFbo(), 0)), 0);
}

TEST_F(ScreenGl, ASmearComposedAloneIsShownWithoutComposingIt) {
    SetBands(0.5f);
    OneColouredDot(Vector3(1, 0.5f, 0.25f));
    // Opaque and alone in the composition, the smear would only be copied.
    ScreenItem("VisualVis").AsSingle<Vector3>().SetValue(Vector3(1, 1, 0));
    ScreenItem("WischVis").AsSingle<Vector3>().SetValue(Vector3(1, 0, 0));
    auto& picBlend = ScreenItem("wischPicBlend").AsSingle<Vector3>();
    const auto composition = screen->GetWischModPlane()->Mesh()->GetMaterial()->GetTexture(0);
    const auto shown = [&] { return screen->GetWischModPlane()->Mesh()->GetMaterial()->GetTexture(0); };
    const auto frame = [&] {
        Frame(time += 17);
        auto pixels = Window();
        Swap();
        return pixels;
    };
    Frames(3);
    const auto leftToWindow = frame();
    EXPECT_FALSE(screen->GetPicturePlane()->IsVisible());
    // Alone and opaque, the smear is not composed: the smear-mod plane samples one of the two
    // smear textures directly.
    EXPECT_TRUE(shown() == screen->GetTexture(1) || shown() == screen->GetTexture(2));
    EXPECT_GT(Lit(ShownComposition()), 0);

    // A clear picture drawn over it makes the pass compose for real: the
    // same window.
    picBlend.SetValue(Vector3(1, 1, 255));
    Frames(1);
    const auto composed = frame();
    // Composing puts the composition texture back in slot 0, and the window stays byte-identical.
    EXPECT_EQ(shown(), composition);
    EXPECT_EQ(composed, leftToWindow);

    // Alone again but faded, the smear is drawn into the composition.
    picBlend.SetValue(Vector3(6, 7, 255));
    // At 0.8 the smear is faded, so it is drawn into the composition rather than shown directly.
    ScreenItem("WischVis").AsSingle<Vector3>().SetValue(Vector3(0.8f, 0, 0));
    Frames(2);
    EXPECT_EQ(shown(), composition);
    EXPECT_GT(Lit(ShownComposition()), 0);
}

TEST_F(ScreenGl, BackgroundPicturesCrossFadeAndWaitForARunningFade) {
    auto pic = screen->GetScreenPic();
    auto& factory = *engine->Video()->GetFactory();
    const auto a = factory.CreateTexture("a", Point2D(64, 48));
    const auto b = factory.CreateTexture("b", Point2D(32, 32));
    Frames(1);
    pic->SetPicture(a);
    EXPECT_TRUE(pic->IsFading());
    EXPECT_EQ(pic->GetCurrent()->Texture(), a);
    // 64 x 48 filled onto 320 x 240 scales by max(5, 5) = 5.
    EXPECT_FLOAT_EQ(pic->GetCurrent()->Scale()->X(), 5.0f);
    pic->SetPicture(b);  // waits
    // A picture set during a fade is held as pending while the current one stays.
    EXPECT_EQ(pic->GetPending(), b);
    EXPECT_EQ(pic->GetCurrent()->Texture(), a);
    Frames(30);
    EXPECT_TRUE(pic->IsFading());
    // After 30 frames of 17 ms the fade is near half way (127.5), so the incoming alpha is above
    // 100 and the outgoing below 155.
    EXPECT_GT(pic->GetCurrent()->Alpha(), 100);
    EXPECT_LT(pic->GetPrevious()->Alpha(), 155);
    Frames(31);  // 61 frames of 17 ms: the first fade is over, the waiting one runs
    // The pending picture starts its own fade against a, and the pending slot empties.
    EXPECT_EQ(pic->GetCurrent()->Texture(), b);
    EXPECT_EQ(pic->GetPrevious()->Texture(), a);
    EXPECT_EQ(pic->GetPending(), nullptr);
    EXPECT_TRUE(pic->IsFading());
    // Another 61 frames pass 1020 ms, leaving b fully shown and a hidden.
    Frames(61);
    EXPECT_FALSE(pic->IsFading());
    EXPECT_EQ(pic->GetCurrent()->Alpha(), 255);
    EXPECT_FALSE(pic->GetPrevious()->IsVisible());

    // Alignment and fit.
    pic->CycleHAlign();
    pic->CycleHAlign();
    EXPECT_EQ(pic->GetHAlign(), 0);
    pic->CycleHAlign();
    EXPECT_EQ(pic->GetHAlign(), 1);
    pic->SetFill(false);
    // b is 32 x 32: fit takes min(10, 7.5) = 7.5, making it 240 wide, centred at 160 − 120 = 40.
    EXPECT_FLOAT_EQ(pic->GetCurrent()->Scale()->X(), 7.5f);
    EXPECT_FLOAT_EQ(pic->GetCurrent()->Position().X(), 160.0f - 120.0f);
}

TEST_F(ScreenGl, TexturesStyleItemLoadsBackgroundPictures) {
    auto& textures = ScreenItem("Textures").AsSingle<std::string>();
    textures.SetValue("missing.png;cTrans.png");
    // A missing file is logged with its path and leaves the item's value unchanged.
    EXPECT_TRUE(log.PrintedEndsWith("Error loading textures//background//missing.png"));
    EXPECT_EQ(textures.GetValue(), "cBlack.png;cTrans.png");
    // Swapping the two names loads both and starts a background cross-fade.
    textures.SetValue("cTrans.png;cBlack.png");
    EXPECT_EQ(textures.GetValue(), "cTrans.png;cBlack.png");
    EXPECT_TRUE(screen->GetScreenPic()->IsFading());
    textures.SetValue("cTrans.png;cTrans.png");
    Frames(2);
}

TEST_F(ScreenGl, VideoScaleScalesTheContent) {
    // 320 x 240 is the screen size here, so the scale is 1; half the size halves the scale node
    // and narrows the 2D camera's viewport to 160.
    screen->OnVideoScaleChanged(Point2D(320, 240));
    EXPECT_EQ(screen->GetScaleNode()->Scale()->X(), 1.0f);
    screen->OnVideoScaleChanged(Point2D(160, 120));
    EXPECT_EQ(screen->GetScaleNode()->Scale()->X(), 0.5f);
    EXPECT_EQ(screen->GetScaleNode()->Scale()->Y(), 0.5f);
    EXPECT_EQ(screen->GetCamera2D()->Viewport().x, 160.0f);
}

TEST_F(ScreenGl, LogsItsPassWhileRecording) {
    Frames(1);
    // The pass logs only on frames where the recording callback returns true.
    EXPECT_FALSE(log.PrintedEndsWith("Screen.OnBeforeFboVisualUpdate"));
    recording = true;
    Frames(1);
    EXPECT_TRUE(log.PrintedEndsWith("Screen.OnBeforeFboVisualUpdate"));
}

TEST_F(ScreenGl, ScreenshotThroughTheEngineShowsThePicture) {
    SetBands(0.0f);
    OneColouredDot(Vector3(1, 0, 0));
    // Here the engine runs its own loop, so the scene is added to it and a frame hook stops it
    // after three frames; the hook is removed afterwards because it captures locals.
    engine->AddScene(scene);
    engine->SetBmpCapture(true);
    // The file name takes the engine's counter as read before the shot is requested.
    const std::string shot = "shot" + std::to_string(engine->FileCounter()) + ".bmp";
    engine->DoOneScreenshot("shot");
    int frames = 0;
    engine->OnFrame().Add(this, "stop", [&] {
        if (++frames >= 3) engine->Stop();
    });
    engine->Run();
    engine->OnFrame().Remove(this, "stop");
    ASSERT_TRUE(fs::exists(shot));
    const auto bytes = TestSupport::ReadBytes(shot);
    ASSERT_GT(bytes.size(), 54u);
    long r = 0;
    long g = 0;
    // 24-bit BMP rows are padded to four bytes: (960 + 3) / 4 × 4 = 960, so no padding here;
    // pixels follow the 54-byte header in blue, green, red order.
    const std::size_t row = (320 * 3 + 3) / 4 * 4;
    for (std::size_t y = 0; y < 240; ++y) {
        for (std::size_t x = 0; x < 320; ++x) {
            const std::size_t at = 54 + y * row + x * 3;
            g += bytes[at + 1];
            r += bytes[at + 2];
        }
    }
    // The same red-over-green test as the window readback, now on the saved file.
    EXPECT_GT(r, 20 * g + 1000);
}

// A fixture without the SetUp above, so the logo can be removed before any Screen is built.
class ScreenMissingGl : public VisualGl::Fixture {};

TEST_F(ScreenMissingGl, AMissingLogoEndsStartUp) {
    auto plane = std::make_shared<FBdPlane>(*scene, Point3D(0.0f, -20.0f, 0.0f));
    // The plane is built first, so only the Screen's own loading meets the missing logo.
    fs::remove(dir.File("daten/grafiken/logo.png"));
    std::string error;
    try {
        // The constructor throws, so no Screen is ever completed.
        Screen screen(*scene, plane, nullptr);
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "texture is null");
    EXPECT_TRUE(log.PrintedEndsWith("Error loading daten//grafiken//logo.png"));
}
