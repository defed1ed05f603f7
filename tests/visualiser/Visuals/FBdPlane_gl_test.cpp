// The dot-plane visual on the real renderer: its frame buffers, their
// passes read back, and style items that change what the passes draw.

#include "visualiser/Visuals/FBdPlane.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "visualiser/System/PhyMass.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "VisualGlSupport.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/System/DrawnArea.h"
#include "visualiser/Visuals/FBdDots.h"

using Common::Point3D;
using Common::Vector3;
using namespace Vistrel;

namespace {

// Runs on the real renderer fixture, from which the tests take scene, engine, dir, log and the
// SetBands and Frames helpers.
class FBdPlaneGl : public VisualGl::Fixture {
protected:
    void SetUp() override {
        VisualGl::Fixture::SetUp();
        // After a failed or skipped base setup, plane is left null and the test body does not run.
        if (HasFatalFailure() || IsSkipped()) return;
        // Constructing the plane adds its two frame buffers and a world to scene, which the first
        // test counts.
        plane = std::make_shared<FBdPlane>(*scene, Point3D(0.0f, -20.0f, 0.0f));
    }
    void TearDown() override {
        // The plane is released before the base teardown, so its objects go while the renderer is
        // still set up.
        plane.reset();
        VisualGl::Fixture::TearDown();
    }

    // Texel (x, y) of target index of a frame buffer, y counted from the
    // first row GL keeps.
    static GlTest::Rgba TargetTexel(const GameEngine2D::FrameBufferNode& fbo, std::size_t index, int x, int y) {
        // Reads the GL texture of that colour target; at throws if the index is past the last
        // target.
        const auto id = fbo.Fbo()->colorTextures->GetSurfaces().at(index)->GetGlTextureId();
        int width = 0;
        int height = 0;
        const auto texels = GlTest::Texels(id, width, height);
        return GlTest::TexelAt(texels, width, x, y);
    }

    StyleConnectDataArray<Vector3>& DotsArray(const std::string& id) {
        return plane->GetStyleConnector()->GetConnectGroup("Dots")->GetConnectData(id)->AsArray<Vector3>();
    }
    StyleConnectData<Vector3>& DotItem(const std::string& id) {
        return plane->GetStyleConnector()->GetConnectGroup("Dot")->GetConnectData(id)->AsSingle<Vector3>();
    }

    // All dots at the centre, only dot 0 coloured, fully visible and as
    // large as the band allows, additive.
    void OneColouredDot(const Vector3& color) {
        // Home and destination are both at the centre, so no band value moves the dots.
        DotsArray("Position").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 0)));
        DotsArray("PositionDest").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 0)));
        auto colors = std::make_shared<std::vector<Vector3>>(46, Vector3(0, 0, 0));
        (*colors)[0] = color;
        DotsArray("Color").SetValues(colors);
        // Setting only x leaves each item's influence part (y) at 0, so colour, visibility and
        // size do not depend on the bands.
        DotItem("Color").SetValue(Vector3(1, 0, 0));
        DotItem("Visibility").SetValue(Vector3(1, 0, 0));
        DotItem("Size").SetValue(Vector3(1, 0, 0));
    }

    std::shared_ptr<FBdPlane> plane;
};

}  // namespace

