#pragma once

#include <map>
#include <memory>
#include <string>

#include "GameEngine2D/Video/Surfaces.h"

namespace GameEngine2D {

class Engine;

// One cached picture and how many users hold it.
class SurfaceCache {
public:
    explicit SurfaceCache(std::shared_ptr<Surfaces> surfaces) : surfaces_(std::move(surfaces)) {}
    virtual ~SurfaceCache() = default;

    virtual std::shared_ptr<Surfaces> Acquire();
    virtual void Release() { --count_; }
    // Deletes the tiles; warns when users still hold them.
    virtual void FreeSurface(Engine& engine);

    int GetCount() const { return count_; }
    const std::shared_ptr<Surfaces>& GetSurfacesRef() const { return surfaces_; }

private:
    std::shared_ptr<Surfaces> surfaces_;
    int count_ = 1;
};

// The texture cache: pictures shared by file name with a count of users.
class SurfaceManager {
public:
    // Throws Common::IllegalArgument "engine is null".
    explicit SurfaceManager(Engine* engine);
    virtual ~SurfaceManager() = default;
    SurfaceManager(const SurfaceManager&) = delete;
    SurfaceManager& operator=(const SurfaceManager&) = delete;

    // The cached picture (one more user) or null.
    virtual std::shared_ptr<Surfaces> Get(const std::string& id);
    // Caches the picture under its id with one user.
    virtual void Add(const std::shared_ptr<Surfaces>& surfaces);
    // One user less; the entry and its textures stay for a later Get.
    virtual void Release(const std::shared_ptr<Surfaces>& surfaces);
    // Deletes every cached texture (engine disposal).
    virtual void FreeAll();

    // The user count of the entry under id, or -1 when there is none.
    int GetCount(const std::string& id) const;

private:
    Engine* engine_;
    std::map<std::string, std::unique_ptr<SurfaceCache>> entries_;
};

}  // namespace GameEngine2D
