/*
 * Builds the scene's node kinds from engine resources. Each Create method logs, asks the video
 * factory for a texture, mesh or vertex groups where it needs one, and returns a new node that is
 * attached nowhere. Mesh files give one node per group. CreateDynamicMeshNodes can then pass its
 * nodes to LoadSkinning, which reads a text file line by line, adds bones to the named meshes and
 * marks the mesh corners that lie inside boxes spanned by two points with the bone's number. The
 * engine and scene pointers are kept but not owned.
 */
#include "GameEngine2D/Scene/NodeFactory.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Scene/DynamicMeshNode.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/LightNode.h"
#include "GameEngine2D/Scene/MovableMeshNode.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Scene/TextsNode.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

// Both pointers are stored as given. Every Create method that reaches the renderer, and
// CreateLightNode, dereferences them without another check.
NodeFactory::NodeFactory(GameEngine2D::GameEngine* engine, Scene* scene) : engine_(engine), scene_(scene) {
    if (!engine) throw Common::IllegalArgument("gameEngine is null");
    if (!scene) throw Common::IllegalArgument("scene is null");
}

std::shared_ptr<EmptyNode> NodeFactory::CreateEmptyNode(const std::string& name, const Point3D& position,
                                                        const Point3D& size) {
    MyLog::Info("CreateEmptyNode " + name);
    auto node = std::make_shared<EmptyNode>(name, position, size);
    MyLog::Info("CreatedEmptyNode " + name);
    return node;
}

std::shared_ptr<Camera> NodeFactory::CreateCamera(const std::string& name, const Point3D& position,
                                                  const Point3D& target, bool is2D) {
    MyLog::Info("CreateCamera " + name);
    auto camera = std::make_shared<Camera>(name, position, target, is2D);
    MyLog::Info("CreateCamera " + name);
    return camera;
}

std::shared_ptr<TextNode> NodeFactory::CreateTextNode(const std::string& name, const Point3D& position,
                                                      const std::shared_ptr<Font>& font, const std::string& text) {
    MyLog::Info("CreateTextNode " + name);
    return std::make_shared<TextNode>(name, engine_->Video(), position, font, text);
}

std::shared_ptr<TextsNode> NodeFactory::CreateTextsNode(const std::string& name, const Point3D& position,
                                                        const std::shared_ptr<Font>& font, const std::string& text) {
    MyLog::Info("CreateTextsNode " + name);
    return std::make_shared<TextsNode>(name, position, font, text, this);
}


std::shared_ptr<PictureNode> NodeFactory::CreatePictureNodeFromSurfaces(std::shared_ptr<Surfaces> surfaces,
                                                                        const Point3D& position) {
    // The empty name makes CreatePictureNode name the node after the tile set's id.
    auto texture = engine_->Video()->GetFactory()->CreateTextureFromSurfaces(std::move(surfaces));
    return CreatePictureNode(texture, position, "");
}

std::shared_ptr<PictureNode> NodeFactory::CreatePictureNode(std::shared_ptr<Texture> texture,
                                                            const Point3D& position, const std::string& name) {
    // Checked before the id lookup, because that lookup dereferences the texture.
    if (!texture) throw Common::IllegalArgument("texture is null");
    const std::string& id = texture->GetSurfaces()->GetId();
    MyLog::Info("CreatePictureNode " + id);
    return std::make_shared<PictureNode>(name.empty() ? id : name, std::move(texture), position);
}

std::shared_ptr<PictureNode> NodeFactory::CreatePictureNodeFromFile(const std::string& file,
                                                                    const Point3D& position) {
    MyLog::Info("CreatePictureNode " + file);
    // Through the cache the texture may be shared with other nodes of the same file; the node is
    // named after the file path.
    auto texture = engine_->Video()->GetFactory()->CreateCachedTexture(file, true);
    return std::make_shared<PictureNode>(file, std::move(texture), position);
}

std::shared_ptr<PictureNode> NodeFactory::CreateEmptyPictureNode(const std::string& name, const Point3D& position,
                                                                 Common::Point2D size) {
    MyLog::Info("CreateEmptyPictureNode " + name);
    auto texture = engine_->Video()->GetFactory()->CreateTexture(name, size);
    return std::make_shared<PictureNode>(name, std::move(texture), position);
}

std::shared_ptr<ColorNode> NodeFactory::CreateColorNode(const std::string& name, const Common::Rect& area,
                                                        Common::Color color) {
    MyLog::Info("CreateColorNode " + name);
    return std::make_shared<ColorNode>(name, area, color);
}

std::shared_ptr<SimpleFormNode> NodeFactory::CreateSimpleFormNode(const std::string& name, const Point3D& position,
                                                                  BasicShapeType mode,
                                                                  std::shared_ptr<IVertices> vertices) {
    MyLog::Info("CreateSimpleFormNode " + name);
    return std::make_shared<SimpleFormNode>(name, position, mode, std::move(vertices));
}