TEST_F(FBdPlaneGl, BuildsItsFrameBuffersPlaneAndStyleGroups) {
    // The coordinate frame buffer is added before the dot frame buffer, and both are 256 wide.
    ASSERT_EQ(scene->FrameBuffers().size(), 2u);
    EXPECT_EQ(scene->FrameBuffers()[0]->Name(), "FBdPlane_FboTexCoord");
    EXPECT_EQ(scene->FrameBuffers()[1]->Name(), "FBdPlane_Fbo");
    EXPECT_EQ(plane->GetFboTexCoord(), scene->FrameBuffers()[0]);
    EXPECT_EQ(plane->GetFbo(), scene->FrameBuffers()[1]);
    EXPECT_EQ(plane->GetFboTexCoord()->Size().x, 256.0f);
    EXPECT_EQ(plane->GetFbo()->Size().x, 256.0f);
    // Target 0 of the dot frame buffer takes the coloured dots, and target 1 takes the coordinate
    // pass that a later test reads.
    EXPECT_EQ(plane->GetFbo()->TargetCount(), 2);

    EXPECT_EQ(plane->Name(), "FBdPlane");
    EXPECT_EQ(plane->GetObjectId(), VT_ObjectID::Visual);
    ASSERT_EQ(plane->ChildCount(), 1);
    EXPECT_EQ(plane->Child(0), plane->GetVisualPlane());
    EXPECT_NE(plane->GetVisualPlane()->Shader(), nullptr);
    // A scale of 2.56 maps dot coordinates 0 to 100 onto the 256-pixel targets, so a coordinate of
    // 50 lands on texel 128.
    EXPECT_EQ(plane->GetDots()->GetCoordinateScale(), 2.56f);
    EXPECT_EQ(plane->GetDots()->GetMasses()->size(), 46u);
    EXPECT_EQ(scene->Worlds().size(), 2u);

    std::vector<std::string> groups;
    for (const auto& g : plane->GetStyleConnector()->GetGroups()) groups.push_back(g->GetName());
    EXPECT_EQ(groups, (std::vector<std::string>{"Standard", "Dot", "Physic", "Dots"}));
    EXPECT_EQ(plane->GetTextures(), "dot.png;dot.png;rnd.png;cTrans.png");
    // The shape sprite fills the sprite target.
    EXPECT_EQ(plane->GetShapeSprite()->Size().X(), 256.0f);
    EXPECT_TRUE(log.PrintedEndsWith("CreateStyleConnector for FBdPlane"));
}

TEST_F(FBdPlaneGl, PassesDrawTheDotsAndAChangedColourArrayShows) {
    SetBands(0.0f);
    OneColouredDot(Vector3(1, 0, 0));
    Frames(1);
    // Sprite target 0: the white shape on transparent black.
    const auto sprite = TargetTexel(*plane->GetFboTexCoord(), 0, 128, 128);
    EXPECT_GT(sprite[0], 240);
    EXPECT_GT(sprite[3], 240);
    // A corner texel far from every dot stays transparent.
    EXPECT_EQ(TargetTexel(*plane->GetFboTexCoord(), 0, 1, 1)[3], 0);
    // Dot target 0: the one coloured dot at the centre, black beyond it.
    const auto red = TargetTexel(*plane->GetFbo(), 0, 128, 128);
    EXPECT_GT(red[0], 240);
    EXPECT_LT(red[1], 15);
    EXPECT_LT(red[2], 15);
    EXPECT_LT(TargetTexel(*plane->GetFbo(), 0, 2, 2)[0], 15);

    // Changing one entry of the colour array is enough for the next frame to show it.
    DotsArray("Color").SetValue(0, Vector3(0, 1, 0));
    Frames(1);
    const auto green = TargetTexel(*plane->GetFbo(), 0, 128, 128);
    EXPECT_LT(green[0], 15);
    EXPECT_GT(green[1], 240);
}

TEST_F(FBdPlaneGl, BandsMoveDotsTowardTheirDestinations) {
    OneColouredDot(Vector3(1, 1, 1));
    DotItem("Size").SetValue(Vector3(0.3f, 0, 0));
    // A home x of 25 and a destination x of 75 map to texels 64 and 192.
    DotsArray("Position").SetValue(0, Vector3(25, 50, 0));
    DotsArray("PositionDest").SetValue(0, Vector3(75, 50, 0));
    SetBands(0.0f);
    Frames(1);
    EXPECT_GT(TargetTexel(*plane->GetFbo(), 0, 64, 128)[0], 200);
    EXPECT_LT(TargetTexel(*plane->GetFbo(), 0, 192, 128)[0], 15);
    // Band 1 moves the dot all the way from home to destination, so the lit texel moves from 64 to
    // 192.
    SetBands(1.0f);
    Frames(1);
    EXPECT_LT(TargetTexel(*plane->GetFbo(), 0, 64, 128)[0], 15);
    EXPECT_GT(TargetTexel(*plane->GetFbo(), 0, 192, 128)[0], 200);
}

