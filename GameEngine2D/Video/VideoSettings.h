#pragma once

#include "Common/Point2D.h"

namespace GameEngine2D {

// Window size, colour depth and modes, and the largest texture edge that the
// picture loader may use. Immutable.
class VideoSettings {
public:
    VideoSettings(Common::Point2D resolution, int bpp, bool fullscreen, bool multisample, int maxTextureSize)
        : resolution_(resolution),
          bpp_(bpp),
          fullscreen_(fullscreen),
          multisample_(multisample),
          maxTextureSize_(maxTextureSize) {}
    virtual ~VideoSettings() = default;

    virtual int GetBpp() const { return bpp_; }
    virtual bool GetMultisample() const { return multisample_; }
    virtual bool GetFullscreen() const { return fullscreen_; }
    virtual Common::Point2D GetResolution() const { return resolution_; }
    virtual int GetMaxTextureSize() const { return maxTextureSize_; }

private:
    Common::Point2D resolution_;
    int bpp_;
    bool fullscreen_;
    bool multisample_;
    int maxTextureSize_;
};

}  // namespace GameEngine2D
