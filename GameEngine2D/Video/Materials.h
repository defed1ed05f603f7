#pragma once

#include <map>
#include <memory>
#include <string>

#include "GameEngine2D/Video/Material.h"

namespace GameEngine2D {

class Engine;

// The materials read from MTL files, by name.
class Materials {
public:
    // Throws Common::IllegalArgument "engine is null".
    explicit Materials(Engine* engine);
    virtual ~Materials() = default;

    // A new material stored under name (replacing one of the same name).
    virtual std::shared_ptr<Material> Add(const std::string& name);
    virtual std::shared_ptr<Material> Get(const std::string& name) const;

private:
    Engine* engine_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace GameEngine2D