TEST_F(FBdPlaneGl, TexCoordPassGreyFollowsItsStyleValues) {
    OneColouredDot(Vector3(1, 1, 1));
    SetBands(0.0f);
    // Grey level 0 of the shape sprite: the coordinate pass stays black.
    Frames(1);
    const auto off = TargetTexel(*plane->GetFbo(), 1, 128, 128);
    // Target 1 stays dark at the default grey level, the z of TexCoordBlendTypes, which is 0.
    EXPECT_LT(off[0] + off[1] + off[2], 10);
    // A white sprite carries the coordinate picture (red: column, green: row).
    DotItem("TexCoordBlendTypes").SetValue(Vector3(6, 7, 255));
    DotItem("TexCoordVis").SetValue(Vector3(1, 0, 0));
    Frames(1);
    const auto on = TargetTexel(*plane->GetFbo(), 1, 128, 128);
    // At the centre both the column and the row are about half, 128, give or take 30.
    EXPECT_NEAR(on[0], 128, 30);
    EXPECT_NEAR(on[1], 128, 30);
}

TEST_F(FBdPlaneGl, SpriteTargetsKeepTheirPixelsUntilTheirLookChanges) {
    const auto targets = [this] {
        std::vector<std::vector<uint8_t>> texels;
        for (const auto& tile : plane->GetFboTexCoord()->Fbo()->colorTextures->GetSurfaces()) {
            int w = 0;
            int h = 0;
            texels.push_back(GlTest::Texels(tile->GetGlTextureId(), w, h));
        }
        return texels;
    };
    auto& texCoordBlend = DotItem("TexCoordBlendTypes");
    Frames(1);
    // The first frame clears the coordinate buffer and draws its targets.
    EXPECT_TRUE(plane->GetFboTexCoord()->ClearFlag());
    const auto first = targets();
    // The index of the alpha byte of texel (128, 128) in rows of 256 RGBA texels is 128 * 256 * 4
    // + 128 * 4 + 3.
    EXPECT_GT(first[0][128 * 256 * 4 + 128 * 4 + 3], 240);

    // The same look: neither cleared nor drawn, the same pixels.
    Frames(2);
    // With nothing changed, the buffer is neither cleared nor redrawn, so its pixels stay those of
    // the first frame.
    EXPECT_FALSE(plane->GetFboTexCoord()->ClearFlag());
    EXPECT_EQ(targets(), first);

    // A grey level redraws both targets; going back gives the first pixels.
    texCoordBlend.SetValue(Vector3(6, 7, 255));
    Frames(1);
    EXPECT_TRUE(plane->GetFboTexCoord()->ClearFlag());
    const auto grey = targets();
    // Target 0 holds the shape alone and looks the same, while target 1 changes with the grey
    // level.
    EXPECT_EQ(grey[0], first[0]);
    EXPECT_NE(grey[1], first[1]);
    Frames(1);
    EXPECT_EQ(targets(), grey);
    texCoordBlend.SetValue(Vector3(6, 7, 0));
    Frames(1);
    // Going back to grey level 0 redraws the very first pixels.
    EXPECT_EQ(targets(), first);

    // So does another shape picture, here a copy of the same one.
    std::filesystem::copy_file(dir.File("textures/shape/dot.png"), dir.File("textures/shape/copy.png"));
    plane->GetStyleConnector()->GetConnectGroup("Dot")->GetConnectData("Textures")->AsSingle<std::string>().SetValue(
        "copy.png;dot.png;rnd.png;cTrans.png");
    Frames(1);
    EXPECT_TRUE(plane->GetFboTexCoord()->ClearFlag());
    EXPECT_EQ(targets(), first);
}

