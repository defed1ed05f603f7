// Frame-buffer nodes and text nodes for real: a window under Xvfb, TrueType
// text, pixels read back from the textures.

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Scene/TextsNode.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"
#include "SceneTestSupport.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

namespace {

// System font file. SetUp copies it into each test's temporary directory.
const char* const kVera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

// A renderer drawing into the engine object's window, also noting where text
// textures are placed.
class NotingEngine : public Engine {
public:
    // PushTransform records the x of every pushed position, or 0 with none. DrawTextureDefaultSize
    // pairs the latest pushed x with the texture's width, so a test sees where each character
    // lands. This relies on a push coming before every draw. Both calls then pass on to the real
    // renderer.
    NotingEngine() : Engine(VideoSettings(Point2D(320, 240), 32, false, false, 4096), nullptr, NoWindow{}) {}
    void PushTransform(const std::optional<Point3D>& p, const std::optional<Point3D>& r,
                       const std::optional<Point3D>& s) override {
        pushed.push_back(p ? p->X() : 0.0f);
        Engine::PushTransform(p, r, s);
    }
    void DrawTextureDefaultSize(const std::shared_ptr<Texture>& texture, Color color, bool flipY) override {
        drawn.push_back({pushed.back(), texture->GetSize().x});
        Engine::DrawTextureDefaultSize(texture, color, flipY);
    }
    std::vector<float> pushed;
    std::vector<std::pair<float, float>> drawn;  // x and width
};

// A node drawing an opaque quad of its size.
class QuadNode : public EmptyNode {
public:
    QuadNode(const std::string& name, Point3D size, Color color)
        : EmptyNode(name, Point3D(0, 0, 0), size), color(color) {}
    // Fills the node's width and height with its colour, starting at the current transform.
    void Draw(GameEngine& engine) override {
        engine.Video()->DrawQuad(Point2D(Size().X(), Size().Y()), color);
    }
    Color color;
};

std::array<int, 4> TexelOf(const std::shared_ptr<FboIDs>& fbo, size_t target, int x, int y) {
    // Reads the whole level-0 image of the given colour target as tightly packed RGBA bytes, then
    // picks one texel.
    const GLuint texture = fbo->colorTextures->GetSurfaces()[target]->GetGlTextureId();
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<unsigned char> texels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Texture rows run bottom-up; y counts from the top.
    const size_t i = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u;
    // Example: for a 64×64 texture, x = 20 and y = 8 read row 64-1-8 = 55, at byte (55·64+20)·4.
    return {texels[i], texels[i + 1], texels[i + 2], texels[i + 3]};
}

class SceneNodesGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The engine is shared by every test in the suite. The cast relies on that engine having
        // been made by this NotingEngine factory.
        engine_ = SceneTest::SharedEngine([] { return std::make_unique<NotingEngine>(); });
        if (engine_) renderer_ = static_cast<NotingEngine*>(engine_->Video());
    }

    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_NE(engine_, nullptr);
        scene = std::make_shared<Scene>("gl", engine_);
        std::filesystem::copy_file(kVera, dir.File("Vera.ttf"));
        // The counter gives each test's font its own id, so the cache counts cannot pick up
        // characters from an earlier test.
        font = std::make_shared<Font>("vera" + std::to_string(++fontCounter_), dir.File("Vera.ttf"), 16,
                                      Color(255, 255, 255, 255));
        // The renderer outlives the tests, so its notes are emptied before each one.
        renderer_->pushed.clear();
        renderer_->drawn.clear();
    }
    void TearDown() override {
        if (scene) scene->Dispose();
    }

    std::shared_ptr<TextNode> Text(const std::string& text) {
        return scene->NodeFactory()->CreateTextNode("text", Point3D(0, 0, 0), font, text);
    }
    int CacheCount(const std::string& character) {
        // Counts the holders of one character's picture in the surface manager. The key is
        // "[genericFont|", the font id, "|" and the character.
        return engine_->Video()->GetSurfaceManager()->GetCount("[genericFont|" + font->GetFontId() + "|" + character);
    }

    static inline SceneTest::TestGameEngine* engine_ = nullptr;
    static inline NotingEngine* renderer_ = nullptr;
    static inline int fontCounter_ = 0;
    std::shared_ptr<Scene> scene;
    TestSupport::TempDir dir;
    std::shared_ptr<Font> font;
};

}  // namespace

