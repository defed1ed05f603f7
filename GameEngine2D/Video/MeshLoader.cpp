/*
 * Reads Wavefront OBJ and MTL text into indexed vertex groups and GPU meshes. CreateVerts walks
 * the OBJ lines once, collecting vertices, texture coordinates, normals and triangulated faces
 * into a GroupState. That state is closed into an IndexedVertices at each later "o" line and at
 * the end. An mtllib line loads materials at once through LoadMtl, which registers them under
 * "<obj file name>.<material name>" for usemtl to find. CreateMeshData centres a group, skins it
 * when a .skin file exists and uploads buffers, and GetStaticMesh caches the meshes per OBJ path.
 */
#include "GameEngine2D/Video/MeshLoader.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/FactorySkinning.h"
#include "GameEngine2D/Video/Materials.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Parts of text between runs of blanks and tabs.
std::vector<std::string_view> SplitBlanks(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        // Only non-empty runs are kept, so leading, trailing and repeated blanks add nothing: " a
        // b\t" gives "a" and "b".
        if (i > start) parts.push_back(text.substr(start, i - start));
    }
    return parts;
}

// A line without its trailing blanks, tabs and carriage returns.
std::string_view TrimEnd(std::string_view line) {
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// The keyword (up to the first blank) and the rest after the blanks.
void SplitKeyword(std::string_view line, std::string_view& keyword, std::string_view& rest) {
    size_t i = 0;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    keyword = line.substr(0, i);
    while (i < line.size() && IsBlank(line[i])) ++i;
    // For "usemtl  wood" the keyword is "usemtl" and rest is "wood"; callers trim the line end
    // beforehand.
    rest = line.substr(i);
}

Common::Error NotANumber(std::string_view token) {
    return Common::Error("Ungültige Zahl '" + std::string(token) + "'");
}

// A decimal number as files write it: sign, digits, point, exponent. No
// locale, no "nan", "inf" or hexadecimal.
float ParseNumber(std::string_view token) {
    // The grammar is checked by hand first, so from_chars only ever sees a plain decimal form and
    // words like "nan" or "inf" are refused.
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    // digits counts integer and fraction digits together, so ".5" and "5." pass but "." and "-" do
    // not.
    size_t digits = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) throw NotANumber(token);
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++exponentDigits;
        if (exponentDigits == 0) throw NotANumber(token);
    }
    if (i != token.size()) throw NotANumber(token);

    std::string_view number = token;
    // from_chars does not accept a leading plus, so it is dropped after validation; "+1.5e3" gives
    // 1500.
    if (number.front() == '+') number.remove_prefix(1);
    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A value out of float range makes from_chars report an error and is refused, as is any
    // non-finite result.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size() || !std::isfinite(value)) {
        throw NotANumber(token);
    }
    return value;
}

int ParseInteger(std::string_view token) {
    std::string_view number = token;
    // A lone "+" becomes empty here and is refused by the emptiness test.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        throw NotANumber(token);
    }
    return value;
}

// A file number (from 1, or negative counting back from the newest entry)
// as an index into the group's own list; -1 for an empty part.
int LocalIndex(std::string_view part, int offset, size_t groupCount, const char* what) {
    // An empty part, as in "1//3", leaves that index at -1.
    if (part.empty()) return -1;
    const int n = ParseInteger(part);
    int64_t local = 0;
    if (n > 0) {
        // Positive indexes count across the whole file, so entries of earlier groups are
        // subtracted: with offset 8, file index 10 gives local 1.
        local = int64_t{n} - 1 - offset;
    } else if (n < 0) {
        // Negative indexes count back from what this group holds so far: with 5 vertices read, -1
        // gives 4.
        local = static_cast<int64_t>(groupCount) + n;
    } else {
        throw Common::Error("Ungültiger Index 0 für " + std::string(what));
    }
    if (local < 0) {
        // Before the group: another object's entry, or nothing at all.
        throw Common::Error("Ungültiger Index " + std::string(part) + " für " + what);
    }
    return static_cast<int>(local);
}

