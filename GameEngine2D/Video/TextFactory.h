#pragma once

#include <memory>
#include <string>
#include <vector>

namespace GameEngine2D {

class Engine;
class Font;
class Surfaces;
class Texture;

// Text as textures rendered by SDL_ttf (blended), on the engine's factory
// and texture cache. SDL_ttf must be initialised.
class TextFactory {
public:
    // One cached picture per character, shared through the engine's texture
    // cache under "[genericFont|" + fontId + "|" + the character; each hit
    // counts one more user. The font file is opened only when a character is
    // missing from the cache. A character SDL_ttf cannot render is left out.
    // On failure the users counted for earlier characters are given back.
    // Throws Common::IllegalArgument "font is null", and Common::Error when
    // the font file cannot be opened.
    static std::vector<std::shared_ptr<Surfaces>> RenderFontText(Engine& engine, const std::shared_ptr<Font>& font,
                                                                 const std::string& text);
    // The same, each wrapped in a new texture.
    static std::vector<std::shared_ptr<Texture>> RenderTextTexture(Engine& engine, const std::shared_ptr<Font>& font,
                                                                   const std::string& text);
    // The whole line as one texture of its own size, not cached: its tiles
    // belong to the caller (Factory::DeleteSurfaces). Empty for an empty text.
    static std::vector<std::shared_ptr<Texture>> RenderTextUtf8(Engine& engine, const std::shared_ptr<Font>& font,
                                                                const std::string& text);
    static std::vector<std::shared_ptr<Texture>> RenderTextUnicode(Engine& engine, const std::shared_ptr<Font>& font,
                                                                   const std::u16string& text);

    // The id of every whole-line picture.
    static constexpr const char* WholeLineId = "bliblablub";

    // The code points of UTF-8 text, each encoded on its own; an invalid
    // byte stands for U+FFFD.
    static std::vector<std::string> SplitCharacters(const std::string& text);
};

}  // namespace GameEngine2D