TEST_F(FBdPlaneGl, TexturesChangeOnlyForPicturesThatLoad) {
    auto& textures = plane->GetStyleConnector()->GetConnectGroup("Dot")->GetConnectData("Textures")->AsSingle<std::string>();
    const auto shape = plane->GetShapeTexture();
    textures.SetValue("missing.png;dot.png;rnd.png;cTrans.png");
    // The logged path is built with doubled separators.
    EXPECT_TRUE(log.PrintedEndsWith("Error loading textures//shape//missing.png"));
    EXPECT_EQ(plane->GetTextures(), "dot.png;dot.png;rnd.png;cTrans.png");
    // A picture that fails to load leaves both the name list and the shape texture as they were.
    EXPECT_EQ(plane->GetShapeTexture(), shape);
    // The replaced back picture is given back to the texture cache.
    auto& cache = *engine->Video()->GetSurfaceManager();
    // The number of users of the back picture in the cache, taken before it is replaced.
    const int users = cache.GetCount("textures//background//cTrans.png");
    textures.SetValue("dot.png;dot.png;rnd.png;cBlack.png");
    EXPECT_EQ(plane->GetTextures(), "dot.png;dot.png;rnd.png;cBlack.png");
    // Replacing the picture drops one user of the old one, and the new one has exactly one user.
    EXPECT_EQ(cache.GetCount("textures//background//cTrans.png"), users - 1);
    EXPECT_EQ(cache.GetCount("textures//background//cBlack.png"), 1);
    Frames(1);
}

TEST_F(FBdPlaneGl, BackBlendTypesReachTheBackPlane) {
    DotItem("BackBlendTypes").SetValue(Vector3(14, 13, 128));
    EXPECT_EQ(plane->GetBackPlane()->Alpha(), 128);
    DotItem("BackBlendTypes").SetValue(Vector3(13.9f, 2.5f, 300));
    // Alpha 300 leaves the back plane without an alpha of its own, though it is still visible.
    EXPECT_EQ(plane->GetBackPlane()->OwnAlpha().has_value(), false);
    EXPECT_TRUE(plane->GetBackPlane()->IsVisible());
    DotItem("BackBlendTypes").SetValue(Vector3(8, 6, 0));
    // Alpha 0 hides the back plane.
    EXPECT_FALSE(plane->GetBackPlane()->IsVisible());
    DotItem("BackBlendTypes").SetValue(Vector3(15, 0, 0));
    EXPECT_TRUE(log.PrintedEndsWith("BackBlendTypes, invalid Values"));
    // The refused value keeps the source of 8 from the last accepted value.
    EXPECT_EQ(plane->GetBackBlendTypes().x, 8.0f);
}

TEST_F(FBdPlaneGl, TheDotPassTestsDepthOnlyWhereADotCouldBeHidden) {
    Frames(1);
    // All dots are at depth 0, so none can hide another and the depth test stays off.
    EXPECT_FALSE(plane->GetFbo()->DepthTested());
    // One dot lifted out of the others' plane.
    DotsArray("Position").SetValue(0, Vector3(50, 50, 3));
    DotsArray("PositionDest").SetValue(0, Vector3(50, 50, 3));
    Frames(1);
    // One dot at z 3 while the rest stay at 0 turns the depth test on.
    EXPECT_TRUE(plane->GetFbo()->DepthTested());
    // All lifted alike, but up to the shown back plane.
    DotsArray("Position").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 3)));
    DotsArray("PositionDest").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 3)));
    Frames(1);
    // With all dots at the same depth there is no depth test again, even away from the zero plane.
    EXPECT_FALSE(plane->GetFbo()->DepthTested());
    DotItem("BackBlendTypes").SetValue(Vector3(6, 7, 255));
    DotsArray("Position").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 250)));
    DotsArray("PositionDest").SetValues(std::make_shared<std::vector<Vector3>>(46, Vector3(50, 50, 250)));
    Frames(1);
    EXPECT_TRUE(plane->GetBackPlane()->IsVisible());
    EXPECT_TRUE(plane->GetFbo()->DepthTested());
}

