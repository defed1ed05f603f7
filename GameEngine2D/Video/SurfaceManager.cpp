/*
 * Counts the users of cached pictures. Each SurfaceCache holds one Surfaces and a count that
 * starts at 1 for whoever adds it, rises with each Get and falls with each matching Release.
 * Entries stay at count zero, so a later Get finds the textures again. Textures are deleted
 * through the engine's factory in FreeSurface, which FreeAll calls for every entry before emptying
 * the map.
 */
#include "GameEngine2D/Video/SurfaceManager.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"

namespace GameEngine2D {

std::shared_ptr<Surfaces> SurfaceCache::Acquire() {
    ++count_;
    return surfaces_;
}

// A cache already freed has no picture and does nothing. Otherwise the tiles are deleted even
// while users remain, with only a log line as warning.
void SurfaceCache::FreeSurface(Engine& engine) {
    if (!surfaces_) return;
    if (count_ != 0) Common::MyLog::Info("FreeSurface-Warning: " + surfaces_->GetId() + " wird noch verwendet.");
    // The member is emptied before the delete, so this entry no longer hands out the picture.
    std::shared_ptr<Surfaces> surfaces = std::move(surfaces_);
    surfaces_.reset();
    engine.GetFactory()->DeleteSurfaces(surfaces);
}

SurfaceManager::SurfaceManager(Engine* engine) : engine_(engine) {
    if (!engine) throw Common::IllegalArgument("engine is null");
}

std::shared_ptr<Surfaces> SurfaceManager::Get(const std::string& id) {
    auto it = entries_.find(id);
    // An entry whose picture was freed counts as missing, and its count is not raised.
    if (it == entries_.end() || !it->second->GetSurfacesRef()) return nullptr;
    return it->second->Acquire();
}

void SurfaceManager::Add(const std::shared_ptr<Surfaces>& surfaces) {
    if (!surfaces) throw Common::IllegalArgument("surfaces is null");
    // Replaces any entry under the same id; the new count starts at 1 for the caller.
    entries_[surfaces->GetId()] = std::make_unique<SurfaceCache>(surfaces);
}

void SurfaceManager::Release(const std::shared_ptr<Surfaces>& surfaces) {
    if (!surfaces) return;
    auto it = entries_.find(surfaces->GetId());
    // Only the cached picture itself counts down: a picture loaded outside
    // the cache under the same file name must not take a user away from it.
    if (it != entries_.end() && it->second->GetSurfacesRef() == surfaces) it->second->Release();
}

void SurfaceManager::FreeAll() {
    for (auto& [id, entry] : entries_) entry->FreeSurface(*engine_);
    // Afterwards Get returns null and GetCount returns -1 for every id.
    entries_.clear();
}

int SurfaceManager::GetCount(const std::string& id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? -1 : it->second->GetCount();
}

}  // namespace GameEngine2D
