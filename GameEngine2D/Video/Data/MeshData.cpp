/*
 * Builds mesh groups either from newly uploaded buffers or as copies of another group; both
 * constructors log the group's name.
 */
#include "GameEngine2D/Video/Data/MeshData.h"

#include "Common/Error.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

namespace {

// Used in the first member initialiser: vbos_ is declared first, so this null check runs before
// the later initialisers dereference source.
const MeshData& Checked(const std::shared_ptr<MeshData>& source) {
    if (!source) throw Common::IllegalArgument("source mesh is null");
    return *source;
}

}  // namespace

MeshData::MeshData(const std::string& name, const VboIDs& vbos, std::shared_ptr<Material> material,
                   const Common::Point3D& center, std::shared_ptr<MeshDataAnimation> animation)
    : vbos_(vbos), material_(std::move(material)), center_(center), animation_(std::move(animation)), name_(name) {
    Common::MyLog::Info("MeshData Constructor mesh: " + name_);
}

// A null source material stays null instead of being copied.
MeshData::MeshData(const std::shared_ptr<MeshData>& source)
    : vbos_(Checked(source).vbos_),
      material_(source->material_ ? std::make_shared<Material>(source->material_) : nullptr),
      center_(source->center_),
      animation_(source->animation_),
      name_(source->name_) {
    Common::MyLog::Info("MeshData Constructor mesh: " + name_);
}

}  // namespace GameEngine2D