TEST_F(FBdPlaneGl, TheDotAreaHoldsEveryDrawnTexelOfTheShapeTarget) {
    // Whole until the dots were first drawn.
    EXPECT_TRUE(plane->GetDotArea()->Whole());
    SetBands(0.5f);
    // Alpha 0 hides the back plane, which would otherwise cover the whole target.
    DotItem("BackBlendTypes").SetValue(Vector3(8, 6, 0));
    OneColouredDot(Vector3(1, 1, 1));
    DotsArray("Position").SetValue(3, Vector3(10, 85, 0));
    DotsArray("PositionDest").SetValue(3, Vector3(10, 85, 0));
    DotItem("Size").SetValue(Vector3(0.3f, 0, 0));
    Frames(2);
    const auto& area = *plane->GetDotArea();
    ASSERT_FALSE(area.Whole());
    // There is one box per dot, 46 in all, even though 45 of them sit at the same place.
    EXPECT_EQ(area.Boxes().size(), 46u);
    const auto id = plane->GetFbo()->Fbo()->colorTextures->GetSurfaces().at(0)->GetGlTextureId();
    int w = 0;
    int h = 0;
    const auto texels = GlTest::Texels(id, w, h);
    long lit = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto t = GlTest::TexelAt(texels, w, x, y);
            // Fully transparent black texels count as not drawn and need no box.
            if (!(t[0] | t[1] | t[2] | t[3])) continue;
            ++lit;
            bool inside = false;
            for (const auto& b : area.Boxes()) {
                // Box corners are fractions of the target: x runs from b[0] to b[2] and y from
                // b[1] to b[3], each times the width or height. A texel counts only if it lies
                // wholly inside a box.
                inside = inside || (x >= b[0] * w && x + 1 <= b[2] * w && y >= b[1] * h && y + 1 <= b[3] * h);
            }
            ASSERT_TRUE(inside) << "texel " << x << ", " << y;
        }
    }
    // Guards against an empty target passing the loop with nothing checked.
    EXPECT_GT(lit, 0);

    // A back plane that shows covers the whole target.
    DotItem("BackBlendTypes").SetValue(Vector3(6, 7, 255));
    Frames(1);
    EXPECT_TRUE(plane->GetDotArea()->Whole());
}

TEST_F(FBdPlaneGl, ThePlaneReadsTheCoordinateTargetOnlyWhileDotsAreDrawnIntoIt) {
    const auto readsCoordinates = [&] {
        try {
            // A Common::Error from the lookup is taken to mean that the shader has no such
            // uniform.
            plane->GetVisualPlane()->Shader()->GetUniformLocation("TextureTexCoord");
            return true;
        } catch (const Common::Error&) {
            return false;
        }
    };
    DotItem("TexCoordBlendTypes").SetValue(Vector3(6, 7, 0));
    Frames(1);
    // Grey level 0 draws nothing into the coordinate target, so the plane's shader does not take
    // it.
    EXPECT_FALSE(readsCoordinates());
    DotItem("TexCoordBlendTypes").SetValue(Vector3(6, 7, 128));
    Frames(1);
    EXPECT_TRUE(readsCoordinates());
}

// A fixture without a plane, so each test can build one after changing the files.
class FBdPlaneMissingGl : public VisualGl::Fixture {};

