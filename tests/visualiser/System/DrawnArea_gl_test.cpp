// A target plane that lands texel for pixel samples its texture nearest
// instead of linearly, and onto transparent black, where its fragments are
// its texels, copies them: drawn both ways into frame buffers of several
// sizes, a noisy texture must give the same pixels, and a plane half a
// pixel off or a little larger must keep the linear filter.

#include "visualiser/System/DrawnArea.h"

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "../Visuals/VisualGlSupport.h"

using Common::Point2D;
using Common::Point3D;
using namespace Vistrel;

namespace {

std::vector<uint8_t> TargetTexels(const GameEngine2D::FrameBufferNode& fbo, std::size_t index) {
    const auto id = fbo.Fbo()->colorTextures->GetSurfaces().at(index)->GetGlTextureId();
    int width = 0;
    int height = 0;
    return GlTest::Texels(id, width, height);
}

class DrawnAreaGl : public VisualGl::Fixture {
protected:
    // A texture of random texels, as the screen's targets are made.
    std::shared_ptr<GameEngine2D::Texture> NoiseTexture(int w, int h, std::mt19937& random) {
        GameEngine2D::Factory& factory = *engine->Video()->GetFactory();
        const auto surfaces = factory.CreateEmptyTextures("noise", Point2D(w, h), 1);
        std::vector<uint8_t> noise(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
        for (auto& byte : noise) byte = static_cast<uint8_t>(random());
        glBindTexture(GL_TEXTURE_2D, surfaces->GetSurfaces().front()->GetGlTextureId());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
        return factory.CreateTextureFromSurface(surfaces->GetSurfaces().front(), "noiseTex");
    }

    // A plain plane showing texture and a clipped one on the same mesh, both
    // placed by place.
    std::pair<std::shared_ptr<GameEngine2D::StaticMeshNode>, std::shared_ptr<ClippedMeshNode>> Planes(
        const std::shared_ptr<GameEngine2D::Texture>& texture,
        const std::function<void(GameEngine2D::StaticMeshNode&)>& place) {
        const auto made = scene->NodeFactory()->CreateStaticMeshsNode("daten//modelle//planeC.obj", Point3D(0, 0, 0));
        EXPECT_FALSE(made.empty());
        const auto plain = made.front();
        plain->Mesh()->GetMaterial()->SetTexture(texture, 0);
        const auto clipped = std::make_shared<ClippedMeshNode>(plain->Name(), plain->Mesh(), nullptr);
        place(*plain);
        place(*clipped);
        return {plain, clipped};
    }

    // The plain plane into target 0, the clipped one into target 1.
    std::shared_ptr<GameEngine2D::FrameBufferNode> RenderBoth(Point2D size, Common::Color clear,
                                                              const std::shared_ptr<GameEngine2D::Node>& plain,
                                                              const std::shared_ptr<GameEngine2D::Node>& clipped) {
        const auto fbo = scene->CreateFBO("both" + std::to_string(fbos++), size, 2);
        fbo->SetClearFlag(true);
        fbo->SetClearColor(clear);
        fbo->Root(0)->AddChild(plain, true);
        fbo->Root(1)->AddChild(clipped, true);
        return fbo;
    }

    int fbos = 0;
};

}  // namespace

TEST_F(DrawnAreaGl, APlaneTexelForPixelGivesTheLinearFiltersPixels) {
    struct Case {
        int w, h;
        float shift, grow;
        bool nearest;
    };
    const Case cases[] = {
        {900, 600, 0.0f, 0.0f, true},  {1280, 720, 0.0f, 0.0f, true}, {640, 480, 0.0f, 0.0f, true},
        {333, 77, 0.0f, 0.0f, true},   {64, 64, 0.5f, 0.0f, false},   {64, 64, 0.0f, 0.5f, false},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", shift " + std::to_string(c.shift) +
                     ", grow " + std::to_string(c.grow));
        const Point2D size(static_cast<float>(c.w), static_cast<float>(c.h));
        const auto texture = NoiseTexture(c.w, c.h, random);
        const auto [linear, exact] = Planes(texture, [&](GameEngine2D::StaticMeshNode& node) {
            // As the screen places its planes; modulated by a vertex alpha.
            node.SetPosition(Point3D(size.x / 2.0f + c.shift, size.y / 2.0f, 5.0f));
            node.SetRotation(Point3D(0.0f, 180.0f, 180.0f));
            node.SetScale(Point3D(size.x / 2.0f + c.grow, size.y / 2.0f, 1.0f));
            node.SetAlpha(200);
        });
        const auto fbo = RenderBoth(size, Common::Color(10, 20, 30, 255), linear, exact);
        fbo->Render(*engine);

        EXPECT_EQ(exact->DrewTexelForPixel(), c.nearest);
        const auto expected = TargetTexels(*fbo, 0);
        EXPECT_EQ(TargetTexels(*fbo, 1), expected);
        // The texture is left filtering linearly.
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, texture->GetSurfaces()->GetSurfaces().front()->GetGlTextureId());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);
        fbo->SetActive(false);
    }
}