std::vector<std::shared_ptr<StaticMeshNode>> NodeFactory::CreateStaticMeshsNode(const std::string& objFile,
                                                                                const Point3D& position) {
    MyLog::Info("CreateStaticMeshsNode " + objFile);
    const auto meshes = engine_->Video()->GetFactory()->GetStaticMesh(objFile);
    std::vector<std::shared_ptr<StaticMeshNode>> nodes;
    // Names count from 1 on each call: two groups in tree.obj give tree.obj1 and tree.obj2. An
    // empty group list yields an empty vector.
    int k = 1;
    for (const auto& mesh : meshes) {
        auto node = std::make_shared<StaticMeshNode>(objFile + std::to_string(k++), position, mesh);
        node->SetSize(mesh->GetCenter());
        nodes.push_back(node);
    }
    MyLog::Info("CreatedStaticMeshsNode " + objFile);
    return nodes;
}

std::vector<std::shared_ptr<MovableMeshNode>> NodeFactory::CreateMovableMeshsNode(const std::string& objFile,
                                                                                  const Point3D& position) {
    MyLog::Info("CreateMovableMeshsNode " + objFile);
    Engine* renderer = engine_->Video();
    const auto meshes = renderer->GetFactory()->GetStaticMesh(objFile);
    std::vector<std::shared_ptr<MovableMeshNode>> nodes;
    int k = 1;
    for (const auto& mesh : meshes) {
        // Same naming as the static variant; each node also gets the renderer's shaders.
        auto node = std::make_shared<MovableMeshNode>(objFile + std::to_string(k++), position, mesh,
                                                      renderer->GetShaders());
        node->SetSize(mesh->GetCenter());
        nodes.push_back(node);
    }
    MyLog::Info("CreatedMovableMeshsNode " + objFile);
    return nodes;
}

std::shared_ptr<DynamicMeshNode> NodeFactory::CreateDynamicMeshNode(const std::string& name, const Point3D& position,
                                                                    std::shared_ptr<IndexedVertices> vertices) {
    MyLog::Info("CreateDynamicMeshNode " + name);
    auto node = std::make_shared<DynamicMeshNode>(name, position, std::move(vertices));
    MyLog::Info("CreatedDynamicMeshNode " + name);
    return node;
}

std::vector<std::shared_ptr<DynamicMeshNode>> NodeFactory::CreateDynamicMeshNodes(const std::string& objFile,
                                                                                  const Point3D& position,
                                                                                  const std::string& skinFile) {
    MyLog::Info("CreateDynamicMeshNodes " + objFile);
    const auto groups = engine_->Video()->GetFactory()->CreateVerts(objFile);
    std::vector<std::shared_ptr<DynamicMeshNode>> nodes;
    // Each node takes its group's object name, which is what the skeleton file's o lines are
    // matched against.
    for (const auto& group : groups) {
        nodes.push_back(std::make_shared<DynamicMeshNode>(group->GetObject().name, position, group));
    }
    MyLog::Info("CreatedDynamicMeshNodes " + objFile);
    // Skinning runs only for a non-empty file name, and only after all nodes exist, since bones
    // are attached by looking nodes up by name.
    if (!skinFile.empty()) {
        MyLog::Info("create skinning: " + skinFile);
        LoadSkinning(nodes, skinFile);
        MyLog::Info("created skinning: " + skinFile);
    }
    return nodes;
}

namespace {

// Splits on runs of spaces and tabs and drops empty pieces: "  3\t 7 " gives "3" and "7".
std::vector<std::string_view> SplitBlanks(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) parts.push_back(text.substr(start, i - start));
    }
    return parts;
}

// The whole piece must be a decimal int. from_chars stops at the first non-digit, so "3a" leaves
// end short and throws. An empty piece, an out-of-range number and a leading plus sign, which
// from_chars rejects, also throw.
int ParsePointNumber(std::string_view text, const std::string& line) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw Common::Error("ungültige Punktnummer in Zeile (" + line + ")");
    }
    return value;
}

// True only strictly inside the two bounds, given in either order: 1 lies between 0 and 2 and also
// between 2 and 0, but 0 and 2 themselves do not.
bool StrictlyBetween(float v, float a, float b) {
    const float lower = std::min(a, b);
    const float upper = std::max(a, b);
    return v > lower && v < upper;
}

}  // namespace

