/*
 * Turns image files, rendered text and blank sizes into OpenGL textures, makes vertex buffers, and
 * hands mesh requests to a MeshLoader. A picture comes from disk, or else from the current game's
 * package. It is copied onto a 32-bit surface with the engine's masks, then uploaded whole or cut
 * by SplitIntoTiles into power-of-two tiles no larger than maxTextureSize_. UploadSurface takes
 * over and frees each surface it gets, so callers Release their SurfaceHolder before passing one
 * in. CreateSurfaceFromFile can route loads through the engine's surface manager cache, and
 * vboIds_ records every buffer made until DeleteAllVbos.
 */
#include "GameEngine2D/Video/Factory.h"

#include "GameEngine2D/Video/MeshLoader.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_ttf.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Common/Error.h"
#include "Common/FileSystem/PackageFile.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/SurfaceManager.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;
using Common::Point2D;

namespace {

std::string IntText(int64_t value) { return Helper::IntToString(value, 0); }

int ToInt(float value) { return Helper::ToIntSaturated(value); }

// Frees an SDL surface when it goes out of scope.
struct SurfaceHolder {
    // Null after Release, so the destructor then frees nothing.
    SDL_Surface* surface = nullptr;
    explicit SurfaceHolder(SDL_Surface* s) : surface(s) {}
    ~SurfaceHolder() {
        if (surface) SDL_FreeSurface(surface);
    }
    SurfaceHolder(const SurfaceHolder&) = delete;
    SurfaceHolder& operator=(const SurfaceHolder&) = delete;
    // Hands ownership to the caller, for surfaces passed on to UploadSurface, which frees them
    // itself; without this the surface would be freed twice.
    SDL_Surface* Release() {
        SDL_Surface* s = surface;
        surface = nullptr;
        return s;
    }
};

// Whether every pixel of a 32-bit surface has alpha 0.
bool AllTransparent(SDL_Surface* surface) {
    // Only 4-byte pixels with an alpha mask are examined; any other format reports false, so
    // drawing keeps the picture.
    if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) return false;
    // Locks only when SDL requires it, and unlocks below only if that lock succeeded.
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const Uint32 alphaMask = surface->format->Amask;
    bool transparent = true;
    for (int y = 0; y < surface->h && transparent; ++y) {
        // Rows are pitch bytes apart, which may be more than w * 4, so each row is found by pitch
        // rather than by width.
        const auto* row = reinterpret_cast<const Uint8*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 pixel = 0;
            // memcpy reads the pixel without assuming the row address is aligned for a Uint32.
            std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4u, sizeof pixel);
            // Only the alpha bits count: with Amask 0xFF000000, 0x00FFFFFF is still transparent
            // while 0x01000000 is not.
            if ((pixel & alphaMask) != 0) {
                transparent = false;
                break;
            }
        }
    }
    if (locked) SDL_UnlockSurface(surface);
    return transparent;
}

// The colour of a 32-bit surface whose pixels are all the same and opaque.
std::optional<Common::Color> OpaqueColourOf(SDL_Surface* surface) {
    if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) return std::nullopt;
    // A zero-sized surface has no first pixel to compare against.
    if (surface->w <= 0 || surface->h <= 0) return std::nullopt;
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    Uint32 first = 0;
    std::memcpy(&first, surface->pixels, sizeof first);
    // If the first pixel is not fully opaque (alpha 254, say), same starts false, the scan is
    // skipped and the result is nullopt.
    bool same = (first & surface->format->Amask) == surface->format->Amask;
    for (int y = 0; y < surface->h && same; ++y) {
        const auto* row = reinterpret_cast<const Uint8*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4u, sizeof pixel);
            // Compares all 32 bits, so pixels that differ only outside the colour masks also end
            // the scan.
            if (pixel != first) {
                same = false;
                break;
            }
        }
    }
    Uint8 r = 0, g = 0, b = 0, a = 0;
    // The colour is read before the surface is unlocked.
    SDL_GetRGBA(first, surface->format, &r, &g, &b, &a);
    if (locked) SDL_UnlockSurface(surface);
    if (!same) return std::nullopt;
    return Common::Color(r, g, b, a);
}