// Collects one object's data. The offsets count the entries of each kind in groups already closed,
// so file-wide indexes can be made group-local.
struct GroupState {
    std::vector<Float3> vertices;
    std::vector<Float3> texCoords;
    std::vector<Float3> normals;
    std::vector<Face> faces;
    std::string name;
    std::string materialKey;
    int vertexOffset = 0;
    int texCoordOffset = 0;
    int normalOffset = 0;
};

// Keeps the trailing slash so a file name can be appended directly; a path without a slash gives
// an empty folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Scales a 0..1 component by 255 before the int conversion; 1.0 gives 255.
int Channel(float value) { return Helper::ToIntSaturated(static_cast<double>(value * 255.0f)); }

}  // namespace

MeshLoader::MeshLoader(Engine* engine, PackageSource package) : engine_(engine), package_(std::move(package)) {
    if (!engine) throw Common::IllegalArgument("engine is null");
}

std::vector<std::string> MeshLoader::ReadLines(const std::string& path) const {
    // package_ is an optional callable; when set, it is called again on every read.
    return Common::File::ReadLines(path, package_ ? package_() : nullptr);
}

Float3 MeshLoader::ParseFloat3(std::string_view text) {
    const std::vector<std::string_view> parts = SplitBlanks(text);
    Float3 result;
    // Missing coordinates stay as Float3 constructs them, and values after the third are ignored.
    if (parts.size() > 0) result.x = ParseNumber(parts[0]);
    if (parts.size() > 1) result.y = ParseNumber(parts[1]);
    if (parts.size() > 2) result.z = ParseNumber(parts[2]);
    return result;
}

