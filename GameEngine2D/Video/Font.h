#pragma once

#include <string>

#include "Common/Color.h"

namespace GameEngine2D {

// A TrueType file at one point size in one colour. Immutable.
class Font {
public:
    // Throws Common::IllegalArgument "ttfFile nicht gesetzt", "fontId nicht
    // gesetzt" or "size <= 0", checked in that order.
    Font(const std::string& fontId, const std::string& ttfFile, int size, Common::Color color);
    virtual ~Font() = default;

    virtual const std::string& GetTtfFile() const { return ttfFile_; }
    virtual int GetSize() const { return size_; }
    virtual Common::Color GetColor() const { return color_; }
    virtual const std::string& GetFontId() const { return fontId_; }

private:
    std::string ttfFile_;
    int size_;
    Common::Color color_{0, 0, 0, 255};
    std::string fontId_;
};

}  // namespace GameEngine2D
