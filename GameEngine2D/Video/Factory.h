#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Point2D.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Materials.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"

struct SDL_Surface;

namespace Common {
class PackageFile;
}

namespace GameEngine2D {

class Engine;
class IndexedVertices;
class MeshData;
class MeshLoader;

// Turns pictures into textures: loads PNG, JPG and BMP files from disk or
// from the engine's resource package, cuts them into power-of-two tiles of at
// most the configured size and uploads them as RGBA textures.
class Factory {
public:
    // Throws Common::IllegalArgument "engine is null".
    explicit Factory(Engine* engine);
    virtual ~Factory();
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    virtual Materials* GetMaterials() { return &materials_; }

    // An empty (transparent) picture of size, tiled.
    virtual std::shared_ptr<Surfaces> CreateSurface(const std::string& id, Common::Point2D size);
    // count RGBA8 textures of size without content (frame-buffer targets).
    virtual std::shared_ptr<Surfaces> CreateEmptyTextures(const std::string& id, Common::Point2D size, int count);
    // Loads the picture, through the cache when useCache. Errors propagate.
    virtual std::shared_ptr<Surfaces> CreateSurfaceFromFile(const std::string& file, bool useCache);
    virtual std::shared_ptr<Texture> CreateTexture(const std::string& id, Common::Point2D size);
    // The picture as one texture of its own size, never cached; null (after a
    // warning) when it cannot be loaded.
    virtual std::shared_ptr<Texture> CreateTextureFromFile(const std::string& file);
    // The tiled picture, through the cache when useCache; null (after a
    // warning) when it cannot be loaded.
    virtual std::shared_ptr<Texture> CreateCachedTexture(const std::string& file, bool useCache);
    virtual std::shared_ptr<Texture> CreateTextureFromSurfaces(std::shared_ptr<Surfaces> surfaces);
    virtual std::shared_ptr<Texture> CreateTextureFromSurface(std::shared_ptr<Surface> tile, const std::string& id);
    virtual std::shared_ptr<Texture> CreateTextureFromTiles(const std::string& id,
                                                            std::vector<std::shared_ptr<Surface>> tiles,
                                                            Common::Point2D size);

    // Packs the pictures at their positions into one square TGA file.
    virtual void PackImage(const std::string& outputFile, Common::Point2D size, const std::vector<std::string>& files,
                           const std::vector<Common::Point2D>& positions);

    // The tile edge for n remaining pixels: 8 for n <= 8, else the next power
    // of two from 16 (4096 above 2048), limited by the maximum texture size.
    virtual int NextPowerOfTwo(int n) const;
    virtual void SetTextureWrap(uint32_t textureId, bool repeat);

    // A static vertex buffer of three floats per entry; it stays bound and
    // is deleted with the engine. The four differ only in the caller's use.
    virtual uint32_t CreateVertexVbo(const std::vector<Float3>& data);
    virtual uint32_t CreateNormalVbo(const std::vector<Float3>& data);
    virtual uint32_t CreateTexCoordVbo(const std::vector<Float3>& data);
    virtual uint32_t CreateColorVbo(const std::vector<Float3>& data);
    // Deletes every vertex buffer made here (engine disposal).
    virtual void DeleteAllVbos();
    const std::vector<uint32_t>& GetVboIds() const { return vboIds_; }

    // Gives a cached picture back (its count goes down; the textures stay).
    virtual void DeleteTexture(const std::shared_ptr<Texture>& texture);
    virtual void ReleaseSurfaces(const std::shared_ptr<Surfaces>& surfaces);
    // Deletes every tile's texture at once.
    virtual void DeleteSurfaces(const std::shared_ptr<Surfaces>& surfaces);

    // The text in white, Vera.ttf at 18 points from the working folder, as one
    // uncached picture whose tiles belong to the caller. The four numbers are
    // not used. Throws Common::Error when the font cannot be opened or the
    // text cannot be rendered (an empty text included).
    virtual std::shared_ptr<Surfaces> RenderDebugText(const std::string& text, int, int, int, int);

    std::shared_ptr<Surfaces> LoadImage(const std::string& file, bool singleTexture);
    // Tiles of the picture (32-bit RGBA with the engine's masks), column by
    // column; on an error the tiles made so far.
    std::vector<std::shared_ptr<Surface>> SplitIntoTiles(SDL_Surface* picture, const std::string& id);
    // Uploads the RGBA surface as a texture and frees the surface.
    uint32_t UploadSurface(SDL_Surface* surface);
    // Writes a square 512 or 1024 RGBA surface as an uncompressed TGA.
    void SaveTga(SDL_Surface* surface, const std::string& file);

    // Wavefront meshes, read through the mesh loader (disk first, then the
    // engine's package) and cached per file.
    virtual std::vector<std::shared_ptr<MeshData>> GetStaticMesh(const std::string& objFile);
    virtual std::shared_ptr<MeshData> CreateMeshData(const std::shared_ptr<IndexedVertices>& vertices,
                                                     const std::string& objFile);
    virtual std::vector<std::shared_ptr<IndexedVertices>> CreateVerts(const std::string& objFile);
    static Float3 ParseFloat3(std::string_view text);
    virtual void LoadMtl(const std::string& objName, const std::string& mtlPath);
    MeshLoader& GetMeshLoader() { return *meshLoader_; }

    // The maximum texture edge in use (the settings' value, at least 8).
    int GetMaxTextureSize() const { return maxTextureSize_; }

private:
    // An empty 32-bit surface in the engine's R, G, B, A byte layout.
    SDL_Surface* CreateRgbaSurface(int width, int height) const;
    // A 32-bit RGBA copy of any picture; colour keys become transparent.
    SDL_Surface* ConvertToRgba(SDL_Surface* picture) const;
    const Common::PackageFile* CurrentPackage() const;
    uint32_t CreateVbo(const std::vector<Float3>& data);

    Engine* engine_;
    std::vector<uint32_t> vboIds_;
    Materials materials_;
    int maxTextureSize_;
    std::unique_ptr<MeshLoader> meshLoader_;
};

}  // namespace GameEngine2D
