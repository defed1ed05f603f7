// A skeleton text file: points, bones named mesh_bone and boxes that give
// the corners inside them to the current bone, read onto the two mesh
// groups of a fixed OBJ file through the node factory. Every corner must
// then name a bone of its own node or none, as the node's drawing expects.

#include <memory>
#include <string>

#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "FuzzSupport.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/DynamicMeshNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/VideoSettings.h"

using namespace GameEngine2D;

namespace {

class HeadlessEngine : public Engine {
public:
    HeadlessEngine() : Engine(VideoSettings(Common::Point2D(64, 48), 32, false, false, 4096), nullptr, NoWindow{}) {}
};

// The engine object around a renderer that opens no window.
class LogicEngine : public GameEngine {
public:
    LogicEngine() : GameEngine(std::make_unique<HeadlessEngine>()) {}
};

struct Rig {
    Rig() {
        Fuzz::WriteFile(obj, "o body\nv 2 2 0\nv 10 2 0\nv 2 10 0\nv 6 6 1\nf 1 2 3\nf 2 3 4\n"
                             "o arm\nv 40 2 0\nv 44 2 0\nv 40 6 0\nf 5 6 7\n");
        scene = engine.CreateScene("fuzz");
    }
    const std::string obj = Fuzz::ScratchFile("body.obj");
    const std::string skeleton = Fuzz::ScratchFile("body.txt");
    LogicEngine engine;
    std::shared_ptr<Scene> scene;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    Fuzz::WriteFile(rig.skeleton, Fuzz::AsText(data, size));
    std::vector<std::shared_ptr<DynamicMeshNode>> nodes;
    try {
        nodes = rig.scene->NodeFactory()->CreateDynamicMeshNodes(rig.obj, Common::Point3D(0, 0, 0), rig.skeleton);
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        return 0;
    }
    for (const auto& node : nodes) {
        for (const Face& face : node->Mesh()->GetObject().faces) {
            for (const Index& corner : face.indices) {
                const int bone = static_cast<int16_t>(corner.unused);
                if (bone >= 0 && static_cast<size_t>(bone) >= node->AllBones().size()) {
                    Fuzz::Fail("corner of " + node->Name() + " names bone " + std::to_string(bone) + " of " +
                               std::to_string(node->AllBones().size()));
                }
            }
        }
    }
    return 0;
}
