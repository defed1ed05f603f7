#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Common/Vector3.h"
#include "visualiser/Visuals/VisualMath.h"
#include "visualiser/_common.h"

namespace Vistrel {

class DotStyle;
class PhyWorld;
class StyleConnector;

// The style side of the dot-plane visual: the values it keeps itself (back
// blend, texture names, physics switch), the dot positions it passes on to
// the physics, and the registration of its groups "Dot", "Physic" and
// "Dots". What the values do to nodes and pictures is left to the two hooks.
class DotPlaneStyle {
public:
    static constexpr int DotCount = 46;

    // Throws Common::IllegalArgument when either is null.
    DotPlaneStyle(std::shared_ptr<DotStyle> dots, std::shared_ptr<PhyWorld> phyWorld);
    virtual ~DotPlaneStyle() = default;
    DotPlaneStyle(const DotPlaneStyle&) = delete;
    DotPlaneStyle& operator=(const DotPlaneStyle&) = delete;

    // Factors (source 0..14, destination 0..13, truncated) and the back
    // plane's alpha in z; refused with "BackBlendTypes, invalid Values".
    virtual void SetBackBlendTypes(const Common::Vector3& v);
    virtual Common::Vector3 GetBackBlendTypes() const { return backBlendTypes_; }
    // x opens or closes the rope's ring; stored in the physics data.
    virtual void SetMiscSettings(const Common::Vector3& v);
    virtual Common::Vector3 GetMiscSettings() const;
    // x exactly 1 switches physics on: the first time, the dots' homes and
    // destinations go to the masses, which are reset; y and z are gravity.
    virtual void SetUsePhysic(const Common::Vector3& v);
    virtual Common::Vector3 GetUsePhysic() const;
    // "shape;texCoord;pattern;back": changed names are loaded through
    // LoadTexture and kept only when that succeeds.
    virtual void SetTextures(const std::string& value);
    virtual std::string GetTextures() const { return VisualMath::JoinTextureList(textures_); }
    // One of the four names; throws std::out_of_range past 3.
    const std::string& GetTextureName(std::size_t index) const { return textures_.at(index); }
    // While physics is on, the current bands of the peak memory go to the
    // physics (once per clock tick).
    virtual void ApplySpectrumToPhysics();
    void ApplySpectrumToPhysics(std::span<const float> currentBands);

    // The dots' homes and destinations; while physics is on every change
    // also moves the masses' homes or destinations.
    virtual void SetDotPositions(const StyleArray<Common::Vector3>& values);
    virtual StyleArray<Common::Vector3> GetDotPositions() const;
    virtual void SetDotPosition(int32_t index, const Common::Vector3& value);
    virtual Common::Vector3 GetDotPosition(int32_t index) const;
    virtual void SetDotDestinations(const StyleArray<Common::Vector3>& values);
    virtual StyleArray<Common::Vector3> GetDotDestinations() const;
    virtual void SetDotDestination(int32_t index, const Common::Vector3& value);
    virtual Common::Vector3 GetDotDestination(int32_t index) const;

    // Adds the groups "Dot", "Physic" and "Dots" after "Standard".
    void AddVisualStyleItems(StyleConnector& connector);

    bool IsPhysicsOn() const { return physicsOn_; }
    const std::shared_ptr<DotStyle>& GetDotStyle() const { return dots_; }
    const std::shared_ptr<PhyWorld>& GetPhyWorld() const { return phyWorld_; }

protected:
    // For a visual that makes its dots and physics after its bases: every
    // operation needs AttachParts first.
    DotPlaneStyle() = default;
    // Throws Common::IllegalArgument when either is null.
    void AttachParts(std::shared_ptr<DotStyle> dots, std::shared_ptr<PhyWorld> phyWorld);

    // Gives an accepted back blend to the back plane.
    virtual void ApplyBackBlend(BlendPair, int32_t /*alpha*/) {}
    // Loads texture index (0 shape, 1 texture coordinates, 2 pattern,
    // 3 back) from name; false keeps the old picture and the old name.
    virtual bool LoadStyleTexture(std::size_t /*index*/, const std::string& /*name*/) { return true; }

private:
    void HomesToPhysics();
    void DestinationsToPhysics();

    std::shared_ptr<DotStyle> dots_;
    std::shared_ptr<PhyWorld> phyWorld_;
    Common::Vector3 backBlendTypes_{8.0f, 6.0f, 0.0f};
    std::vector<std::string> textures_{"dot.png", "dot.png", "rnd.png", "cTrans.png"};
    bool physicsOn_ = false;
};

}  // namespace Vistrel
