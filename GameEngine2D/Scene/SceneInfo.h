#pragma once

namespace GameEngine2D {

// Describes a scene; it holds nothing yet and nothing creates one.
class SceneInfo {
public:
    virtual ~SceneInfo() = default;
};

}  // namespace GameEngine2D