TEST_F(DrawnAreaGl, APlaneOntoTransparentBlackCopiesItsTexelsOnlyWhereThatGivesItsPixels) {
    struct Case {
        const char* name;
        float shiftX, shiftY;
        int alpha;
        GameEngine2D::BlendFunction blend;
        bool copied;
    };
    const Case cases[] = {
        {"added", 0, 0, 255, {1, 1}, true},
        {"kept where the target is black", 0, 0, 255, {1, 7}, true},
        {"partly outside", 7, -3, 255, {1, 1}, true},
        {"faded", 0, 0, 200, {1, 1}, false},
        {"weighed by alpha", 0, 0, 255, {6, 7}, false},
    };
    const int w = 160;
    const int h = 90;
    std::mt19937 random(11);
    const auto texture = NoiseTexture(w, h, random);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [drawn, copying] = Planes(texture, [&](GameEngine2D::StaticMeshNode& node) {
            node.SetPosition(Point3D(w / 2.0f + c.shiftX, h / 2.0f + c.shiftY, 5.0f));
            node.SetRotation(Point3D(0.0f, 180.0f, 180.0f));
            node.SetScale(Point3D(w / 2.0f, h / 2.0f, 1.0f));
            node.SetAlpha(c.alpha);
            node.SetBlendFunction(c.blend.GetSourceF(), c.blend.GetDestF());
        });
        copying->SetDrawsOnClearedTarget(true);
        const auto fbo = RenderBoth(Point2D(w, h), Common::Color(0, 0, 0, 0), drawn, copying);
        fbo->SetDepthTested(false);
        fbo->Render(*engine);
        EXPECT_EQ(copying->DrewByCopy(), c.copied);
        EXPECT_EQ(TargetTexels(*fbo, 1), TargetTexels(*fbo, 0));
        fbo->SetActive(false);
    }
}

// A plane told where its texture holds anything draws only what that part
// can reach and counts only that as drawn: the same pixels as the whole
// plane, turned and scaled, with parts at the texture's border wrapping.
TEST_F(DrawnAreaGl, APlaneToldWhereItsTextureHoldsAnythingDrawsAndCountsOnlyThere) {
    const int t = 64;
    // Large enough that boxes this far apart are not worth joining.
    const int w = 800;
    const int h = 640;
    // Texels (x0, y0, x1, y1) that hold noise; the rest is transparent black.
    const std::vector<std::array<int, 4>> filled = {{5, 10, 15, 20}, {40, 30, 60, 34}, {0, 50, 6, 64}};
    std::mt19937 random(13);
    const auto texture = NoiseTexture(t, t, random);
    std::vector<uint8_t> texels(static_cast<std::size_t>(t * t * 4), 0);
    glBindTexture(GL_TEXTURE_2D, texture->GetSurfaces()->GetSurfaces().front()->GetGlTextureId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const auto source = std::make_shared<DrawnArea>();
    std::vector<uint8_t> kept(texels.size(), 0);
    for (const auto& f : filled) {
        for (int y = f[1]; y < f[3]; ++y) {
            for (int x = f[0]; x < f[2]; ++x) {
                for (int k = 0; k < 4; ++k) kept[(y * t + x) * 4 + k] = texels[(y * t + x) * 4 + k];
            }
        }
        source->Add(f[0] / float(t), f[1] / float(t), f[2] / float(t), f[3] / float(t), t, t);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t, t, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());

    const auto made = scene->NodeFactory()->CreateStaticMeshsNode("daten//modelle//planeC.obj", Point3D(0, 0, 0));
    ASSERT_FALSE(made.empty());
    const auto whole = made.front();
    whole->Mesh()->GetMaterial()->SetTexture(texture, 0);
    const auto area = std::make_shared<DrawnArea>();
    const auto measured = std::make_shared<MeasuredMeshNode>(whole->Name(), whole->Mesh(), area);
    measured->SetSource(source, true);
    const std::vector<GameEngine2D::StaticMeshNode*> both = {whole.get(), measured.get()};
    for (GameEngine2D::StaticMeshNode* node : both) {
        node->SetPosition(Point3D(w / 2.0f, h / 2.0f, 5.0f));
        node->SetRotation(Point3D(0.0f, 180.0f, 200.0f));
        node->SetScale(Point3D(280.0f, 220.0f, 1.0f));
    }
    const auto fbo = RenderBoth(Point2D(w, h), Common::Color(0, 0, 0, 0), whole, measured);
    fbo->SetDepthTested(false);
    fbo->Render(*engine);
    EXPECT_TRUE(measured->DrewClipped());
    const auto expected = TargetTexels(*fbo, 0);
    EXPECT_EQ(TargetTexels(*fbo, 1), expected);

    // Every pixel drawn lies in the area, which is well short of the plane.
    ASSERT_FALSE(area->Whole());
    const auto pixelsIn = [&] {
        long pixels = 0;
        for (const auto& b : area->Boxes()) pixels += std::lround((b[2] - b[0]) * w) * std::lround((b[3] - b[1]) * h);
        return pixels;
    };
    const long counted = pixelsIn();
    long lit = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x) * 4;
            if (!(expected[i] | expected[i + 1] | expected[i + 2] | expected[i + 3])) continue;
            ++lit;
            bool inside = false;
            for (const auto& b : area->Boxes()) {
                inside = inside || (x >= b[0] * w - 0.01f && x + 1 <= b[2] * w + 0.01f && y >= b[1] * h - 0.01f &&
                                    y + 1 <= b[3] * h + 0.01f);
            }
            ASSERT_TRUE(inside) << "pixel " << x << ", " << y;
        }
    }
    EXPECT_GT(lit, 0);

    // Told nothing, it draws and counts the whole plane.
    measured->SetSource(nullptr, true);
    area->Clear();
    fbo->Render(*engine);
    EXPECT_FALSE(measured->DrewClipped());
    EXPECT_EQ(TargetTexels(*fbo, 1), expected);
    ASSERT_EQ(area->Boxes().size(), 1u);
    EXPECT_LT(2 * counted, pixelsIn());
    fbo->SetActive(false);
}

