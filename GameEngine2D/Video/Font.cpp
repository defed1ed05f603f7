/*
 * Checks the arguments of an immutable font description; the members are already initialised when
 * a check throws, and the object is then never created.
 */
#include "GameEngine2D/Video/Font.h"

#include "Common/Error.h"

namespace GameEngine2D {

Font::Font(const std::string& fontId, const std::string& ttfFile, int size, Common::Color color)
    : ttfFile_(ttfFile), size_(size), color_(color), fontId_(fontId) {
    if (ttfFile.empty()) throw Common::IllegalArgument("ttfFile nicht gesetzt");
    if (fontId.empty()) throw Common::IllegalArgument("fontId nicht gesetzt");
    if (size <= 0) throw Common::IllegalArgument("size <= 0");
}

}  // namespace GameEngine2D
