/*
 * Holds the screen compositor's style values and publishes them as connect points. The blend
 * setters store a triple only when VisualMath accepts it. Texture names go through VisualMath to
 * the LoadStyleTexture hook. MakeStyleConnector wires each point's setter and getter back to these
 * methods.
 */
#include "visualiser/System/ScreenStyle.h"

#include "Common/MyLog.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Visuals/VisualMath.h"

namespace Vistrel {

using Common::Vector3;
using GameEngine2D::NumberRange;

// A triple that CheckBlendPair refuses leaves the previous visualBlend_ unchanged. The wischBlend
// and wischPicBlend setters below follow the same rule with their own label.
void ScreenStyle::SetVisualBlend(const Vector3& v) {
    if (VisualMath::CheckBlendPair(v, "visualBlend")) visualBlend_ = v;
}

void ScreenStyle::SetWischBlend(const Vector3& v) {
    if (VisualMath::CheckBlendPair(v, "wischBlend")) wischBlend_ = v;
}

void ScreenStyle::SetWischPicBlend(const Vector3& v) {
    if (VisualMath::CheckBlendPair(v, "wischPicBlend")) wischPicBlend_ = v;
}

// ApplyTextureList is given the stored names and calls the lambda for each name to load.
// LoadStyleTexture makes that decision, so a derived class supplies the actual loading, while the
// base ScreenStyle accepts every name.
void ScreenStyle::SetTextures(const std::string& value) {
    Common::MyLog::Info("Screen, Setting Textures");
    VisualMath::ApplyTextureList(
        value, textures_, {"Screen.Textures values.length != 4", "Screen.Textures needs 2 texture"},
        [this](std::size_t index, const std::string& name) { return LoadStyleTexture(index, name); });
}

std::string ScreenStyle::GetTextures() const { return VisualMath::JoinTextureList(textures_); }

// Every setter and getter lambda below captures this, so the returned connector must not be used
// after this ScreenStyle is destroyed.
std::shared_ptr<StyleConnector> ScreenStyle::MakeStyleConnector() {
    auto connector = std::make_shared<StyleConnector>(VT_ObjectID::Screen);
    auto group = connector->GetDefaultGroup();
    // This helper is generic, so each point's own setter and getter lambdas pass straight to
    // AddConnectVec3. names gives one semicolon-separated label per component, as in
    // "show;copyToWisch;n/a".
    const auto vec3 = [&group](const char* id, auto set, auto get, NumberRange range, const char* names) {
        group->AddConnectVec3(id, set, get, range)->SetComponentNames(names);
    };
    // Textures is a text point, not a vector: the whole list travels as one string through
    // SetTextures and GetTextures.
    group->AddConnectChar("Textures", [this](const std::string& v) { SetTextures(v); },
                          [this] { return GetTextures(); })
        ->SetComponentNames("background;wischToTex(n/a)");
    vec3("PictureVis", [this](const Vector3& v) { SetPictureVis(v); }, [this] { return GetPictureVis(); },
         NumberRange{-99.0f, 99.0f, 4}, "n/a (in develop)");
    vec3("WischVis", [this](const Vector3& v) { SetWischVis(v); }, [this] { return GetWischVis(); },
         NumberRange{-99.0f, 99.0f, 4}, "show;copyToWisch;n/a");
    vec3("VisualVis", [this](const Vector3& v) { SetVisualVis(v); }, [this] { return GetVisualVis(); },
         NumberRange{-99.0f, 99.0f, 4}, "show;copyToWisch;n/a");
    vec3("WischPosition", [this](const Vector3& v) { SetWischPosition(v); }, [this] { return GetWischPosition(); },
         NumberRange{-100.0f, 100.0f, 2}, "Wisch Position");
    vec3("WischRotate", [this](const Vector3& v) { SetWischRotate(v); }, [this] { return GetWischRotate(); },
         NumberRange{-100.0f, 100.0f, 2}, "Wisch Rotation");
    vec3("WischScale", [this](const Vector3& v) { SetWischScale(v); }, [this] { return GetWischScale(); },
         NumberRange{-100.0f, 100.0f, 2}, "Wisch Scale");
    // The blend points get a wider range than the other points. Values set through them still pass
    // CheckBlendPair in the setters above, so a refused triple is dropped there.
    vec3("visualBlend", [this](const Vector3& v) { SetVisualBlend(v); }, [this] { return GetVisualBlend(); },
         NumberRange{-300.0f, 300.0f, 0}, "sourceBlend;destBlend;n/a");
    vec3("wischBlend", [this](const Vector3& v) { SetWischBlend(v); }, [this] { return GetWischBlend(); },
         NumberRange{-300.0f, 300.0f, 0}, "sourceBlend;destBlend;n/a");
    vec3("wischPicBlend", [this](const Vector3& v) { SetWischPicBlend(v); }, [this] { return GetWischPicBlend(); },
         NumberRange{-300.0f, 300.0f, 0}, "n/a (in develop)");
    return connector;
}

}  // namespace Vistrel
