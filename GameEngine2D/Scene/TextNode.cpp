/*
 * Turns a line of text into a row of textures from TextFactory and draws them side by side.
 * Rerender and the two whole-line Render methods first release the previous textures, then fill
 * textures_. Only Rerender records the text and sets the node size. Draw, TextWidth and
 * TextureIndexAt all read the current textures.
 */
#include "GameEngine2D/Scene/TextNode.h"

#include <algorithm>
#include <utility>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Video/TextFactory.h"
#include "GameEngine2D/Video/Texture.h"

namespace GameEngine2D {

using Common::Point3D;

namespace {

const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

float Width(const std::shared_ptr<Texture>& texture) { return texture->GetSize().x; }

}  // namespace

TextNode::TextNode(const std::string& name, Engine* renderer, const Point3D& position, std::shared_ptr<Font> font,
                   const std::string& text)
    : Node(Logged(name), position, Point3D(0.0f, 0.0f, 0.0f)), renderer_(renderer), font_(std::move(font)) {
    if (!renderer_) throw Common::IllegalArgument("renderer is null");
    if (!font_) throw Common::IllegalArgument("font is null");
    Rerender(text);
}

void TextNode::ReleaseTextures() {
    Factory& factory = *renderer_->GetFactory();
    // Moving the list out and then clearing it leaves textures_ empty before any deletion runs,
    // because a moved-from vector is not guaranteed to be empty.
    auto textures = std::move(textures_);
    textures_.clear();
    for (const auto& texture : textures) {
        if (wholeLine_) {
            factory.DeleteSurfaces(texture->GetSurfaces());
        } else {
            factory.DeleteTexture(texture);
        }
    }
    wholeLine_ = false;
}

void TextNode::Rerender(const std::string& text) {
    ReleaseTextures();
    text_ = text;
    if (text.empty()) {
        // An empty line keeps the height of a line of text; the measuring
        // textures go straight back.
        auto probe = TextFactory::RenderTextTexture(*renderer_, font_, "1");
        // The height of the probe text "1" serves as the line height, so an empty line still takes
        // vertical space while its width stays 0.
        const float height = probe.empty() ? 0.0f : probe.front()->GetSize().y;
        for (const auto& texture : probe) renderer_->GetFactory()->DeleteTexture(texture);
        SetSize(Point3D(0.0f, height, 0.0f));
        return;
    }
    textures_ = TextFactory::RenderTextTexture(*renderer_, font_, text);
    float width = 0.0f;
    for (const auto& texture : textures_) width += Width(texture);
    // Width is the sum of all texture widths and height comes from the last texture alone; for
    // example, widths 5 and 7 give 12 across.
    const float height = textures_.empty() ? 0.0f : textures_.back()->GetSize().y;
    SetSize(Point3D(width, height, 0.0f));
}

void TextNode::SetText(const std::string& text) {
    if (text == text_) return;
    Rerender(text);
}

void TextNode::RenderUtf8(const std::string& text) {
    ReleaseTextures();
    textures_ = TextFactory::RenderTextUtf8(*renderer_, font_, text);
    wholeLine_ = true;
}

void TextNode::RenderUnicode(const std::u16string& text) {
    ReleaseTextures();
    textures_ = TextFactory::RenderTextUnicode(*renderer_, font_, text);
    wholeLine_ = true;
}

void TextNode::Dispose(GameEngine&) { ReleaseTextures(); }

const std::shared_ptr<Texture>& TextNode::InDrawingOrder(size_t i) const {
    return leftAligned_ ? textures_[i] : textures_[textures_.size() - 1 - i];
}

void TextNode::Draw(GameEngine&) {
    float x = 0.0f;
    // Centred text starts half the node width to the left, with the offset converted to an int
    // with saturation; a width of 24 starts at -12.
    if (centered_) x = static_cast<float>(Common::Helper::ToIntSaturated(Size().X() / -2.0f));
    for (size_t i = 0; i < textures_.size(); ++i) {
        const auto& texture = InDrawingOrder(i);
        // Right-aligned text is laid out leftwards from x, with each texture shifted left by its
        // width before it is drawn. With widths 5 and 7, the last texture draws at -7 and the
        // first at -12.
        if (!leftAligned_) x -= Width(texture);
        renderer_->PushTransform(Point3D(x, 0.0f, 0.0f), std::nullopt, std::nullopt);
        renderer_->DrawTextureDefaultSize(texture, color_, false);
        if (leftAligned_) x += Width(texture);
        renderer_->PopTransform();
    }
}

float TextNode::TextWidth(int count) const {
    // Counts from the first texture whatever the alignment. A negative count gives 0, and a count
    // past the end gives the full width.
    const size_t n = static_cast<size_t>(std::clamp(count, 0, static_cast<int>(textures_.size())));
    float width = 0.0f;
    for (size_t i = 0; i < n; ++i) width += Width(textures_[i]);
    return width;
}

int TextNode::TextureIndexAt(float x) const {
    float sum = 0.0f;
    for (size_t i = 0; i < textures_.size(); ++i) {
        // Returns i once the widths before drawing position i reach x. With widths 5 and 7, x = 0
        // gives 0, x = 3 gives 1, and any x above 5 gives 2, the texture count.
        if (sum >= x) return static_cast<int>(i);
        sum += Width(InDrawingOrder(i));
    }
    return static_cast<int>(textures_.size());
}

void TextNode::SetTextVisible(bool visible) {
    for (const auto& texture : textures_) texture->SetAlpha(visible ? 255 : 0);
}

}  // namespace GameEngine2D
