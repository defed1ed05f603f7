/*
 * Binds mesh vertices to joints read from a .skin config file beside the mesh, and moves each
 * vertex into its joints' rest frame. Each group in the file becomes a joint with a Position and
 * spheres made of CirclePos, CircleRadius and CircleRaiseTo. Only the first two groups set
 * weights; later groups only add joints. A vertex colour component stores a joint index in its
 * integer part and that joint's weight, times 0.1, in its fraction: 1.04 means joint 1 at 0.4.
 * Index 0 is a root at the origin that holds all unassigned weight.
 */
#include "GameEngine2D/Video/FactorySkinning.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/IndexedVertices.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;

namespace {

std::string IntText(int64_t value) { return Helper::IntToString(value, 0); }

// Matches substrings, so numbered keys such as CirclePos2 count as well.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Entry order matters: each radius or raise-to value sets the most recent CirclePos sphere.
std::vector<SkinningCircle> ReadCircles(const Common::ConfigGroup& group) {
    std::vector<SkinningCircle> circles;
    for (const auto& entry : group.DataList()) {
        const std::string& key = entry->Key();
        if (Contains(key, "CirclePos")) {
            SkinningCircle circle;
            // An unreadable centre stays NaN, so the sphere holds no vertex.
            if (const auto centre = entry->AsPoint3D()) {
                circle.x = centre->X();
                circle.y = centre->Y();
                circle.z = centre->Z();
            } else {
                MyLog::Warning("Skinninggroup " + group.Name() + ": " + key + " is not a position");
            }
            circles.push_back(circle);
        } else if (Contains(key, "CircleRadius") || Contains(key, "CircleRaiseTo")) {
            if (circles.empty()) {
                MyLog::Warning("Skinninggroup " + group.Name() + ": " + key + " before any CirclePos ignored");
                continue;
            }
            if (Contains(key, "CircleRadius")) {
                circles.back().radius = entry->AsFloat();
            } else {
                circles.back().raiseTo = entry->AsFloat();
            }
        }
    }
    return circles;
}

// Weight (0..100) of the nearest sphere that holds p, or -1 when none does.
float WeightAt(const Float3& p, const std::vector<SkinningCircle>& circles) {
    // Nearest by distance to the centre among spheres whose radius contains p.
    float best = 99999.0f;
    const SkinningCircle* chosen = nullptr;
    for (const SkinningCircle& c : circles) {
        const float dx = p.x - c.x;
        const float dy = p.y - c.y;
        const float dz = p.z - c.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A NaN distance fails both comparisons, so such a sphere is never chosen.
        if (d <= c.radius && d < best) {
            best = d;
            chosen = &c;
        }
    }
    if (!chosen) return -1.0f;
    // Full weight within raiseTo, then linear down to 0 at the radius: radius 10, raiseTo 4,
    // distance 7 gives (10 - 7) * 100 / 6 = 50. The division runs only when raiseTo < best <=
    // radius, so its divisor is positive.
    const float w = best <= chosen->raiseTo ? 100.0f
                                            : (chosen->radius - best) * 100.0f / (chosen->radius - chosen->raiseTo);
    MyLog::Info("Ratio is " + Helper::FloatToString(w, 2));
    return w;
}

// Moves v back by the joint's position times the weight that c encodes.
void ToRestFrame(Float3& v, float c, const std::vector<std::shared_ptr<MeshDataAnimationJoint>>& joints) {
    // A zero component carries no joint.
    if (c == 0.0f || !std::isfinite(c)) return;
    const float whole = std::floor(c);
    const int index = Helper::ToIntSaturated(whole);
    if (index < 0 || static_cast<size_t>(index) >= joints.size()) return;
    // 1.04 gives joint 1 and weight 0.4.
    const float weight = (c - whole) * 10.0f;
    const Common::Point3D& p = joints[static_cast<size_t>(index)]->GetPosition();
    v = Float3(v.x - p.X() * weight, v.y - p.Y() * weight, v.z - p.Z() * weight);
}

}  // namespace

// Replaces the extension of the last path part: "models/man.obj" gives "models/man.skin", and
// "dir.v2/file" gives "dir.v2/file.skin". Only '/' counts as a separator.
std::string FactorySkinning::SkinPathFor(const std::string& meshFile) {
    const size_t slash = meshFile.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = meshFile.find_last_of('.');
    const size_t nameEnd = dot == std::string::npos || dot < nameStart ? meshFile.size() : dot;
    return meshFile.substr(0, nameEnd) + ".skin";
}

