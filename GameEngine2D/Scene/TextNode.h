#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

class Engine;
class Font;
class Texture;

// One line of text in a TrueType font, drawn as its character textures side
// by side; rendered once per change of text, not per frame.
class TextNode : public Node {
public:
    // Logs "new Node: " + name. Throws Common::IllegalArgument "renderer is
    // null" and "font is null".
    TextNode(const std::string& name, Engine* renderer, const Common::Point3D& position, std::shared_ptr<Font> font,
             const std::string& text);

    // Gives the textures back.
    void Dispose(GameEngine& engine) override;
    void Draw(GameEngine& engine) override;

    // Nothing when the text is the current one.
    virtual void SetText(const std::string& text);
    // The whole line as one texture; text and size stay as they were.
    virtual void RenderUtf8(const std::string& text);
    virtual void RenderUnicode(const std::u16string& text);
    // The width of the first count textures (count clamped to the texture count).
    virtual float TextWidth(int count) const;
    // The index after the texture under x, in drawing order.
    virtual int TextureIndexAt(float x) const;
    virtual bool IsLeftAligned() const { return leftAligned_; }
    virtual void SetLeftAligned(bool value) { leftAligned_ = value; }
    virtual const std::string& Text() const { return text_; }
    virtual Common::Color Color() const { return color_; }
    virtual void SetColor(Common::Color color) { color_ = color; }
    virtual const std::vector<std::shared_ptr<Texture>>& Textures() const { return textures_; }
    virtual void SetCentered(bool value) { centered_ = value; }
    // An alpha override of 255 or 0 on every current texture.
    virtual void SetTextVisible(bool visible);

    const std::shared_ptr<Font>& GetFont() const { return font_; }

private:
    void Rerender(const std::string& text);
    void ReleaseTextures();
    // The texture at drawing position i: from the first when left-aligned,
    // from the last when not.
    const std::shared_ptr<Texture>& InDrawingOrder(size_t i) const;

    Engine* renderer_;
    std::vector<std::shared_ptr<Texture>> textures_;
    // Whole-line textures are not cached: their tiles are deleted, not released.
    bool wholeLine_ = false;
    std::string text_;
    std::shared_ptr<Font> font_;
    bool leftAligned_ = true;
    bool centered_ = false;
    Common::Color color_{255, 255, 255, 255};
};

}  // namespace GameEngine2D
