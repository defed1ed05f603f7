#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Rect.h"
#include "GameEngine2D/Video/Data/_common.h"

namespace GameEngine2D {

class Camera;
class ColorNode;
class DynamicMeshNode;
class EmptyNode;
class Font;
class GameEngine;
class IndexedVertices;
class IVertices;
class LightNode;
class MovableMeshNode;
class PictureNode;
class Scene;
class SimpleFormNode;
class StaticMeshNode;
class Surfaces;
class TextNode;
class TextsNode;
class Texture;

// Creates the engine's node kinds for one scene and logs each creation. The
// nodes are not attached anywhere.
class NodeFactory {
public:
    // Throws Common::IllegalArgument "gameEngine is null" and "scene is null".
    NodeFactory(GameEngine2D::GameEngine* engine, Scene* scene);
    virtual ~NodeFactory() = default;
    NodeFactory(const NodeFactory&) = delete;
    NodeFactory& operator=(const NodeFactory&) = delete;

    virtual GameEngine2D::GameEngine* GameEngine() const { return engine_; }
    virtual std::shared_ptr<EmptyNode> CreateEmptyNode(const std::string& name, const Common::Point3D& position,
                                                       const Common::Point3D& size);
    virtual std::shared_ptr<Camera> CreateCamera(const std::string& name, const Common::Point3D& position,
                                                 const Common::Point3D& target, bool is2D);
    // A texture of the tiles, in a node named after their id.
    virtual std::shared_ptr<PictureNode> CreatePictureNodeFromSurfaces(std::shared_ptr<Surfaces> surfaces,
                                                                       const Common::Point3D& position);
    // An empty name names the node after the texture's tile-set id.
    virtual std::shared_ptr<PictureNode> CreatePictureNode(std::shared_ptr<Texture> texture,
                                                           const Common::Point3D& position, const std::string& name);
    // The picture through the texture cache, in a node named after the file.
    virtual std::shared_ptr<PictureNode> CreatePictureNodeFromFile(const std::string& file,
                                                                   const Common::Point3D& position);
    // A blank texture of that size.
    virtual std::shared_ptr<PictureNode> CreateEmptyPictureNode(const std::string& name,
                                                                const Common::Point3D& position, Common::Point2D size);
    virtual std::shared_ptr<ColorNode> CreateColorNode(const std::string& name, const Common::Rect& area,
                                                       Common::Color color);
    virtual std::shared_ptr<SimpleFormNode> CreateSimpleFormNode(const std::string& name,
                                                                 const Common::Point3D& position, BasicShapeType mode,
                                                                 std::shared_ptr<IVertices> vertices);
    // The node draws with the engine's renderer.
    virtual std::shared_ptr<TextNode> CreateTextNode(const std::string& name, const Common::Point3D& position,
                                                     const std::shared_ptr<Font>& font, const std::string& text);
    // The node makes its line nodes with this factory.
    virtual std::shared_ptr<TextsNode> CreateTextsNode(const std::string& name, const Common::Point3D& position,
                                                       const std::shared_ptr<Font>& font, const std::string& text);
    // One node per mesh group of the file (cached), named file + 1, 2, ...;
    // all share the position.
    virtual std::vector<std::shared_ptr<StaticMeshNode>> CreateStaticMeshsNode(const std::string& objFile,
                                                                               const Common::Point3D& position);
    virtual std::vector<std::shared_ptr<MovableMeshNode>> CreateMovableMeshsNode(const std::string& objFile,
                                                                                 const Common::Point3D& position);
    virtual std::shared_ptr<DynamicMeshNode> CreateDynamicMeshNode(const std::string& name,
                                                                   const Common::Point3D& position,
                                                                   std::shared_ptr<IndexedVertices> vertices);
    // One node per group of the file (read anew), named after the group;
    // with a skeleton file its bones are added.
    virtual std::vector<std::shared_ptr<DynamicMeshNode>> CreateDynamicMeshNodes(const std::string& objFile,
                                                                                 const Common::Point3D& position,
                                                                                 const std::string& skinFile);
    // Reads a skeleton text file: "v" points, "o mesh_bone" bones, "f a b"
    // boxes whose strictly-inside corners go to the current bone. Any error
    // is logged and raised as "Fehler beim Erstellen der Skinningdaten " + file.
    virtual void LoadSkinning(const std::vector<std::shared_ptr<DynamicMeshNode>>& meshes, const std::string& file);
    // Light numbers count from 1 per scene.
    virtual std::shared_ptr<LightNode> CreateLightNode(const std::string& name, const Common::Point3D& position);

    Scene* GetScene() const { return scene_; }

private:
    GameEngine2D::GameEngine* engine_;
    Scene* scene_;
};

}  // namespace GameEngine2D