// The error_code overload returns false instead of throwing when the path is missing or
// unreadable, so LoadImage falls back to the package.
bool ExistsOnDisk(const std::string& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(file), error);
}

}  // namespace

// maxTextureSize_ starts at 8 and is replaced by the setting only when that is at least 8. The
// mesh loader gets a lambda rather than a package, so it sees whichever package is current at each
// load.
Factory::Factory(Engine* engine)
    : engine_(engine),
      materials_(engine),
      maxTextureSize_(8),
      meshLoader_(std::make_unique<MeshLoader>(engine, [this] { return CurrentPackage(); })) {
    // Checked before engine is dereferenced for its settings below.
    if (!engine) throw Common::IllegalArgument("engine is null");
    const int configured = engine->GetSettings().GetMaxTextureSize();
    if (configured < 8) {
        // Smaller tiles than 8 pixels are never made; 0 would never end tiling.
        MyLog::Warning("maxTextureSize " + IntText(configured) + " is too small, using 8");
    } else {
        maxTextureSize_ = configured;
    }
}

// Examples: n = 9 gives 16, n = 100 gives 128, n = 3000 gives 4096; with maxTextureSize_ 1024 the
// last becomes 1024. The result is never below 8, so tiling always advances.
int Factory::NextPowerOfTwo(int n) const {
    if (n <= 8) return 8;
    // Stays 4096 only when n is above 2048.
    int p = 4096;
    for (int candidate = 16; candidate <= 2048; candidate *= 2) {
        if (n <= candidate) {
            p = candidate;
            break;
        }
    }
    return std::min(p, maxTextureSize_);
}

SDL_Surface* Factory::CreateRgbaSurface(int width, int height) const {
    const MaskData& masks = engine_->GetMaskData();
    // Negative sizes are clamped to 0.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, std::max(0, width), std::max(0, height), 32,
                                                masks.GetRMask(), masks.GetGMask(), masks.GetBMask(),
                                                masks.GetAMask());
    // Throws instead of returning null, so callers need no null check.
    if (!surface) throw Common::Error(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
    return surface;
}

// picture must not be null. The returned surface belongs to the caller; rgba frees it if the blit
// throws.
SDL_Surface* Factory::ConvertToRgba(SDL_Surface* picture) const {
    SurfaceHolder rgba(CreateRgbaSurface(picture->w, picture->h));
    // Copy the pixels with their alpha instead of blending them; a colour key
    // leaves its pixels transparent in the zeroed target.
    SDL_SetAlpha(picture, 0, 255);
    if (SDL_BlitSurface(picture, nullptr, rgba.surface, nullptr) < 0) {
        throw Common::Error(std::string("SDL_BlitSurface: ") + SDL_GetError());
    }
    // Clears per-surface alpha on the copy as well, so later blits from it copy the alpha instead
    // of blending it.
    SDL_SetAlpha(rgba.surface, 0, 255);
    return rgba.Release();
}

// Null when the engine has no game engine; otherwise whatever that game engine's Package returns.
const Common::PackageFile* Factory::CurrentPackage() const {
    GameEngine* gameEngine = engine_->GetGameEngine();
    return gameEngine ? gameEngine->Package() : nullptr;
}

