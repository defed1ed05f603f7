/*
 * Renders text with SDL_ttf's blended mode in two ways. RenderFontText splits UTF-8 text into code
 * points, looks each one up in the engine's SurfaceManager under a per-font key, and renders,
 * tiles and caches only the misses, opening the font file at most once per call. RenderTextUtf8
 * and RenderTextUnicode render a whole line, convert it into an RGBA surface in the engine's mask
 * layout and upload it as one tile outside the cache. OpenFont and SurfaceGuard close the font and
 * free SDL surfaces on every exit path, exceptions included.
 */
#include "GameEngine2D/Video/TextFactory.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <algorithm>
#include <cstdint>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"

namespace GameEngine2D {

using Common::Point2D;

namespace {

// An open SDL_ttf font, closed however the rendering ends.
class OpenFont {
public:
    // Throws with SDL_ttf's error text, so a constructed OpenFont always holds a font and the
    // destructor never receives null.
    explicit OpenFont(const Font& font) {
        handle = TTF_OpenFont(font.GetTtfFile().c_str(), font.GetSize());
        if (!handle) {
            throw Common::Error("Can't open font '" + font.GetTtfFile() + "': " + TTF_GetError());
        }
    }
    ~OpenFont() { TTF_CloseFont(handle); }
    OpenFont(const OpenFont&) = delete;
    OpenFont& operator=(const OpenFont&) = delete;

    TTF_Font* handle = nullptr;
};

// Frees an SDL surface at scope end unless Release has handed it on.
class SurfaceGuard {
public:
    explicit SurfaceGuard(SDL_Surface* s) : surface(s) {}
    ~SurfaceGuard() {
        if (surface) SDL_FreeSurface(surface);
    }
    SurfaceGuard(const SurfaceGuard&) = delete;
    SurfaceGuard& operator=(const SurfaceGuard&) = delete;
    SDL_Surface* Release() {
        SDL_Surface* s = surface;
        surface = nullptr;
        return s;
    }

