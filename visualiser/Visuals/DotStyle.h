#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Common/Vector3.h"
#include "visualiser/_common.h"

namespace Vistrel {

// The style values of the 46 dots: the vectors that shape every dot and the
// per-dot arrays of colours, home positions and destinations. The dots node
// keeps them and reads them in every pass.
class DotStyle {
public:
    static constexpr int DotCount = 46;
    // Defaults place dots on whole numbers from 0 to this, inclusive.
    static constexpr uint32_t RandomPositionMax = 256;

    // random: a uniform generator of unsigned 32-bit numbers; per dot it
    // draws home x, home y, destination x, destination y in that order.
    // Throws Common::IllegalArgument when it is empty.
    explicit DotStyle(const std::function<uint32_t()>& random);
    virtual ~DotStyle() = default;
    DotStyle(const DotStyle&) = delete;
    DotStyle& operator=(const DotStyle&) = delete;

    // The blend setters truncate x and y toward zero and keep the value only
    // for a source in 0..14 and a destination in 0..13; otherwise they warn
    // "ShapeBlendTypes, invalid Values" or "TexCoordBlendTypes, invalid
    // Values" and keep the previous value.
    virtual void SetShapeBlendTypes(const Common::Vector3& v);
    virtual Common::Vector3 GetShapeBlendTypes() const { return shapeBlendTypes_; }
    // z of the texture-coordinate blend is the grey level of the shape sprite.
    virtual void SetTexCoordBlendTypes(const Common::Vector3& v);
    virtual Common::Vector3 GetTexCoordBlendTypes() const { return texCoordBlendTypes_; }
    virtual void SetPivot(const Common::Vector3& v) { pivot_ = v; }
    virtual Common::Vector3 GetPivot() const { return pivot_; }
    virtual void SetColorFactors(const Common::Vector3& v) { colorFactors_ = v; }
    virtual Common::Vector3 GetColorFactors() const { return colorFactors_; }
    virtual void SetVisibility(const Common::Vector3& v) { visibility_ = v; }
    virtual Common::Vector3 GetVisibility() const { return visibility_; }
    virtual void SetDotSize(const Common::Vector3& v) { size_ = v; }
    virtual Common::Vector3 GetDotSize() const { return size_; }
    virtual void SetTexCoordVis(const Common::Vector3& v) { texCoordVis_ = v; }
    virtual Common::Vector3 GetTexCoordVis() const { return texCoordVis_; }

    // Set all keeps the given array object itself, get all returns the
    // stored one; set all refuses null and the single operations refuse
    // indices outside the stored array (Common::IllegalArgument).
    virtual void SetColorSources(const StyleArray<Common::Vector3>& values);
    virtual StyleArray<Common::Vector3> GetColorSources() const { return colorSources_; }
    virtual void SetColorSourceAt(int32_t index, const Common::Vector3& value);
    virtual Common::Vector3 GetColorSourceAt(int32_t index) const;
    virtual void SetColors(const StyleArray<Common::Vector3>& values);
    virtual StyleArray<Common::Vector3> GetColors() const { return colors_; }
    virtual void SetColorAt(int32_t index, const Common::Vector3& value);
    virtual Common::Vector3 GetColorAt(int32_t index) const;
    virtual void SetPositions(const StyleArray<Common::Vector3>& values);
    virtual StyleArray<Common::Vector3> GetPositions() const { return positions_; }
    virtual void SetPositionAt(int32_t index, const Common::Vector3& value);
    virtual Common::Vector3 GetPositionAt(int32_t index) const;
    virtual void SetDestinations(const StyleArray<Common::Vector3>& values);
    virtual StyleArray<Common::Vector3> GetDestinations() const { return destinations_; }
    virtual void SetDestinationAt(int32_t index, const Common::Vector3& value);
    virtual Common::Vector3 GetDestinationAt(int32_t index) const;

private:
    static void Store(StyleArray<Common::Vector3>& target, const StyleArray<Common::Vector3>& values);
    static Common::Vector3& At(const StyleArray<Common::Vector3>& values, int32_t index);

    StyleArray<Common::Vector3> colors_;
    StyleArray<Common::Vector3> colorSources_;
    StyleArray<Common::Vector3> positions_;
    StyleArray<Common::Vector3> destinations_;
    Common::Vector3 visibility_{0.5f, 1.0f, 0.0f};
    Common::Vector3 size_{0.5f, 1.0f, 0.0f};
    Common::Vector3 colorFactors_{0.5f, 1.0f, 0.0f};
    Common::Vector3 pivot_{0.5f, 0.5f, 0.0f};
    Common::Vector3 shapeBlendTypes_{1.0f, 1.0f, 0.0f};
    Common::Vector3 texCoordBlendTypes_{6.0f, 7.0f, 0.0f};
    Common::Vector3 texCoordVis_{0.5f, 0.5f, 0.0f};
};

}  // namespace Vistrel