std::vector<std::shared_ptr<IndexedVertices>> MeshLoader::CreateVerts(const std::string& objFile) {
    MyLog::Info("CreateVerts, file: " + objFile);
    std::vector<std::shared_ptr<IndexedVertices>> groups;
    try {
        const std::string folder = FolderOf(objFile);
        const std::string fileName = FileNameOf(objFile);
        const std::vector<std::string> lines = ReadLines(objFile);
        Materials* materials = engine_->GetFactory()->GetMaterials();
        GroupState g;

        // closeGroup advances the offsets by the sizes of the lists it closes, then moves those
        // lists into a new IndexedVertices. CheckIndices receives the offsets that were in force
        // while the group was read. The lists are cleared afterwards because moved-from vectors
        // have no guaranteed contents.
        auto closeGroup = [&]() {
            const int vertexOffset = g.vertexOffset;
            const int texCoordOffset = g.texCoordOffset;
            const int normalOffset = g.normalOffset;
            g.vertexOffset += static_cast<int>(g.vertices.size());
            g.normalOffset += static_cast<int>(g.normals.size());
            g.texCoordOffset += static_cast<int>(g.texCoords.size());
            // Get returns null for a missing or unknown usemtl key; CreateMeshData later rejects
            // such a group.
            MeshObject object{std::move(g.faces), materials->Get(g.materialKey), g.name};
            auto group = std::make_shared<IndexedVertices>(std::move(g.vertices), std::move(g.texCoords),
                                                           std::move(g.normals), std::move(object));
            group->CheckIndices(vertexOffset, texCoordOffset, normalOffset);
            groups.push_back(group);
            g.vertices.clear();
            g.texCoords.clear();
            g.normals.clear();
            g.faces.clear();
        };

        for (const std::string& fullLine : lines) {
            const std::string_view line = TrimEnd(fullLine);
            // After trimming, a line of two characters or fewer cannot hold a keyword and a value.
            if (line.size() <= 2) continue;
            std::string_view keyword;
            std::string_view rest;
            SplitKeyword(line, keyword, rest);
            if (keyword == "v") {
                g.vertices.push_back(ParseFloat3(rest));
            } else if (keyword == "vt") {
                Float3 t = ParseFloat3(rest);
                // "vt 0.2 0.7" is stored as (0.2, -0.7).
                t.y = -t.y;
                g.texCoords.push_back(t);
            } else if (keyword == "vn") {
                g.normals.push_back(ParseFloat3(rest));
            } else if (keyword == "f") {
                std::vector<Index> corners;
                for (std::string_view corner : SplitBlanks(rest)) {
                    try {
                        std::vector<std::string_view> parts;
                        // Splitting on '/' keeps empty parts, so "3//7" gives "3", "" and "7", and
                        // only the vertex and normal are set.
                        size_t start = 0;
                        for (;;) {
                            const size_t slash = corner.find('/', start);
                            parts.push_back(corner.substr(start, slash == std::string_view::npos
                                                                     ? std::string_view::npos
                                                                     : slash - start));
                            if (slash == std::string_view::npos) break;
                            start = slash + 1;
                        }
                        if (parts.size() > 3) throw Common::Error("Zu viele Teile in einer Ecke");
                        Index index;
                        index.vertex = LocalIndex(parts[0], g.vertexOffset, g.vertices.size(), "Vertex");
                        if (parts.size() > 1) {
                            index.texCoord =
                                LocalIndex(parts[1], g.texCoordOffset, g.texCoords.size(), "Texturkoordinate");
                        }
                        if (parts.size() > 2) {
                            index.normal = LocalIndex(parts[2], g.normalOffset, g.normals.size(), "Normale");
                        }
                        // Catches corners like "/2", whose vertex part is empty.
                        if (index.vertex == -1) throw Common::Error("Ecke ohne Vertex");
                        corners.push_back(index);
                    } catch (const std::exception& e) {
                        // The corner text is put into the message so the failing corner can be
                        // found in the file.
                        throw Common::Error("Fehler in text: \n" + std::string(corner) + "\n" + e.what());
                    }
                }
                // A polygon becomes a fan of triangles around its first corner.
                for (size_t k = 2; k < corners.size(); ++k) {
                    // Corners a, b, c, d give triangles (a,b,c) and (a,c,d); fewer than three
                    // corners add no face.
                    g.faces.push_back(Face{{corners[0], corners[k - 1], corners[k]}});
                }
            } else if (keyword == "o") {
                // Data read before the first "o" becomes part of that first named group; only a
                // later "o" closes the previous one.
                if (!g.name.empty()) closeGroup();
                g.name = std::string(rest);
            } else if (keyword == "mtllib") {
                // The MTL path is relative to the OBJ's folder, and its materials exist before any
                // later usemtl refers to them.
                LoadMtl(fileName, folder + std::string(rest));
            } else if (keyword == "usemtl") {
                // The OBJ file-name prefix matches the keys LoadMtl registers, so equal material
                // names in different files do not collide.
                g.materialKey = fileName + "." + std::string(rest);
            }
        }
        // The last group is closed unconditionally, so every file yields at least one group, even
        // one with no faces.
        closeGroup();
    } catch (const std::exception& e) {
        // Every failure is rethrown with the OBJ path in front of the inner message.
        throw Common::Error("Fehler beim erstellen von " + objFile + "\n" + e.what());
    }
    return groups;
}

