/*
 * Declares the text label, whose font, size, string and colour each have an overridable getter and
 * setter.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Common/Vector3.h"
#include "visualiser/Data/LabelBase.h"

namespace Vistrel {

// A line of text in a TrueType font; colour components 0 to 1.
class LabelText : public LabelBase {
public:
    // The base fixes the kind as Text. Note the argument order: font first, then size, then the
    // text.
    LabelText(std::string font, int32_t fontSize, std::string text, const Common::Vector3& color);

    virtual std::string GetText() const;
    virtual void SetText(const std::string& text);
    virtual std::string GetFont() const;
    virtual void SetFont(const std::string& font);
    virtual int32_t GetFontSize() const;
    // Any value is taken, including zero or negative sizes.
    virtual void SetFontSize(int32_t fontSize);
    virtual Common::Vector3 GetColor() const;
    virtual void SetColor(const Common::Vector3& color);

private:
    std::string text_;
    std::string font_;
    // Kept exactly as passed to the constructor or setter.
    int32_t fontSize_;
    Common::Vector3 color_;
};

}  // namespace Vistrel