TEST_F(SceneNodesGl, FrameBufferNodeRendersEachRootIntoItsOwnTexture) {
    auto node = scene->CreateFBO("fboTwo", Point2D(64, 64), 2);
    ASSERT_EQ(scene->FrameBuffers().size(), 1u);
    node->SetClearFlag(true);
    node->SetClearColor(Color(0, 0, 255, 255));
    // Target 0 gets a red 16×16 quad and target 1 a green 32×8 quad, both over a blue clear.
    node->Root(0)->AddChild(std::make_shared<QuadNode>("red", Point3D(16, 16, 0), Color(255, 0, 0, 255)), true);
    node->Root(1)->AddChild(std::make_shared<QuadNode>("green", Point3D(32, 8, 0), Color(0, 255, 0, 255)), true);
    scene->Update(1000);
    const auto fbo = node->Fbo();
    EXPECT_EQ(TexelOf(fbo, 0, 8, 8), (std::array<int, 4>{255, 0, 0, 255}));
    // (20,8) lies right of the 16-wide red quad, so it shows the blue clear colour.
    EXPECT_EQ(TexelOf(fbo, 0, 20, 8), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(TexelOf(fbo, 1, 20, 4), (std::array<int, 4>{0, 255, 0, 255}));
    // (8,12) lies below the green quad, which is only 8 high.
    EXPECT_EQ(TexelOf(fbo, 1, 8, 12), (std::array<int, 4>{0, 0, 255, 255}));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    // After drawing into the frame buffer, the default frame buffer 0 is bound again.
    EXPECT_EQ(bound, 0);

    // Inactive: nothing is drawn, the textures keep what they hold.
    node->SetActive(false);
    // The quad turns yellow, but the inactive node draws nothing, so the texel stays red.
    static_cast<QuadNode&>(*node->Root(0)->Child(0)).color = Color(255, 255, 0, 255);
    scene->Update(1016);
    EXPECT_EQ(TexelOf(fbo, 0, 8, 8), (std::array<int, 4>{255, 0, 0, 255}));

    // Disposing the scene deletes the frame buffer and its textures.
    const GLuint texture = fbo->colorTextures->GetSurfaces()[0]->GetGlTextureId();
    scene->Dispose();
    EXPECT_EQ(node->Fbo(), nullptr);
    EXPECT_EQ(glIsFramebufferEXT(fbo->fboId), GL_FALSE);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

TEST_F(SceneNodesGl, DisposingTheSceneGivesBackThePicturesOfItsFrameBufferTrees) {
    auto node = scene->CreateFBO("fboText", Point2D(64, 64), 2);
    node->Root(0)->AddChild(Text("x"), true);
    // Drawn into both targets and on screen: given back once.
    auto shared = Text("y");
    node->Root(0)->AddChild(shared, true);
    node->Root(1)->AddChild(shared, true);
    scene->Root()->AddChild(shared, true);
    ASSERT_EQ(CacheCount("x"), 1);
    ASSERT_EQ(CacheCount("y"), 1);
    scene->Dispose();
    EXPECT_EQ(CacheCount("x"), 0);
    EXPECT_EQ(CacheCount("y"), 0);
    // Disposal reaches the frame buffer's second root as well.
    EXPECT_TRUE(node->Root(1)->IsDisposed());
}

TEST_F(SceneNodesGl, TextWidthsAndIndexLookup) {
    auto node = Text("abc");
    const auto& textures = node->Textures();
    ASSERT_EQ(textures.size(), 3u);
    const float wa = textures[0]->GetSize().x;
    const float wb = textures[1]->GetSize().x;
    const float wc = textures[2]->GetSize().x;
    EXPECT_EQ(node->Size().X(), wa + wb + wc);
    EXPECT_EQ(node->Size().Y(), textures[2]->GetSize().y);
    // TextWidth(i) sums the first i widths. The index is clamped: -1 gives 0 and 9 gives the full
    // width.
    EXPECT_EQ(node->TextWidth(2), wa + wb);
    EXPECT_EQ(node->TextWidth(-1), 0.0f);
    EXPECT_EQ(node->TextWidth(9), wa + wb + wc);
    // TextureIndexAt counts the characters whose left edge lies strictly left of x. So 0 and below
    // give 0, anything up to wa gives 1, just past wa gives 2, and past the end gives 3.
    EXPECT_EQ(node->TextureIndexAt(0.0f), 0);
    EXPECT_EQ(node->TextureIndexAt(-3.0f), 0);
    EXPECT_EQ(node->TextureIndexAt(wa / 2), 1);
    EXPECT_EQ(node->TextureIndexAt(wa), 1);
    EXPECT_EQ(node->TextureIndexAt(wa + 0.5f), 2);
    EXPECT_EQ(node->TextureIndexAt(1000.0f), 3);
    // Right-aligned, positions count from the last texture.
    node->SetLeftAligned(false);
    // Right-aligned, the count runs from the last character leftward: wc gives 1 and just past wc
    // gives 2.
    EXPECT_EQ(node->TextureIndexAt(wc), 1);
    EXPECT_EQ(node->TextureIndexAt(wc + 0.5f), 2);
}

TEST_F(SceneNodesGl, LeftRightAndCentredLayout) {
    auto node = Text("abc");
    scene->Root()->AddChild(node, true);
    const auto& t = node->Textures();
    const float wa = t[0]->GetSize().x;
    const float wb = t[1]->GetSize().x;
    const float wc = t[2]->GetSize().x;
    const float total = wa + wb + wc;
    using Placed = std::vector<std::pair<float, float>>;

    scene->Update(1);
    // Left-aligned, each character is pushed at the running sum of the widths before it.
    EXPECT_EQ(renderer_->drawn, (Placed{{0.0f, wa}, {wa, wb}, {wa + wb, wc}}));

    renderer_->drawn.clear();
    node->SetLeftAligned(false);
    scene->Update(2);
    // Right-aligned, the text ends at 0: c starts at -wc, b at -wc-wb and a at -total.
    EXPECT_EQ(renderer_->drawn, (Placed{{-wc, wc}, {-wc - wb, wb}, {-total, wa}}));

    renderer_->drawn.clear();
    node->SetLeftAligned(true);
    node->SetCentered(true);
    scene->Update(3);
    // Centred, the first character starts at minus half the total width, turned into an int by
    // ToIntSaturated as the test does. Each later one follows at the running width.
    const float start = static_cast<float>(Common::Helper::ToIntSaturated(total / -2.0f));
    ASSERT_EQ(renderer_->drawn.size(), 3u);
    EXPECT_EQ(renderer_->drawn[0].first, start);
    EXPECT_EQ(renderer_->drawn[2].first, start + wa + wb);
}

TEST_F(SceneNodesGl, TextChangesReleaseTheOldCharacters) {
    auto node = Text("aa");
    EXPECT_EQ(CacheCount("a"), 2);
    const auto before = node->Textures();
    node->SetText("aa");
    // Setting the same text keeps the same textures and does not touch the cache counts.
    EXPECT_EQ(node->Textures(), before);
    EXPECT_EQ(CacheCount("a"), 2);

    node->SetText("b");
    // Changing the text gives back all the old characters' pictures.
    EXPECT_EQ(CacheCount("a"), 0);
    EXPECT_EQ(CacheCount("b"), 1);

    // An empty line is as high as "1" and holds nothing from the cache.
    const float oneHeight = node->Size().Y();
    node->SetText("");
    EXPECT_TRUE(node->Textures().empty());
    EXPECT_EQ(node->Size().X(), 0.0f);
    EXPECT_EQ(node->Size().Y(), oneHeight);
    // The height of "1" is measured without keeping a cache entry for "1".
    EXPECT_EQ(CacheCount("1"), 0);
    EXPECT_EQ(CacheCount("b"), 0);

    node->SetText("ab");
    node->SetTextVisible(false);
    // Hiding sets every character texture's alpha to 0; showing sets it back to 255.
    EXPECT_EQ(node->Textures()[1]->GetAlpha(), 0);
    node->SetTextVisible(true);
    EXPECT_EQ(node->Textures()[0]->GetAlpha(), 255);
    node->DisposeNode(*engine_);
    // DisposeNode empties the textures and gives back their pictures.
    EXPECT_TRUE(node->Textures().empty());
    EXPECT_EQ(CacheCount("a"), 0);
}

TEST_F(SceneNodesGl, WholeLineRenderingKeepsTextAndSize) {
    auto node = Text("abc");
    const float width = node->Size().X();
    // Whole-line rendering puts one texture in place of the per-character ones. The text and size
    // are kept, and the character pictures are given back.
    node->RenderUtf8("Hallo");
    ASSERT_EQ(node->Textures().size(), 1u);
    EXPECT_EQ(node->Textures()[0]->GetSurfaces()->GetId(), "bliblablub");
    EXPECT_EQ(node->Text(), "abc");
    EXPECT_EQ(node->Size().X(), width);
    EXPECT_EQ(CacheCount("a"), 0);
    const GLuint line = node->Textures()[0]->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId();
    node->RenderUnicode(u"Welt");
    // The replaced whole line's texture is deleted, not leaked.
    EXPECT_EQ(glIsTexture(line), GL_FALSE);
    // SetText goes back to one cached texture per character.
    node->SetText("x");
    EXPECT_EQ(node->Textures().size(), 1u);
    EXPECT_EQ(CacheCount("x"), 1);
}

TEST_F(SceneNodesGl, TextsNodeStacksOneTextNodePerLine) {
    // "\r\n" and "\n" both split lines, and the trailing newline yields a third, empty line. Lines
    // are named with the node name plus "_" and the index.
    auto texts = scene->NodeFactory()->CreateTextsNode("multi", Point3D(5, 5, 0), font, "a\r\nb\n");
    ASSERT_EQ(texts->Lines().size(), 3u);
    ASSERT_EQ(texts->ChildCount(), 3);
    EXPECT_EQ(texts->Lines()[0]->Name(), "multi_0");
    EXPECT_EQ(texts->Lines()[2]->Name(), "multi_2");
    EXPECT_EQ(texts->Lines()[0]->Text(), "a");
    EXPECT_EQ(texts->Lines()[1]->Text(), "b");
    EXPECT_EQ(texts->Lines()[2]->Text(), "");
    const float h0 = texts->Lines()[0]->Size().Y();
    const float h1 = texts->Lines()[1]->Size().Y();
    const float h2 = texts->Lines()[2]->Size().Y();
    // Each line's y is the sum of the heights above it.
    EXPECT_EQ(texts->Lines()[1]->Position().Y(), h0);
    EXPECT_EQ(texts->Lines()[2]->Position().Y(), h0 + h1);
    EXPECT_EQ(texts->Size().Y(), h0 + h1 + h2);
    // The width is the widest line; the empty third line adds no width.
    EXPECT_EQ(texts->Size().X(), std::max(texts->Lines()[0]->Size().X(), texts->Lines()[1]->Size().X()));

    texts->SetColor(Color(1, 2, 3, 4));
    EXPECT_EQ(texts->Lines()[1]->Color().g, 2);
    const auto old = texts->Lines()[0];
    // ChangeText disposes the old lines. The new lines take the colour set before.
    texts->ChangeText("only");
    ASSERT_EQ(texts->Lines().size(), 1u);
    EXPECT_TRUE(old->IsDisposed());
    EXPECT_EQ(texts->Lines()[0]->Color().b, 3);
    EXPECT_EQ(CacheCount("a"), 0);

    // Constructed empty: no lines; changed to empty later: one empty line.
    auto empty = scene->NodeFactory()->CreateTextsNode("empty", Point3D(0, 0, 0), font, "");
    EXPECT_EQ(empty->Lines().size(), 0u);
    // An empty text given at construction makes no lines, but ChangeText("") makes one empty line
    // that still has a height.
    texts->ChangeText("");
    EXPECT_EQ(texts->Lines().size(), 1u);
    EXPECT_GT(texts->Size().Y(), 0.0f);
}