void MeshLoader::LoadMtl(const std::string& objName, const std::string& mtlPath) {
    try {
        const std::vector<std::string> lines = ReadLines(mtlPath);
        const std::string folder = FolderOf(mtlPath);
        Factory* factory = engine_->GetFactory();
        std::shared_ptr<Material> current;
        for (const std::string& fullLine : lines) {
            const std::string_view line = TrimEnd(fullLine);
            if (line.size() <= 2) continue;
            std::string_view keyword;
            std::string_view rest;
            SplitKeyword(line, keyword, rest);
            if (keyword == "newmtl") {
                current = factory->GetMaterials()->Add(objName + "." + std::string(rest));
                // Each newmtl starts with fresh colours; Add has already replaced any material
                // with the same key.
                current->SetLightColors(std::make_shared<LightColors>());
                continue;
            }
            const bool colour = keyword == "Ka" || keyword == "Kd" || keyword == "Ks";
            // Other MTL keywords such as Ns or illum are skipped.
            if (!colour && keyword != "d" && keyword != "map_Kd") continue;
            if (!current) {
                MyLog::Warning("Materialzeile vor newmtl ignoriert: " + std::string(line));
                continue;
            }
            if (keyword == "map_Kd") {
                // The texture path is relative to the MTL file's folder and always goes into slot
                // 0.
                current->SetTexture(factory->CreateCachedTexture(folder + std::string(rest), true), 0);
                continue;
            }
            std::shared_ptr<LightColors> colors = current->GetLightColors();
            // A material whose colours were set to null through SetLightColors gets a fresh set
            // here.
            if (!colors) {
                colors = std::make_shared<LightColors>();
                current->SetLightColors(colors);
            }
            const std::vector<std::string_view> parts = SplitBlanks(rest);
            if (keyword == "d") {
                if (parts.empty()) throw Common::Error("Zeile ohne Wert: " + std::string(line));
                // "d 1" sets alpha 255 on ambient, diffuse and specular.
                const int alpha = Channel(ParseNumber(parts[0]));
                colors->ambient.a = alpha;
                colors->diffuse.a = alpha;
                colors->specular.a = alpha;
                continue;
            }
            if (parts.size() < 3) throw Common::Error("Zeile mit weniger als drei Farbwerten: " + std::string(line));
            // Alpha is set back to 255 here, so a d line that comes before Ka, Kd or Ks is
            // overwritten for that colour.
            const Common::Color value(Channel(ParseNumber(parts[0])), Channel(ParseNumber(parts[1])),
                                      Channel(ParseNumber(parts[2])), 255);
            if (keyword == "Ka") {
                colors->ambient = value;
            } else if (keyword == "Kd") {
                colors->diffuse = value;
            } else {
                colors->specular = value;
            }
        }
    } catch (const std::exception& e) {
        throw Common::Error("Fehler in Materialdatei: " + mtlPath + "\n" + e.what());
    }
}

std::shared_ptr<MeshData> MeshLoader::CreateMeshData(const std::shared_ptr<IndexedVertices>& iv,
                                                     const std::string& objFile) {
    if (!iv) throw Common::Error("iVerts is null");
    if (!iv->GetObject().material) throw Common::Error("iVerts.Object.material is null");
    // The centre is taken before DoSkinning moves the vertices into the bones' rest frame.
    iv->CalcCenter();
    std::shared_ptr<MeshDataAnimation> joints;
    FactorySkinning skinning(objFile);
    // Without a .skin file next to the OBJ, joints stays null.
    if (skinning.HasSkin()) joints = skinning.DoSkinning(*iv);
    const VboIDs vbos = iv->CreateVbos(*engine_);
    // The mesh gets its own Material copied from the group's, holding the name, slot 0, the
    // colours and the shininess.
    return std::make_shared<MeshData>(objFile, vbos, std::make_shared<Material>(iv->GetObject().material),
                                      iv->GetCenter(), joints);
}

std::vector<std::shared_ptr<MeshData>> MeshLoader::GetStaticMesh(const std::string& objFile) {
    // A cache hit returns a copy of the stored vector, so repeated calls share the same MeshData
    // objects.
    if (auto cached = staticMeshes_.Get(objFile)) return *cached;
    std::vector<std::shared_ptr<MeshData>> meshes;
    for (const auto& group : CreateVerts(objFile)) meshes.push_back(CreateMeshData(group, objFile));
    // Results are only stored once every group has been built, so an exception leaves the cache
    // without an entry for this path.
    staticMeshes_.Add(objFile, meshes);
    return meshes;
}

}  // namespace GameEngine2D
