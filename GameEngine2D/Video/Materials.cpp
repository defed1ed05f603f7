/*
 * Stores materials by name in a map. Add always creates a fresh Material and overwrites any entry
 * of that name, and Get returns null for an unknown name instead of throwing.
 */
#include "GameEngine2D/Video/Materials.h"

#include "Common/Error.h"

namespace GameEngine2D {

Materials::Materials(Engine* engine) : engine_(engine) {
    if (!engine) throw Common::IllegalArgument("engine is null");
}

std::shared_ptr<Material> Materials::Add(const std::string& name) {
    auto material = std::make_shared<Material>(name);
    materials_[name] = material;
    return material;
}

std::shared_ptr<Material> Materials::Get(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

}  // namespace GameEngine2D
