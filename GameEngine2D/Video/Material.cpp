/*
 * Implements a material's texture slots and copying. The slot vector starts with one empty entry.
 * SetTexture and GetTexture reach only existing slots through CheckedSlot, while AddTexture grows
 * the vector and logs the whole new list.
 */
#include "GameEngine2D/Video/Material.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;

Material::Material(const std::string& name)
    : textures_(1), lightColors_(std::make_shared<LightColors>()), name_(name) {}

// The copy shares the source's slot-0 texture pointer and gets its own LightColors object, filled
// by CopyFrom when the source has one.
Material::Material(const std::shared_ptr<Material>& source) : textures_(1) {
    if (!source) throw Common::IllegalArgument("source material is null");
    name_ = source->name_;
    textures_[0] = source->textures_.empty() ? nullptr : source->textures_[0];
    lightColors_ = std::make_shared<LightColors>();
    if (source->lightColors_) lightColors_->CopyFrom(*source->lightColors_);
    shininess_ = source->shininess_;
}

// Negative or too-large indexes throw; with the single default slot only index 0 is accepted.
size_t Material::CheckedSlot(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= textures_.size()) {
        throw Common::IllegalArgument("invalid texture index: " + Helper::IntToString(index, 0));
    }
    return static_cast<size_t>(index);
}

void Material::SetTexture(std::shared_ptr<Texture> texture, int index) {
    textures_[CheckedSlot(index)] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(int index) const { return textures_[CheckedSlot(index)]; }

void Material::AddTexture(std::shared_ptr<Texture> texture) {
    const size_t oldLength = textures_.size();
    textures_.push_back(std::move(texture));
    MyLog::Info("Material.AddTexture");
    MyLog::Info("Adding Texture, new Length: " + Helper::IntToString(static_cast<int64_t>(textures_.size()), 0) +
                " old length was " + Helper::IntToString(static_cast<int64_t>(oldLength), 0));
    MyLog::Info("New Textures:");
    for (size_t i = 0; i < textures_.size(); ++i) {
        // Empty slots are logged with an empty id.
        const std::string id = textures_[i] ? textures_[i]->GetSurfaces()->GetId() : std::string();
        MyLog::Info(Helper::IntToString(static_cast<int64_t>(i), 0) + ": " + id);
    }
}

}  // namespace GameEngine2D
