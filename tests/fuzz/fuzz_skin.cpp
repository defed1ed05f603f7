// A ".skin" file next to a mesh: the joints and spheres it names weigh the
// vertices of a fixed grid of cubes into bone colours, the vertices move
// into the bones' rest frame, and the per-corner arrays are built for the
// upload.

#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/FactorySkinning.h"

using namespace GameEngine2D;

namespace {

// A 4 x 4 x 4 grid of points from -3 to 3 and one triangle per point.
std::shared_ptr<IndexedVertices> Grid() {
    std::vector<Float3> vertices;
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            for (int z = 0; z < 4; ++z) vertices.emplace_back(-3.0f + 2.0f * x, -3.0f + 2.0f * y, -3.0f + 2.0f * z);
        }
    }
    MeshObject object;
    object.name = "body";
    const int count = static_cast<int>(vertices.size());
    for (int i = 0; i < count; ++i) {
        Face face;
        for (const int v : {i, (i + 1) % count, (i + 4) % count}) {
            Index corner;
            corner.vertex = v;
            face.indices.push_back(corner);
        }
        object.faces.push_back(face);
    }
    return std::make_shared<IndexedVertices>(std::move(vertices), std::vector<Float3>{}, std::vector<Float3>{},
                                             std::move(object));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string mesh = Fuzz::ScratchFile("body.obj");
    Fuzz::WriteFile(FactorySkinning::SkinPathFor(mesh), Fuzz::AsText(data, size));
    FactorySkinning skinning(mesh);
    if (!skinning.HasSkin()) Fuzz::Fail("the skin file next to the mesh is not found");
    const auto group = Grid();
    try {
        const auto joints = skinning.DoSkinning(*group);
        if (group->GetColors().size() != group->GetVertices().size()) Fuzz::Fail("not one colour per vertex");
        group->GetColorArray();
        group->GetVertexArray();
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    return 0;
}
