#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Common/Vector3.h"

namespace Vistrel {

class StyleConnector;

// The style values of the screen compositor and their connect points, all
// in the group "Standard". The compositor reads the values in its passes;
// what a new picture name loads is left to the hook.
class ScreenStyle {
public:
    ScreenStyle() = default;
    virtual ~ScreenStyle() = default;
    ScreenStyle(const ScreenStyle&) = delete;
    ScreenStyle& operator=(const ScreenStyle&) = delete;

    // Stored and reported only.
    virtual Common::Vector3 GetPictureVis() const { return pictureVis_; }
    virtual void SetPictureVis(const Common::Vector3& v) { pictureVis_ = v; }
    // x: alpha of the visual on screen; y: in the smear.
    virtual Common::Vector3 GetVisualVis() const { return visualVis_; }
    virtual void SetVisualVis(const Common::Vector3& v) { visualVis_ = v; }
    // x: alpha of the smear on screen; y: of the previous smear in the new one.
    virtual Common::Vector3 GetWischVis() const { return wischVis_; }
    virtual void SetWischVis(const Common::Vector3& v) { wischVis_ = v; }
    // Smear motion per frame unit: pixels, degrees, scale offset.
    virtual void SetWischPosition(const Common::Vector3& v) { wischPosition_ = v; }
    virtual Common::Vector3 GetWischPosition() const { return wischPosition_; }
    virtual void SetWischRotate(const Common::Vector3& v) { wischRotate_ = v; }
    virtual Common::Vector3 GetWischRotate() const { return wischRotate_; }
    virtual void SetWischScale(const Common::Vector3& v) { wischScale_ = v; }
    virtual Common::Vector3 GetWischScale() const { return wischScale_; }
    // Blend pairs (source 0..14, destination 0..13, truncated); refused with
    // "VisualBlend, invalid Values", "WischBlend, invalid Values" or
    // "WischPicBlend, invalid Values". z of wischPicBlend is the picture
    // plane's alpha, 0..255.
    virtual void SetVisualBlend(const Common::Vector3& v);
    virtual Common::Vector3 GetVisualBlend() const { return visualBlend_; }
    virtual void SetWischBlend(const Common::Vector3& v);
    virtual Common::Vector3 GetWischBlend() const { return wischBlend_; }
    virtual void SetWischPicBlend(const Common::Vector3& v);
    virtual Common::Vector3 GetWischPicBlend() const { return wischPicBlend_; }
    // "background;picture plane": changed names are loaded through
    // LoadTexture and kept only when that succeeds.
    virtual void SetTextures(const std::string& value);
    virtual std::string GetTextures() const;
    // One of the two names; throws std::out_of_range past 1.
    const std::string& GetTextureName(std::size_t index) const { return textures_.at(index); }

    // A connector of object id 0 with the ten points of "Standard".
    std::shared_ptr<StyleConnector> MakeStyleConnector();

protected:
    // Loads picture index (0 background, 1 picture plane) from name; false
    // keeps the old picture and the old name.
    virtual bool LoadStyleTexture(std::size_t /*index*/, const std::string& /*name*/) { return true; }

private:
    Common::Vector3 pictureVis_{0.0f, 1.0f, 0.0f};
    Common::Vector3 visualVis_{1.0f, 0.0f, 0.0f};
    Common::Vector3 wischVis_{0.0f, 1.0f, 0.0f};
    Common::Vector3 wischPosition_{0.0f, 0.0f, 0.0f};
    Common::Vector3 wischRotate_{0.0f, 0.0f, 0.0f};
    Common::Vector3 wischScale_{0.0f, 0.0f, 0.0f};
    Common::Vector3 visualBlend_{6.0f, 7.0f, 255.0f};
    Common::Vector3 wischBlend_{6.0f, 7.0f, 255.0f};
    Common::Vector3 wischPicBlend_{6.0f, 7.0f, 255.0f};
    std::vector<std::string> textures_{"cBlack.png", "cTrans.png"};
};

}  // namespace Vistrel