// A file on disk shadows the same name in the package. With singleTexture the picture becomes one
// texture of its own size; otherwise it is tiled. Any std::exception inside is logged and turned
// into a Common::Error naming the file.
std::shared_ptr<Surfaces> Factory::LoadImage(const std::string& file, bool singleTexture) {
    try {
        SDL_Surface* loaded = nullptr;
        if (ExistsOnDisk(file)) {
            loaded = IMG_Load(file.c_str());
        } else {
            // No package loaded means "not in the package".
            const Common::PackageFile* package = CurrentPackage();
            const auto entry = package ? package->GetFileInfo(file) : nullptr;
            // Static, so the reference below stays valid when there is no package.
            static const std::vector<uint8_t> none;
            const std::vector<uint8_t>& data = package ? package->Data() : none;
            // Position and size must be non-negative and lie inside data. The size is compared
            // with what remains after the position, so position + size cannot overflow: with 100
            // bytes, position 90 and size 20, 20 > 10 rejects the entry. The size must also fit
            // the int SDL_RWFromConstMem takes.
            if (!entry || entry->Position() < 0 || entry->Size() < 0 ||
                static_cast<uint64_t>(entry->Position()) > data.size() ||
                static_cast<uint64_t>(entry->Size()) > data.size() - static_cast<uint64_t>(entry->Position()) ||
                entry->Size() > 0x7FFFFFFF) {
                throw Common::Error("Datei " + file + " ist nicht vorhanden");
            }
            // The stream reads the package's bytes in place; the 1 passed to IMG_Load_RW makes it
            // close the stream.
            SDL_RWops* stream = SDL_RWFromConstMem(data.data() + entry->Position(), static_cast<int>(entry->Size()));
            loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
        }
        if (!loaded) {
            Helper::ThrowException("Error loading image " + file + "/nSDL Error: " + SDL_GetError());
        }
        // From here the loaded surface is freed at scope exit, on success and on exceptions alike.
        SurfaceHolder picture(loaded);
        // Without this flag the blit into the RGBA copy would blend rather than copy alpha.
        SDL_SetAlpha(picture.surface, 0, 255);
        SurfaceHolder rgba(ConvertToRgba(picture.surface));
        // The picture's own size; tiles may be larger because of padding.
        const Point2D size(static_cast<float>(loaded->w), static_cast<float>(loaded->h));

        // Known once here, so that drawing can leave out what blends to
        // nothing, and fill a one-coloured picture instead of shading it.
        const bool transparent = AllTransparent(rgba.surface);
        // Both checks run before rgba is released below, while the surface is still owned here.
        const std::optional<Common::Color> opaque = OpaqueColourOf(rgba.surface);
        std::vector<std::shared_ptr<Surface>> tiles;
        if (singleTexture) {
            // Released because UploadSurface frees the surface.
            const uint32_t id = UploadSurface(rgba.Release());
            tiles.push_back(std::make_shared<Surface>(id, size, Point2D(0.0f, 0.0f)));
        } else {
            // SplitIntoTiles only copies from rgba, which is still freed at scope exit.
            tiles = SplitIntoTiles(rgba.surface, file);
        }
        // The padding of the tiles is zeroed, so it is transparent too.
        for (const auto& tile : tiles) tile->SetTransparent(transparent);
        // A padded tile is not one colour.
        const bool unpadded = tiles.size() == 1 && tiles.front()->GetSize().x == size.x &&
                              tiles.front()->GetSize().y == size.y;
        // A 64x64 picture gives one 64x64 tile and gets the colour; a 100x100 picture gives one
        // 128x128 tile and does not. A single texture always matches its picture's size.
        if (unpadded) tiles.front()->SetOpaqueColour(opaque);
        return std::make_shared<Surfaces>(file, std::move(tiles), size);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("error in LoadImage: " + file);
    }
}