    SDL_Surface* surface;
};

// Example: 300 becomes 255 and -5 becomes 0, where a plain cast would wrap.
Uint8 Channel(int32_t value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

// The colour's alpha is not used: blended rendering's alpha is the coverage.
// Channels out of range (a hand-edited file) are clamped, not wrapped.
SDL_Color TextColor(const Font& font) {
    const Common::Color c = font.GetColor();
    SDL_Color color;
    color.r = Channel(c.r);
    color.g = Channel(c.g);
    color.b = Channel(c.b);
    color.unused = 0;
    return color;
}

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by range. Example: U+00E9 is below 0x800, so
// it becomes 0xC3 (0xC0 | 0xE9 >> 6) and 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The whole-line picture as one RGBA texture in the engine's byte layout.
std::vector<std::shared_ptr<Texture>> UploadWholeLine(Engine& engine, SDL_Surface* rendered) {
    std::vector<std::shared_ptr<Texture>> result;
    // A failed render yields no texture rather than an error.
    if (!rendered) return result;
    SurfaceGuard text(rendered);
    // Clearing SDL_SRCALPHA makes the blit below copy the glyph's alpha into the target instead of
    // blending with it.
    SDL_SetAlpha(text.surface, 0, 255);
    const MaskData& masks = engine.GetMaskData();
    SurfaceGuard rgba(SDL_CreateRGBSurface(SDL_SWSURFACE, text.surface->w, text.surface->h, 32, masks.GetRMask(),
                                           masks.GetGMask(), masks.GetBMask(), masks.GetAMask()));
    if (!rgba.surface) throw Common::Error(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
    if (SDL_BlitSurface(text.surface, nullptr, rgba.surface, nullptr) < 0) {
        throw Common::Error(std::string("SDL_BlitSurface: ") + SDL_GetError());
    }
    const Point2D size(static_cast<float>(text.surface->w), static_cast<float>(text.surface->h));
    // Release hands the converted surface to the factory, so its guard no longer frees it; the
    // rendered surface is still freed when text leaves scope.
    const uint32_t id = engine.GetFactory()->UploadSurface(rgba.Release());
    std::vector<std::shared_ptr<Surface>> tiles{std::make_shared<Surface>(id, size, Point2D(0.0f, 0.0f))};
    // Every whole-line picture shares the one id WholeLineId, so these pictures cannot be told
    // apart by id.
    result.push_back(std::make_shared<Texture>(std::make_shared<Surfaces>(TextFactory::WholeLineId, tiles, size)));
    return result;
}

}  // namespace

// Reads the sequence length and payload bits from the lead byte, then folds in six bits per
// continuation byte.
std::vector<std::string> TextFactory::SplitCharacters(const std::string& text) {
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        uint32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        }
        // A sequence that runs past the end of the text is invalid.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point each length may encode; anything smaller is an overlong form.
        static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Values above U+10FFFF and UTF-16 surrogates are rejected as well.
        if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        std::string character;
        if (valid) {
            AppendUtf8(character, cp);
            i += static_cast<size_t>(length);
        } else {
            AppendUtf8(character, 0xFFFD);
            // An invalid lead skips only one byte. Example: C0 80 decodes to 0, which is overlong,
            // so C0 gives U+FFFD; then 80 is no lead byte and gives a second U+FFFD.
            i += 1;
        }
        characters.push_back(std::move(character));
    }
    return characters;
}

std::vector<std::shared_ptr<Surfaces>> TextFactory::RenderFontText(Engine& engine, const std::shared_ptr<Font>& font,
                                                                   const std::string& text) {
    if (!font) throw Common::IllegalArgument("font is null");
    // Every invalid byte maps to U+FFFD, so all of them share one cache entry per font.
    const std::vector<std::string> characters = SplitCharacters(text);
    Common::MyLog::Info("");
    SurfaceManager& cache = *engine.GetSurfaceManager();
    std::unique_ptr<OpenFont> opened;
    std::vector<std::shared_ptr<Surfaces>> result;
    result.reserve(characters.size());
    try {
        for (const std::string& character : characters) {
            // The same key names the cache entry and is passed to SplitIntoTiles.
            const std::string key = "[genericFont|" + font->GetFontId() + "|" + character;
            // A hit raises that entry's user count.
            std::shared_ptr<Surfaces> surfaces = cache.Get(key);
            if (!surfaces) {
                // The font is opened lazily, only on the first miss, and closed when opened leaves
                // scope.
                if (!opened) opened = std::make_unique<OpenFont>(*font);
                SDL_Surface* rendered = TTF_RenderUTF8_Blended(opened->handle, character.c_str(), TextColor(*font));
                if (!rendered) continue;
                SurfaceGuard glyph(rendered);
                // Clears SDL_SRCALPHA on the glyph, as for whole lines, before the factory tiles
                // it.
                SDL_SetAlpha(glyph.surface, 0, 255);
                auto tiles = engine.GetFactory()->SplitIntoTiles(glyph.surface, key);
                const Point2D size(static_cast<float>(glyph.surface->w), static_cast<float>(glyph.surface->h));
                surfaces = std::make_shared<Surfaces>(key, std::move(tiles), size);
                // Add starts the count at 1, which stands for this caller, just as a hit raises it
                // by one.
                cache.Add(surfaces);
            }
            result.push_back(std::move(surfaces));
        }
    } catch (...) {
        // Each character taken so far counts a user the caller never sees.
        for (const auto& surfaces : result) cache.Release(surfaces);
        throw;
    }
    return result;
}

std::vector<std::shared_ptr<Texture>> TextFactory::RenderTextTexture(Engine& engine, const std::shared_ptr<Font>& font,
                                                                     const std::string& text) {
    std::vector<std::shared_ptr<Texture>> textures;
    // Each texture wraps a cached picture, so the users counted by RenderFontText stay with the
    // caller.
    for (auto& surfaces : RenderFontText(engine, font, text)) textures.push_back(std::make_shared<Texture>(surfaces));
    return textures;
}

std::vector<std::shared_ptr<Texture>> TextFactory::RenderTextUtf8(Engine& engine, const std::shared_ptr<Font>& font,
                                                                  const std::string& text) {
    if (!font) throw Common::IllegalArgument("font is null");
    // Checked before the font is opened, so empty text never touches the font file.
    if (text.empty()) return {};
    OpenFont opened(*font);
    return UploadWholeLine(engine, TTF_RenderUTF8_Blended(opened.handle, text.c_str(), TextColor(*font)));
}

std::vector<std::shared_ptr<Texture>> TextFactory::RenderTextUnicode(Engine& engine,
                                                                     const std::shared_ptr<Font>& font,
                                                                     const std::u16string& text) {
    if (!font) throw Common::IllegalArgument("font is null");
    if (text.empty()) return {};
    OpenFont opened(*font);
    // char16_t and Uint16 are both 16-bit, so the UTF-16 units pass through unchanged.
    return UploadWholeLine(
        engine, TTF_RenderUNICODE_Blended(opened.handle, reinterpret_cast<const Uint16*>(text.c_str()),
                                          TextColor(*font)));
}

}  // namespace GameEngine2D
