#pragma once

#include <map>
#include <memory>
#include <string>

#include "Common/Color.h"
#include "GameEngine2D/Video/Font.h"

namespace GameEngine2D {

// One Font per combination of file, size and colour, under the key
// file;size;r;g;b;a.
class FontManager {
public:
    FontManager() = default;
    virtual ~FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Returns the key. Throws Common::Error "File '<file>' not found" for a
    // file missing on disk and "Font <key> kann nicht erstellt werden - ist
    // bereits vorhanden" for a key already present.
    virtual std::string CreateFont(const std::string& ttfFile, int size, Common::Color color);
    virtual std::shared_ptr<Font> GetOrCreateFont(const std::string& ttfFile, int size, Common::Color color);
    // Throws Common::Error "Font <key> ist nicht vorhanden.".
    virtual std::shared_ptr<Font> GetFont(const std::string& key) const;

    // The key of a combination; throws like CreateFont for a missing file.
    static std::string MakeKey(const std::string& ttfFile, int size, Common::Color color);

private:
    std::map<std::string, std::shared_ptr<Font>> fonts_;
};

}  // namespace GameEngine2D