FactorySkinning::FactorySkinning(const std::string& meshFile) {
    const std::string path = SkinPathFor(meshFile);
    // skinFile_ is set only when that file exists.
    if (Common::File::Exists(path)) skinFile_ = path;
}

std::shared_ptr<MeshDataAnimation> FactorySkinning::DoSkinning(IndexedVertices& iv) {
    MyLog::Info("Opening Skinning File: " + skinFile_);
    const Common::ConfigFile file(skinFile_);

    // Every vertex starts fully on the root, so a file without joints
    // leaves a usable mesh.
    const std::vector<Float3>& vertices = iv.GetVertices();
    std::vector<Float3> colors(vertices.size(), Float3(0.1f, 0.0f, 0.0f));
    auto joints = std::make_shared<MeshDataAnimation>();
    joints->AddJoint("Root", Common::Point3D(0.0f, 0.0f, 0.0f));
    // Joint number of the current group; Root is 0, so the first group is 1.
    int j = 1;

    for (const auto& group : file.Groups()) {
        const std::string& name = group->Name();
        MyLog::Info("Joint '" + name + "' start");
        const auto positionEntry = group->GetData("Position");
        const std::optional<Common::Point3D> position =
            positionEntry ? positionEntry->AsPoint3D() : std::optional<Common::Point3D>();
        // Throws before any joint of the group is added; the colours and joints built so far are
        // not applied to iv.
        if (!position) throw Common::Error("Skinninggroup " + name + " without Position");

        const std::vector<SkinningCircle> circles = ReadCircles(*group);
        MyLog::Info(IntText(static_cast<int64_t>(circles.size())) + " Circles found");

        if (j <= 2) {
            for (size_t i = 0; i < vertices.size(); ++i) {
                const float w = WeightAt(vertices[i], circles);
                if (j == 1) {
                    // Example: weight 40 gives (0.06, 1.04): root 0.6, joint 1 0.4. Outside every
                    // sphere the vertex stays fully on the root.
                    colors[i] = w < 0.0f ? Float3(0.1f, 0.0f, 0.0f)
                                         : Float3((100.0f - w) * 0.001f, 1.0f + w * 0.001f, 0.0f);
                    continue;
                }
                if (w < 0.0f) continue;
                const Float3 old = colors[i];
                if (w < 100.0f) {
                    // Joint 2 takes its share from the joint that held the
                    // vertex, never more than that joint had.
                    const float base = old.y != 0.0f ? old.y : old.x;
                    // Example: joint 1 fully holding a vertex (1.1) and weight 30 give (1.07,
                    // 2.03), that is 0.7 and 0.3. From 1.04 with weight 60, floor limits the
                    // result to 1.0, leaving joint 1 nothing.
                    const float first = std::max(base - w * 0.001f, std::floor(base));
                    colors[i] = Float3(first, 2.0f + w * 0.001f, 0.0f);
                    MyLog::Info("color was " + old.ToString());
                    MyLog::Info("new color " + colors[i].ToString());
                } else {
                    // Full weight moves the vertex entirely onto joint 2.
                    colors[i] = Float3(2.0f + w * 0.001f, 0.0f, 0.0f);
                    MyLog::Info("new full color " + colors[i].ToString());
                }
            }
        }
        MyLog::Info("Joint '" + name + "' done. " + IntText(static_cast<int64_t>(vertices.size())) +
                    " vertices calced.");
        joints->AddJoint(name, *position);
        ++j;
    }

    // The colours are stored before the positions are changed below.
    iv.SetColors(colors);

    const auto& list = joints->GetJoints();
    for (size_t i = 0; i < colors.size(); ++i) {
        Float3 v = vertices[i];
        // x is applied before y; each subtracts its joint's position times its weight, and the
        // root at the origin moves nothing.
        ToRestFrame(v, colors[i].x, list);
        ToRestFrame(v, colors[i].y, list);
        iv.SetVertex(static_cast<int>(i), v);
    }
    MyLog::Info("skinning done. " + IntText(static_cast<int64_t>(colors.size())) + " colors calced.");
    return joints;
}

}  // namespace GameEngine2D