TEST_F(FBdPlaneMissingGl, AMissingSpritePictureRaisesBeforeUse) {
    for (const std::string file : {"textures/shape/dot.png", "textures/texCoord/dot.png"}) {
        std::filesystem::path saved = dir.File("saved.png");
        // The file is moved away and back rather than deleted, so the next loop pass and later
        // tests still find it.
        std::filesystem::rename(dir.File(file), saved);
        std::string error;
        try {
            FBdPlane plane(*scene, Point3D(0.0f, -20.0f, 0.0f));
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Construction throws with this message before the plane is used, and the loader logs the
        // path it tried.
        EXPECT_EQ(error, "texture is null");
        const std::string path = file.find("shape") != std::string::npos ? "textures//shape//dot.png"
                                                                          : "textures//texCoord//dot.png";
        EXPECT_TRUE(log.PrintedEndsWith("Error loading " + path)) << path;
        std::filesystem::rename(saved, dir.File(file));
    }
}

TEST_F(FBdPlaneGl, DotsTakeTheirLookFromBandsMassesAndPicture) {
    auto dots = plane->GetDots();
    OneColouredDot(Vector3(1, 0.5f, 0));
    DotsArray("Position").SetValue(0, Vector3(20, 40, 0));
    DotsArray("PositionDest").SetValue(0, Vector3(60, 80, 0));
    const float c = dots->GetCoordinateScale();
    std::vector<float> bands(46, 0.5f);
    // With physics 0, a dot's position is its home plus the band times the way to its destination:
    // (20, 40) + 0.5 * (40, 40) = (40, 60).
    dots->Run(bands, plane->GetShapeTexture(), 0.0f);
    auto node = dots->GetDotNode(0);
    // Size 1 at T 256: scale 0.25, the pivot offset half of 64 pixels.
    EXPECT_FLOAT_EQ(node->Scale()->X(), 0.25f);
    // 40 * 2.56 - 32 = 70.4.
    EXPECT_NEAR(node->Position().X(), 40 * c - 32, 1e-3f);
    EXPECT_NEAR(node->Position().Y(), 60 * c - 32, 1e-3f);
    EXPECT_EQ(node->GetColor().r, 255);
    // A green of 0.5 gives 127, because 0.5 * 255 = 127.5 is cut down.
    EXPECT_EQ(node->GetColor().g, 127);
    EXPECT_EQ(dots->GetActiveBlendTypes().x, 1.0f);

    // Fewer than 46 bands: the look stays.
    DotsArray("Color").SetValue(0, Vector3(0, 0, 1));
    dots->Run(std::vector<float>(45, 1.0f), plane->GetShapeTexture(), 0.0f);
    // The dot stays red because 45 bands leave every dot as it was.
    EXPECT_EQ(node->GetColor().r, 255);
    // A colour array of 3 dots: the others keep their look.
    dots->SetColors(std::make_shared<std::vector<Vector3>>(3, Vector3(0, 1, 0)));
    dots->Run(bands, plane->GetShapeTexture(), 0.0f);
    EXPECT_EQ(node->GetColor().g, 255);
    // Dot 3 has no entry in the 3-entry array, so it keeps its black.
    EXPECT_EQ(dots->GetDotNode(3)->GetColor().g, 0);

    // Physics 1: the mass's position, kept inside the square.
    auto mass = dots->GetMass(0);
    mass->SetPosition(Point3D(120.0f, -5.0f, 0.0f));
    dots->Run(bands, plane->GetShapeTexture(), 1.0f);
    // An x of 120 is clamped to 100 and a y of -5 to 0, so the node's y is just the pivot offset,
    // -32.
    EXPECT_EQ(mass->Position().X(), 100.0f);
    EXPECT_NEAR(node->Position().X(), 100 * c - 32, 1e-3f);
    EXPECT_NEAR(node->Position().Y(), -32.0f, 1e-3f);
    // Dot indices run from 0 to 45.
    EXPECT_THROW(dots->GetMass(46), Common::IllegalArgument);
    EXPECT_THROW(dots->GetDotNode(-1), Common::IllegalArgument);

    // A picture half as wide doubles the dots' scale.
    auto half = engine->Video()->GetFactory()->CreateTexture("half", Common::Point2D(128, 128));
    dots->Run(bands, half, 0.0f);
    // The width is taken from the picture passed to Run.
    EXPECT_EQ(dots->GetTextureWidth(), 128.0f);
    EXPECT_FLOAT_EQ(node->Scale()->X(), 0.5f);

    // The coordinate pass sets grey levels only.
    dots->PrepareRunTexCoord(std::vector<float>(46, 1.0f), plane->GetShapeTexture());
    EXPECT_EQ(node->GetColor().r, 255);  // 0.5 + 1 * 0.5
    EXPECT_EQ(node->GetColor().g, 255);
    // The coordinate pass switches the active blend types to those of TexCoordBlendTypes, whose
    // source is 6 by default.
    EXPECT_EQ(dots->GetActiveBlendTypes().x, 6.0f);
    // The scale is left alone and stays 0.5 from the half-width picture, even though the
    // full-width shape texture was passed.
    EXPECT_FLOAT_EQ(node->Scale()->X(), 0.5f);
    std::string error;
    try {
        dots->PrepareRunTexCoord(bands, nullptr);
    } catch (const Common::Error& e) {
        error = e.what();
    }
    // A null picture throws a Common::Error with this message.
    EXPECT_EQ(error, "PrepareRunTexCoord, texture is null");
}
