#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Texture.h"

namespace GameEngine2D {

// The textures and colours of a mesh group; texture slot 0 is the diffuse
// map. A new material has one empty slot and default light colours.
class Material {
public:
    explicit Material(const std::string& name);
    // Copies the name, texture slot 0 only, the three colours and the
    // shininess. Throws Common::IllegalArgument "source material is null".
    explicit Material(const std::shared_ptr<Material>& source);
    virtual ~Material() = default;

    // Throws Common::IllegalArgument for a slot outside the array.
    virtual void SetTexture(std::shared_ptr<Texture> texture, int index);
    virtual std::shared_ptr<Texture> GetTexture(int index) const;
    virtual const std::vector<std::shared_ptr<Texture>>& GetTextures() const { return textures_; }
    virtual void AddTexture(std::shared_ptr<Texture> texture);
    virtual std::shared_ptr<LightColors> GetLightColors() const { return lightColors_; }
    virtual void SetLightColors(std::shared_ptr<LightColors> colors) { lightColors_ = std::move(colors); }
    virtual int GetShininess() const { return shininess_; }
    virtual void SetShininess(int shininess) { shininess_ = shininess; }
    virtual const std::string& GetName() const { return name_; }

private:
    size_t CheckedSlot(int index) const;

    std::vector<std::shared_ptr<Texture>> textures_;
    std::shared_ptr<LightColors> lightColors_;
    int shininess_ = 0;
    std::string name_;
};

}  // namespace GameEngine2D
