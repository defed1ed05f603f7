/*
 * Holds a text label's string, font, font size and colour. Getters return copies and setters store
 * values unchecked, so no size or colour range is enforced here.
 */
#include "visualiser/Data/LabelText.h"

#include <utility>

namespace Vistrel {

// Members are initialised in declaration order (text, font, size, colour), not in this argument
// order. No field depends on another, so the difference is harmless.
LabelText::LabelText(std::string font, int32_t fontSize, std::string text, const Common::Vector3& color)
    : LabelBase(Label_Type::Text), text_(std::move(text)), font_(std::move(font)), fontSize_(fontSize), color_(color) {}

std::string LabelText::GetText() const { return text_; }

void LabelText::SetText(const std::string& text) { text_ = text; }

std::string LabelText::GetFont() const { return font_; }

void LabelText::SetFont(const std::string& font) { font_ = font; }

int32_t LabelText::GetFontSize() const { return fontSize_; }

void LabelText::SetFontSize(int32_t fontSize) { fontSize_ = fontSize; }

Common::Vector3 LabelText::GetColor() const { return color_; }

void LabelText::SetColor(const Common::Vector3& color) { color_ = color; }

}  // namespace Vistrel