// Walks column by column: x steps by tile width, and within a column y steps by tile height. Each
// tile is a fresh tw by th surface with only pw by ph copied in. Example with maximum 256 and a
// 300x200 picture: tiles 256x256 at (0,0) and 64x256 at (256,0), copying 256x200 and 44x200.
// Errors are logged, not thrown, and the tiles made so far are returned.
std::vector<std::shared_ptr<Surface>> Factory::SplitIntoTiles(SDL_Surface* picture, const std::string& id) {
    (void)id;
    std::vector<std::shared_ptr<Surface>> tiles;
    try {
        if (!picture) throw Common::IllegalArgument("surface is null");
        const int width = picture->w;
        const int height = picture->h;
        // This changes the caller's surface: its alpha is copied from now on, not blended.
        SDL_SetAlpha(picture, 0, 255);
        for (int x = 0; x < width;) {
            const int tw = NextPowerOfTwo(width - x);
            const int pw = std::min(tw, width - x);
            for (int y = 0; y < height;) {
                const int th = NextPowerOfTwo(height - y);
                const int ph = std::min(th, height - y);
                SurfaceHolder tile(CreateRgbaSurface(tw, th));
                SDL_Rect source{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(pw),
                                static_cast<Uint16>(ph)};
                SDL_Rect target{0, 0, static_cast<Uint16>(pw), static_cast<Uint16>(ph)};
                if (SDL_BlitSurface(picture, &source, tile.surface, &target) < 0) {
                    throw Common::Error(std::string("SDL_BlitSurface: ") + SDL_GetError());
                }
                // Released because UploadSurface frees the tile, even when the upload throws.
                const uint32_t textureId = UploadSurface(tile.Release());
                tiles.push_back(std::make_shared<Surface>(
                    textureId, Point2D(static_cast<float>(tw), static_cast<float>(th)),
                    Point2D(static_cast<float>(x), static_cast<float>(y))));
                // Stepping by th ends the loop whenever th covers the rest; otherwise th is the
                // limit and equals ph.
                y += th;
            }
            x += tw;
        }
    } catch (const std::exception& e) {
        MyLog::Info(std::string("ohje: ") + e.what() + " /n SDL: " + SDL_GetError());
    }
    return tiles;
}

// Takes ownership of surface and frees it on every path after the null check. The texture uses
// linear filtering, repeat wrapping and modulate mode, and is uploaded as RGBA bytes, so the
// surface must hold R, G, B, A in byte order as CreateRgbaSurface makes it.
uint32_t Factory::UploadSurface(SDL_Surface* surface) {
    if (!surface) throw Common::IllegalArgument("surface is null");
    SurfaceHolder holder(surface);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const int bytesPerPixel = surface->format->BytesPerPixel;
    // Row length in pixels, so padded rows are stepped over: width 30 with pitch 128 and 4 bytes
    // per pixel gives 32.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bytesPerPixel > 0 ? surface->pitch / bytesPerPixel : 0);
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, surface->pixels);
    if (locked) SDL_UnlockSurface(surface);
    // Later uploads of other code expect the default row length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return id;
}

// Opens and closes the font on every call. The blended text has per-pixel alpha, which the tiling
// copies. The result is not cached, and its size is the rendered text's size.
std::shared_ptr<Surfaces> Factory::RenderDebugText(const std::string& text, int, int, int, int) {
    TTF_Font* font = TTF_OpenFont("Vera.ttf", 18);
    if (!font) throw Common::Error(std::string("Can't open font 'Vera.ttf': ") + TTF_GetError());
    SDL_Color white;
    white.r = 255;
    white.g = 255;
    white.b = 255;
    white.unused = 0;
    SurfaceHolder rendered(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    // Closed before the render result is checked, so it is closed whether rendering succeeded or
    // not.
    TTF_CloseFont(font);
    if (!rendered.surface) throw Common::Error(std::string("Can't render debug text: ") + TTF_GetError());
    SDL_SetAlpha(rendered.surface, 0, 255);
    auto tiles = SplitIntoTiles(rendered.surface, text);
    const Point2D size(static_cast<float>(rendered.surface->w), static_cast<float>(rendered.surface->h));
    return std::make_shared<Surfaces>(text, std::move(tiles), size);
}

std::shared_ptr<Surfaces> Factory::CreateSurface(const std::string& id, Point2D size) {
    // A new SDL surface is zero-filled, so every pixel is transparent black.
    SurfaceHolder empty(CreateRgbaSurface(ToInt(size.x), ToInt(size.y)));
    auto tiles = SplitIntoTiles(empty.surface, id);
    // Taken from the created surface, so clamping shows: a size of (-5, 10) gives 0 by 10 and no
    // tiles.
    const Point2D own(static_cast<float>(empty.surface->w), static_cast<float>(empty.surface->h));
    return std::make_shared<Surfaces>(id, std::move(tiles), own);
}

// Each texture gets storage but no pixels, because the data pointer is null. A count of 0 or less
// gives no tiles. The size is reported as given, not rounded.
std::shared_ptr<Surfaces> Factory::CreateEmptyTextures(const std::string& id, Point2D size, int count) {
    const int w = ToInt(size.x);
    const int h = ToInt(size.y);
    std::vector<std::shared_ptr<Surface>> tiles;
    for (int i = 0; i < count; ++i) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Texture dimensions are whole pixels, while the Surface below keeps the float size.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        tiles.push_back(std::make_shared<Surface>(texture, size, Point2D(0.0f, 0.0f)));
    }
    return std::make_shared<Surfaces>(id, std::move(tiles), size);
}