// Parser state runs across the whole file. Points keep their 1-based numbers from every v line
// read so far, and mesh, bone and boneNumber stay as the last o line set them until the next o
// line.
void NodeFactory::LoadSkinning(const std::vector<std::shared_ptr<DynamicMeshNode>>& meshes, const std::string& file) {
    try {
        const std::vector<std::string> lines = Common::File::ReadLines(file, engine_->Package());
        DynamicMeshNode* mesh = nullptr;
        std::shared_ptr<BoneNode> bone;
        int16_t boneNumber = -1;
        std::vector<Float3> points;
        int assigned = 0;
        // Reports how many corners the current bone received and resets the count. It is called
        // before a new bone and after the last line. The count is nonzero only after an f line,
        // and an f line requires a bone, so bone is set whenever the message prints.
        auto logAssigned = [&] {
            if (assigned > 0) {
                MyLog::Info("vertsSetted " + std::to_string(assigned) + " to bone " + bone->Name());
                assigned = 0;
            }
        };
        for (const std::string& line : lines) {
            // Lines of two characters or fewer have no data after the two-character tag and are
            // skipped. Lines with any other tag fall through all branches unused.
            if (line.size() <= 2) continue;
            const std::string head = line.substr(0, 2);
            const std::string_view rest = std::string_view(line).substr(2);
            if (head == "o ") {
                logAssigned();
                // The name needs a non-empty part before its first underscore. In "arm_upper" the
                // mesh name is "arm", and the whole "arm_upper" becomes the bone's name.
                const size_t underscore = rest.find('_');
                if (underscore == std::string_view::npos || underscore == 0) {
                    throw Common::Error("objekt-Name Zeile (" + line + ") enthält ungültigen Skinning-Objektnamen");
                }
                const std::string_view meshName = rest.substr(0, underscore);
                // The loop does not stop at a match, so when several nodes share that name the
                // last one is taken.
                for (const auto& candidate : meshes) {
                    if (candidate && candidate->Name() == meshName) {
                        mesh = candidate.get();
                        MyLog::Info("Skinning, Mesh Found " + candidate->Name());
                    }
                }
                if (!mesh) throw Common::Error("kein Mesh für Zeile (" + line + ")");
                bone = mesh->AddBone(std::string(rest), Point3D(0, 0, 0));
                const auto& all = mesh->AllBones();
                // Bone numbers are 16-bit with all ones meaning none.
                if (all.size() > 0x7FFF) throw Common::Error("zu viele Knochen in " + mesh->Name());
                // The new bone's number is its index in the mesh's bone list: the third bone added
                // gets 2.
                boneNumber = static_cast<int16_t>(all.size() - 1);
            } else if (head == "v ") {
                // v points belong to no bone; an f line may refer to any point read before it.
                points.push_back(Factory::ParseFloat3(rest));
            } else if (head == "f ") {
                if (!mesh || !bone) throw Common::Error("Zeile (" + line + ") vor einem Knochen");
                const auto parts = SplitBlanks(rest);
                if (parts.size() < 2) throw Common::Error("Zeile (" + line + ") braucht zwei Punkte");
                const int a = ParsePointNumber(parts[0], line);
                const int b = ParsePointNumber(parts[1], line);
                const int count = static_cast<int>(points.size());
                // Point numbers are 1-based: with 4 points read, 1 to 4 are accepted and 0 or 5
                // throw.
                if (a < 1 || a > count || b < 1 || b > count) {
                    throw Common::Error("Punktnummer in Zeile (" + line + ") ist nicht vorhanden");
                }
                const Float3& p = points[static_cast<size_t>(a - 1)];
                const Float3& q = points[static_cast<size_t>(b - 1)];
                IndexedVertices& data = *mesh->Mesh();
                // Every face of the mesh is scanned for each f line, but only its first three
                // corners. A corner that falls inside a later box is overwritten with the bone
                // current at that box.
                for (Face& face : data.GetObject().faces) {
                    for (size_t c = 0; c < face.indices.size() && c < 3; ++c) {
                        Index& corner = face.indices[c];
                        const Float3 v = data.GetVertex(corner.vertex);
                        // A corner is taken only if each coordinate lies strictly inside the box.
                        // With points (0,0,0) and (2,-2,2), a vertex at (1,-1,1) is taken, but
                        // (0,-1,1) is not because its x sits on a bound.
                        if (StrictlyBetween(v.x, p.x, q.x) && StrictlyBetween(v.y, p.y, q.y) &&
                            StrictlyBetween(v.z, p.z, q.z)) {
                            // The bone number goes into the corner's unused field. The bone cap
                            // above keeps the number non-negative, so the cast keeps its value.
                            corner.unused = static_cast<uint16_t>(boneNumber);
                            ++assigned;
                        }
                    }
                }
            }
        }
        // Reports the count for the last bone, since no further o line comes to trigger it.
        logAssigned();
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        throw Common::Error("Fehler beim Erstellen der Skinningdaten " + file);
    }
}

std::shared_ptr<LightNode> NodeFactory::CreateLightNode(const std::string& name, const Point3D& position) {
    return std::make_shared<LightNode>(name, position, scene_->NextNodeId());
}

}  // namespace GameEngine2D
