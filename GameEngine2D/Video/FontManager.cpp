/*
 * Keeps one Font per file, size and colour under a semicolon-separated key. CreateFont and
 * GetOrCreateFont both build the key through MakeKey, which checks the file on disk before the map
 * is touched; GetFont only looks the key up.
 */
#include "GameEngine2D/Video/FontManager.h"

#include <filesystem>
#include <system_error>

#include "Common/Error.h"
#include "Common/Helper.h"

namespace GameEngine2D {

namespace {

std::string Number(int value) { return Common::Helper::IntToString(value, 0); }

}  // namespace

std::string FontManager::MakeKey(const std::string& ttfFile, int size, Common::Color color) {
    std::error_code ec;
    // The error_code overload keeps exists from throwing, so a filesystem error is reported as not
    // found.
    if (!std::filesystem::exists(ttfFile, ec)) throw Common::Error("File '" + ttfFile + "' not found");
    return ttfFile + ";" + Number(size) + ";" + Number(color.r) + ";" + Number(color.g) + ";" + Number(color.b) +
           ";" + Number(color.a);
}

std::string FontManager::CreateFont(const std::string& ttfFile, int size, Common::Color color) {
    const std::string key = MakeKey(ttfFile, size, color);
    // CreateFont refuses a key already present, whereas GetOrCreateFont returns the stored Font
    // for it.
    if (fonts_.count(key) != 0) {
        throw Common::Error("Font " + key + " kann nicht erstellt werden - ist bereits vorhanden");
    }
    fonts_[key] = std::make_shared<Font>(key, ttfFile, size, color);
    return key;
}

std::shared_ptr<Font> FontManager::GetOrCreateFont(const std::string& ttfFile, int size, Common::Color color) {
    const std::string key = MakeKey(ttfFile, size, color);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    auto font = std::make_shared<Font>(key, ttfFile, size, color);
    fonts_[key] = font;
    return font;
}

// Takes the key itself, as returned by CreateFont or MakeKey; no file check happens here.
std::shared_ptr<Font> FontManager::GetFont(const std::string& key) const {
    auto it = fonts_.find(key);
    if (it == fonts_.end()) throw Common::Error("Font " + key + " ist nicht vorhanden.");
    return it->second;
}

}  // namespace GameEngine2D
