#pragma once

#include <string>

#include "visualiser/System/ScreenPic.h"

namespace GameEngine2D {
class Scene;
}

namespace Vistrel {

// A background picture like the screen's, whose pictures are named by file:
// they come from the background folder, and a new one cross-fades in.
class BackgroundPic : public ScreenPic {
public:
    static constexpr const char* Folder = "textures//background//";
    static constexpr const char* DefaultPicture = "textures//background//planeBack.png";

    // Shows the default picture fitted to the renderer's resolution; without
    // it the node shows nothing.
    explicit BackgroundPic(GameEngine2D::Scene& scene);

    // Loads Folder + name through the texture cache and cross-fades to it;
    // a picture that cannot be loaded logs "Error loading " + path and
    // changes nothing, as does any picture while the default one is missing.
    virtual void SetPicture(const std::string& name);
};

}  // namespace Vistrel