// On a cache hit nothing is loaded. On a miss the picture is loaded tiled and added, unless
// useCache is false, in which case nothing is read from or written to the cache. Load errors leave
// the cache unchanged.
std::shared_ptr<Surfaces> Factory::CreateSurfaceFromFile(const std::string& file, bool useCache) {
    MyLog::Info("CreateSurfaceFromFile " + file + "; using cache: " + (useCache ? "1" : "0"));
    std::shared_ptr<Surfaces> surfaces;
    if (useCache) surfaces = engine_->GetSurfaceManager()->Get(file);
    if (!surfaces) {
        surfaces = LoadImage(file, false);
        if (useCache) engine_->GetSurfaceManager()->Add(surfaces);
    }
    return surfaces;
}

std::shared_ptr<Texture> Factory::CreateTexture(const std::string& id, Point2D size) {
    return std::make_shared<Texture>(CreateSurface(id, size));
}

// Catches only std::exception, which includes every error LoadImage throws itself.
std::shared_ptr<Texture> Factory::CreateTextureFromFile(const std::string& file) {
    try {
        return std::make_shared<Texture>(LoadImage(file, true));
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        return nullptr;
    }
}

std::shared_ptr<Texture> Factory::CreateCachedTexture(const std::string& file, bool useCache) {
    try {
        return std::make_shared<Texture>(CreateSurfaceFromFile(file, useCache));
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        return nullptr;
    }
}

std::shared_ptr<Texture> Factory::CreateTextureFromSurfaces(std::shared_ptr<Surfaces> surfaces) {
    return std::make_shared<Texture>(std::move(surfaces));
}

// A one-tile texture whose size is the tile's own size.
std::shared_ptr<Texture> Factory::CreateTextureFromSurface(std::shared_ptr<Surface> tile, const std::string& id) {
    if (!tile) throw Common::IllegalArgument("surface is null");
    const Point2D size = tile->GetSize();
    return CreateTextureFromTiles(id, {std::move(tile)}, size);
}

std::shared_ptr<Texture> Factory::CreateTextureFromTiles(const std::string& id,
                                                         std::vector<std::shared_ptr<Surface>> tiles,
                                                         Point2D size) {
    return std::make_shared<Texture>(std::make_shared<Surfaces>(id, std::move(tiles), size));
}

// Leaves textureId bound.
void Factory::SetTextureWrap(uint32_t textureId, bool repeat) {
    glBindTexture(GL_TEXTURE_2D, textureId);
    const GLint mode = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// The byte size is count times sizeof(Float3); the buffer stays bound, and its id is kept for
// DeleteAllVbos.
uint32_t Factory::CreateVbo(const std::vector<Float3>& data) {
    GLuint id = 0;
    glGenBuffersARB(1, &id);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, id);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(data.size() * sizeof(Float3)), data.data(),
                    GL_STATIC_DRAW_ARB);
    vboIds_.push_back(id);
    return id;
}