// A picture is measured where it will land, with its parent's matrices.
TEST_F(DrawnAreaGl, APictureIsMeasuredWhereItWillLand) {
    const int w = 100;
    const int h = 80;
    auto& factory = *engine->Video()->GetFactory();
    const auto picture = factory.CreateTexture("pic", Point2D(16, 8));
    const auto node = std::make_shared<MeasuredPictureNode>("pic", picture, Point3D(10, 20, 0));
    node->SetScale(Point3D(2, 3, 1));
    const auto area = std::make_shared<DrawnArea>();
    const auto fbo = scene->CreateFBO("picture", Point2D(w, h), 1);
    fbo->Root(0)->AddChild(node, true);
    fbo->SetOnAfterRender([&](GameEngine2D::GameEngine&, int) { MeasurePictures({node}, *area); });
    fbo->Render(*engine);
    ASSERT_EQ(area->Boxes().size(), 1u);
    // 32 x 24 pixels from (10, 20) down the target; GL counts rows from the bottom.
    const auto box = area->Boxes().front();
    EXPECT_NEAR(box[0] * w, 10.0f, 1e-3f);
    EXPECT_NEAR(box[2] * w, 42.0f, 1e-3f);
    EXPECT_NEAR(box[1] * h, h - 44.0f, 1e-3f);
    EXPECT_NEAR(box[3] * h, h - 20.0f, 1e-3f);
    // Its pixels, give or take the rounding of the projection.
    ASSERT_TRUE(node->LastBox().has_value());
    const std::array<int, 4> pixels{10, h - 44, 42, h - 20};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((*node->LastBox())[k], pixels[k], 1) << k;

    // Turned, it is not measured: where it lands counts as anywhere.
    node->SetRotation(Point3D(0, 0, 10));
    area->Clear();
    fbo->Render(*engine);
    EXPECT_TRUE(area->Whole());
    EXPECT_FALSE(node->LastBox().has_value());
    fbo->SetActive(false);
}

// A plane promised to sample only part of its texture says whether its next
// draw kept to it.
TEST_F(DrawnAreaGl, APlaneSaysWhetherItSampledOnlyWhereItWasPromised) {
    const int w = 120;
    const int h = 90;
    std::mt19937 random(17);
    const auto made = scene->NodeFactory()->CreateStaticMeshsNode("daten//modelle//planeC.obj", Point3D(0, 0, 0));
    ASSERT_FALSE(made.empty());
    made.front()->Mesh()->GetMaterial()->SetTexture(NoiseTexture(32, 32, random), 0);
    const auto plane = std::make_shared<MeasuredMeshNode>(made.front()->Name(), made.front()->Mesh(), nullptr);
    // Half of it beyond the target's right edge.
    plane->SetPosition(Point3D(w, h / 2.0f, 5.0f));
    plane->SetRotation(Point3D(0.0f, 180.0f, 180.0f));
    plane->SetScale(Point3D(w / 2.0f, h / 2.0f, 1.0f));
    const auto fbo = RenderBoth(Point2D(w, h), Common::Color(0, 0, 0, 0), made.front(), plane);
    // Foretold in the pass's view, with the transform the plane is drawn with.
    std::array<double, 4> sampled{};
    fbo->SetOnAfterRender([&](GameEngine2D::GameEngine& e, int i) {
        if (i != 1) return;
        plane->PushOwnTransform(*e.Video());
        EXPECT_TRUE(plane->SampledBox(sampled));
        e.Video()->PopTransform();
    });
    fbo->Render(*engine);
    EXPECT_NEAR((sampled[2] - sampled[0]) * (sampled[3] - sampled[1]), 0.5, 1e-6);
    EXPECT_FALSE(plane->PromiseBroken());

    plane->Promise(sampled);
    fbo->Render(*engine);
    EXPECT_FALSE(plane->PromiseBroken());
    plane->Promise({sampled[0] + 0.1, sampled[1] + 0.1, sampled[2] - 0.1, sampled[3] - 0.1});
    fbo->Render(*engine);
    EXPECT_TRUE(plane->PromiseBroken());
    fbo->SetActive(false);
}
