// A Wavefront mesh: the OBJ reader with its MTL library (the input holds
// the OBJ text, then after a NUL byte the MTL text), then what the factory
// does with each group before the upload: its extent, flat normals where
// corners lack them, and the checked per-corner arrays.

#include <memory>
#include <string>

#include "Common/Point2D.h"
#include "FuzzSupport.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/MeshLoader.h"
#include "GameEngine2D/Video/VideoSettings.h"

using namespace GameEngine2D;

namespace {

class HeadlessEngine : public Engine {
public:
    HeadlessEngine() : Engine(VideoSettings(Common::Point2D(64, 48), 32, false, false, 4096), nullptr, NoWindow{}) {}
};

void PrepareUpload(IndexedVertices& group) {
    if (!group.GetObject().material) return;  // the factory refuses the group
    group.CalcCenter();
    bool missingNormal = false;
    for (const Face& face : group.GetObject().faces) {
        for (const Index& corner : face.indices) missingNormal = missingNormal || corner.normal == -1;
    }
    try {
        if (missingNormal) group.CalcNormals();
        group.GetVertexArray();
        group.GetNormalArray();
        if (!group.GetTexCoords().empty()) group.GetTexCoordArray();
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string obj = Fuzz::ScratchFile("model.obj");
    static const std::string mtl = Fuzz::ScratchFile("model.mtl");
    const std::string_view text = Fuzz::AsText(data, size);
    const size_t split = text.find('\0');
    Fuzz::WriteFile(obj, text.substr(0, split));
    Fuzz::WriteFile(mtl, split == std::string_view::npos ? std::string_view() : text.substr(split + 1));

    // A new engine per input: the materials of one input stay in its factory.
    HeadlessEngine engine;
    MeshLoader loader(&engine);
    try {
        for (const auto& group : loader.CreateVerts(obj)) PrepareUpload(*group);
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    return 0;
}