uint32_t Factory::CreateVertexVbo(const std::vector<Float3>& data) { return CreateVbo(data); }

uint32_t Factory::CreateNormalVbo(const std::vector<Float3>& data) { return CreateVbo(data); }

uint32_t Factory::CreateTexCoordVbo(const std::vector<Float3>& data) { return CreateVbo(data); }

uint32_t Factory::CreateColorVbo(const std::vector<Float3>& data) { return CreateVbo(data); }

void Factory::DeleteAllVbos() {
    for (const uint32_t id : vboIds_) {
        MyLog::Info("Delete VBO " + IntText(id));
        const GLuint buffer = id;
        glDeleteBuffersARB(1, &buffer);
        MyLog::Info("VBO " + IntText(id) + " deleted");
    }
}

// A null texture is ignored.
void Factory::DeleteTexture(const std::shared_ptr<Texture>& texture) {
    if (texture) ReleaseSurfaces(texture->GetSurfaces());
}

void Factory::ReleaseSurfaces(const std::shared_ptr<Surfaces>& surfaces) {
    engine_->GetSurfaceManager()->Release(surfaces);
}

// Stops at the first null tile, after the tiles before it have been deleted. Any error is passed
// to Helper::ThrowException together with SDL's last message.
void Factory::DeleteSurfaces(const std::shared_ptr<Surfaces>& surfaces) {
    try {
        if (!surfaces) throw Common::IllegalArgument("surfaces is null");
        for (const auto& tile : surfaces->GetSurfaces()) {
            if (!tile) throw Common::IllegalArgument("surface is null");
            const GLuint id = tile->GetGlTextureId();
            glDeleteTextures(1, &id);
            MyLog::Info("GL Surface gelöscht, id: " + IntText(id));
        }
    } catch (const std::exception& e) {
        Helper::ThrowException(std::string("Fehler in FreeSurface:\n") + SDL_GetError() + "\n" + e.what());
    }
}

// Files are read from disk only, never from the package. Each picture's top-left corner goes to
// its position; SDL clips anything outside the packed surface. SaveTga then requires the size to
// be square and 512 or 1024.
void Factory::PackImage(const std::string& outputFile, Point2D size, const std::vector<std::string>& files,
                        const std::vector<Point2D>& positions) {
    // Extra positions beyond the number of files are ignored.
    if (positions.size() < files.size()) throw Common::IllegalArgument("PackImage: a position for every file");
    SurfaceHolder packed(CreateRgbaSurface(ToInt(size.x), ToInt(size.y)));
    for (size_t i = 0; i < files.size(); ++i) {
        SDL_Surface* loaded = IMG_Load(files[i].c_str());
        if (!loaded) {
            Helper::ThrowException("Error loading image " + files[i] + "/nSDL Error: " + SDL_GetError());
        }
        SurfaceHolder picture(loaded);
        SDL_SetAlpha(picture.surface, 0, 255);
        // SDL uses only x and y of a blit destination, so the zero width and height do not matter.
        SDL_Rect target{static_cast<Sint16>(ToInt(positions[i].x)), static_cast<Sint16>(ToInt(positions[i].y)), 0,
                        0};
        SDL_BlitSurface(picture.surface, nullptr, packed.surface, &target);
    }
    SaveTga(packed.surface, outputFile);
}

