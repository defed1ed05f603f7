#pragma once

#include <cstdint>
#include <string>

namespace GameEngine2D {

class GameEngine;

// One independently rendered layer of the picture. This is only what the
// frame loop calls: a plain scene that draws nothing.
class Scene {
public:
    Scene(GameEngine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Once per frame with the frame time in milliseconds.
    virtual void Update(uint32_t time) { (void)time; }
    virtual void Dispose() {}
    virtual const std::string& GetName() const { return name_; }
    GameEngine* GetGameEngine() const { return engine_; }

private:
    GameEngine* engine_;
    std::string name_;
};

}  // namespace GameEngine2D
