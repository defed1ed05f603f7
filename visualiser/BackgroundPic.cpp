#include "visualiser/BackgroundPic.h"

#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Texture.h"

namespace Vistrel {

BackgroundPic::BackgroundPic(GameEngine2D::Scene& scene) : ScreenPic(scene, "backgroundPic", DefaultPicture) {}

void BackgroundPic::SetPicture(const std::string& name) {
    const std::string path = Folder + name;
    // Cached, so that a picture replaced later is given back to the cache.
    GameEngine2D::Factory& factory = *OwnerScene().GameEngine()->Video()->GetFactory();
    const auto picture = factory.CreateCachedTexture(path, true);
    if (!picture) {
        Common::MyLog::Warning("Error loading " + path);
        return;
    }
    // Without its default picture the node has nowhere to show one.
    if (!GetCurrent()) {
        factory.DeleteTexture(picture);
        return;
    }
    ScreenPic::SetPicture(picture);
}

}  // namespace Vistrel