// The w != h check throws directly; the later checks and any write error are logged and replaced
// by one Common::Error. Width and height go into header bytes 12 to 15, low byte first: 1024
// (0x400) gives 0x00 then 0x04.
void Factory::SaveTga(SDL_Surface* surface, const std::string& file) {
    if (!surface) throw Common::IllegalArgument("surface is null");
    const int w = surface->w;
    const int h = surface->h;
    if (w != h) throw Common::Error("surface.w != surface.h wird nicht unterstützt.");
    const int bytesPerPixel = surface->format->BytesPerPixel;
    MyLog::Info("Saving Packet Texture start");
    MyLog::Info("fileName \n" + file);
    MyLog::Info("imageWidth " + IntText(w) + "imageHeight " + IntText(h));
    MyLog::Info("bytesPerPixel " + IntText(bytesPerPixel));
    MyLog::Info("imageSize " + IntText(static_cast<int64_t>(w) * h * bytesPerPixel));
    try {
        if (w != 512 && w != 1024) throw Common::Error("surface breite " + IntText(w) + " wird nicht unterstützt");
        if (bytesPerPixel != 4) throw Common::Error("bytesPerPixel " + IntText(bytesPerPixel) + " wird nicht unterstützt");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out) throw Common::Error("cannot create " + file);
        unsigned char header[18] = {};
        header[2] = 2;  // uncompressed true colour
        header[12] = static_cast<unsigned char>(w & 0xFF);
        header[13] = static_cast<unsigned char>((w >> 8) & 0xFF);
        header[14] = static_cast<unsigned char>(h & 0xFF);
        header[15] = static_cast<unsigned char>((h >> 8) & 0xFF);
        header[16] = 32;
        header[17] = 0x28;  // 8 alpha bits, first row is the top row
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        MyLog::Info("tga header saved");
        // TGA stores B, G, R, A; engine surfaces hold R, G, B, A.
        const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
        // One row buffer is reused for every row.
        std::vector<char> row(static_cast<size_t>(w) * 4u);
        for (int y = 0; y < h; ++y) {
            const auto* pixels = static_cast<const Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
            for (int x = 0; x < w; ++x) {
                const Uint32 value = *reinterpret_cast<const Uint32*>(pixels + static_cast<size_t>(x) * 4u);
                Uint8 r, g, b, a;
                // SDL_GetRGBA follows the surface's masks, so any 32-bit layout is written out as
                // B, G, R, A.
                SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
                row[static_cast<size_t>(x) * 4u + 0] = static_cast<char>(b);
                row[static_cast<size_t>(x) * 4u + 1] = static_cast<char>(g);
                row[static_cast<size_t>(x) * 4u + 2] = static_cast<char>(r);
                row[static_cast<size_t>(x) * 4u + 3] = static_cast<char>(a);
            }
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
        if (locked) SDL_UnlockSurface(surface);
        MyLog::Info("pixel data saved");
        // Flushed before the stream state is checked, so buffered write failures are reported too.
        out.flush();
        if (!out) throw Common::Error("cannot write " + file);
        MyLog::Info("data flushed");
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Fehler beim Speichern der TGA von surface");
    }
}

// Defined here, where MeshLoader is a complete type, as the unique_ptr member requires.
Factory::~Factory() = default;

// This and the mesh methods below forward unchanged to the MeshLoader.
std::vector<std::shared_ptr<MeshData>> Factory::GetStaticMesh(const std::string& objFile) {
    return meshLoader_->GetStaticMesh(objFile);
}

std::shared_ptr<MeshData> Factory::CreateMeshData(const std::shared_ptr<IndexedVertices>& vertices,
                                                  const std::string& objFile) {
    return meshLoader_->CreateMeshData(vertices, objFile);
}

std::vector<std::shared_ptr<IndexedVertices>> Factory::CreateVerts(const std::string& objFile) {
    return meshLoader_->CreateVerts(objFile);
}

// Static, so it needs no Factory instance.
Float3 Factory::ParseFloat3(std::string_view text) { return MeshLoader::ParseFloat3(text); }

void Factory::LoadMtl(const std::string& objName, const std::string& mtlPath) {
    meshLoader_->LoadMtl(objName, mtlPath);
}

}  // namespace GameEngine2D
