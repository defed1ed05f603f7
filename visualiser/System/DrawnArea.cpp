#include "visualiser/System/DrawnArea.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/Surface.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"

namespace Vistrel {

namespace {

// A texel beyond the area may still be filtered into a pixel; pixels this
// far beyond its mapped edges are drawn as well, against rounding.
constexpr int MarginPixels = 2;
// The area is widened by this many texels for the linear filter, and where it
// comes this close to a border the repeat wrap may carry it to the other one.
constexpr float MarginTexels = 2.0f;

std::vector<float> ReadBuffer(uint32_t vbo, int vertexCount) {
    std::vector<float> values;
    if (vbo == 0 || vertexCount <= 0) return values;
    values.resize(static_cast<std::size_t>(vertexCount) * 3u);
    GLint previous = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &previous);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo);
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, static_cast<GLsizeiptrARB>(values.size() * sizeof(float)),
                          values.data());
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(previous));
    return values;
}

const MeshCorners& CornersOf(std::optional<MeshCorners>& cache, const GameEngine2D::MeshData& mesh) {
    if (!cache) {
        const GameEngine2D::VboIDs& vbos = mesh.GetVboIds();
        cache = MeshCorners{ReadBuffer(vbos.vertexVbo, vbos.vertexCount),
                            ReadBuffer(vbos.texCoordVbo, vbos.vertexCount)};
    }
    return *cache;
}

}  // namespace

ScissorState SaveScissor() {
    ScissorState state;
    state.on = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, state.box);
    glEnable(GL_SCISSOR_TEST);
    return state;
}

bool ScissorWithin(const ScissorState& outer, const std::array<int, 4>& box) {
    int x0 = box[0];
    int y0 = box[1];
    int x1 = box[2];
    int y1 = box[3];
    if (outer.on) {
        x0 = std::max(x0, outer.box[0]);
        y0 = std::max(y0, outer.box[1]);
        x1 = std::min(x1, outer.box[0] + outer.box[2]);
        y1 = std::min(y1, outer.box[1] + outer.box[3]);
    }
    if (x1 <= x0 || y1 <= y0) return false;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void RestoreScissor(const ScissorState& state) {
    glScissor(state.box[0], state.box[1], state.box[2], state.box[3]);
    if (!state.on) glDisable(GL_SCISSOR_TEST);
}

bool IsFlatQuad(const GameEngine2D::MeshData& mesh) {
    const GameEngine2D::VboIDs& vbos = mesh.GetVboIds();
    if (vbos.vertexCount <= 0 || vbos.vertexCount > 6) return false;
    const std::vector<float> positions = ReadBuffer(vbos.vertexVbo, vbos.vertexCount);
    if (positions.empty()) return false;
    for (std::size_t i = 2; i < positions.size(); i += 3) {
        if (positions[i] != 0.0f) return false;
    }
    return true;
}

namespace {

// Model-view-projection and viewport as the next draw uses them.
struct Projection {
    std::array<double, 16> mvp{};
    GLint viewport[4] = {0, 0, 0, 0};

    Projection() {
        GLfloat modelView[16];
        GLfloat projection[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) {
                    sum += static_cast<double>(projection[k * 4 + r]) * static_cast<double>(modelView[c * 4 + k]);
                }
                mvp[static_cast<std::size_t>(c * 4 + r)] = sum;
            }
        }
    }

    // Window coordinates of a point; false when it lies at or behind the eye,
    // where the projected box no longer bounds what is drawn.
    bool ToWindow(double x, double y, double z, double& wx, double& wy) const {
        double clip[4];
        for (int r = 0; r < 4; ++r) {
            clip[r] = mvp[static_cast<std::size_t>(r)] * x + mvp[static_cast<std::size_t>(4 + r)] * y +
                      mvp[static_cast<std::size_t>(8 + r)] * z + mvp[static_cast<std::size_t>(12 + r)];
        }
        if (!(clip[3] > 1e-9) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) return false;
        wx = viewport[0] + (clip[0] / clip[3] + 1.0) * viewport[2] / 2.0;
        wy = viewport[1] + (clip[1] / clip[3] + 1.0) * viewport[3] / 2.0;
        return std::isfinite(wx) && std::isfinite(wy);
    }
};

struct WindowBox {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    bool any = false;

    void Add(double x, double y) {
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
};

// Adds the window pixels x0..x1, y0..y1 to area, as parts of the viewport.
void AddWindowBox(DrawnArea& area, const Projection& projection, double x0, double y0, double x1, double y1) {
    const double width = projection.viewport[2];
    const double height = projection.viewport[3];
    const auto u = [&](double x) { return static_cast<float>((x - projection.viewport[0]) / width); };
    const auto v = [&](double y) { return static_cast<float>((y - projection.viewport[1]) / height); };
    area.Add(u(x0), v(y0), u(x1), v(y1), static_cast<float>(width), static_cast<float>(height));
}

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Whether a source of alpha 0 leaves the target exactly as it is.
bool BlendKeepsTargetForZeroAlpha() {
    if (glIsEnabled(GL_COLOR_LOGIC_OP)) return false;
    if (Integer(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD || Integer(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD) return false;
    const auto dropsSource = [](GLint f) { return f == GL_ZERO || f == GL_SRC_ALPHA || f == GL_SRC_ALPHA_SATURATE; };
    const auto keepsTarget = [](GLint f) { return f == GL_ONE || f == GL_ONE_MINUS_SRC_ALPHA; };
    // The alpha channel's saturate factor is 1, but the source alpha it
    // weighs is 0 then.
    return dropsSource(Integer(GL_BLEND_SRC_RGB)) && dropsSource(Integer(GL_BLEND_SRC_ALPHA)) &&
           keepsTarget(Integer(GL_BLEND_DST_RGB)) && keepsTarget(Integer(GL_BLEND_DST_ALPHA));
}

// Whether the active unit's texture coordinates reach the texture as given.
bool TextureMatrixIsIdentity() {
    GLfloat matrix[16];
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    for (int i = 0; i < 16; ++i) {
        if (matrix[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    }
    return true;
}

// Whether a texel of alpha 0 gives a fragment of alpha 0: one texture, the
// fixed pipeline multiplying or replacing, texture coordinates as given.
bool TexelAlphaReachesFragment(const GameEngine2D::Material& material) {
    const auto& textures = material.GetTextures();
    if (textures.size() != 1 || !textures.front()) return false;
    if (Integer(GL_CURRENT_PROGRAM) != 0) return false;
    glActiveTexture(GL_TEXTURE0);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    if (mode != GL_MODULATE && mode != GL_REPLACE) return false;
    return TextureMatrixIsIdentity();
}

// The affine map from texture coordinates (s, t) to the mesh's own plane,
// when every corner lies on it.
struct TextureToMesh {
    double origin[3] = {0.0, 0.0, 0.0};
    double perS[3] = {0.0, 0.0, 0.0};
    double perT[3] = {0.0, 0.0, 0.0};

    bool Fit(const MeshCorners& corners) {
        const std::size_t count = corners.positions.size() / 3;
        if (count < 3 || corners.texCoords.size() != corners.positions.size()) return false;
        const auto p = [&](std::size_t i, int k) { return static_cast<double>(corners.positions[i * 3 + k]); };
        const auto st = [&](std::size_t i, int k) { return static_cast<double>(corners.texCoords[i * 3 + k]); };
        for (std::size_t b = 1; b < count; ++b) {
            for (std::size_t c = b + 1; c < count; ++c) {
                const double s1 = st(b, 0) - st(0, 0), t1 = st(b, 1) - st(0, 1);
                const double s2 = st(c, 0) - st(0, 0), t2 = st(c, 1) - st(0, 1);
                const double det = s1 * t2 - s2 * t1;
                if (std::fabs(det) < 1e-9) continue;
                for (int k = 0; k < 3; ++k) {
                    const double d1 = p(b, k) - p(0, k), d2 = p(c, k) - p(0, k);
                    perS[k] = (d1 * t2 - d2 * t1) / det;
                    perT[k] = (s1 * d2 - s2 * d1) / det;
                    origin[k] = p(0, k) - perS[k] * st(0, 0) - perT[k] * st(0, 1);
                }
                return Holds(corners, count);
            }
        }
        return false;
    }

    // The mesh point at texture coordinates (s, t).
    void At(double s, double t, double p[3]) const {
        for (int k = 0; k < 3; ++k) p[k] = origin[k] + perS[k] * s + perT[k] * t;
    }

    bool Holds(const MeshCorners& corners, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) {
            const double s = corners.texCoords[i * 3], t = corners.texCoords[i * 3 + 1];
            for (int k = 0; k < 3; ++k) {
                const double expected = origin[k] + perS[k] * s + perT[k] * t;
                const double actual = corners.positions[i * 3 + static_cast<std::size_t>(k)];
                if (std::fabs(expected - actual) > 1e-4 * (1.0 + std::fabs(actual))) return false;
            }
        }
        return true;
    }
};

// Window boxes are rounded out to this grid when there are several: fewer
// boxes to draw, on the renderer's own tiles.
constexpr int GridPixels = 8;

// Boxes are joined while that adds at most this many pixels: each box is a
// draw of its own, set up on the frame loop's thread while the renderer's
// threads often wait for it; the extra pixels are shaded by all of them.
constexpr long JoinSlackPixels = 16384;

}  // namespace

void JoinNearBoxes(std::vector<std::array<int, 4>>& boxes, long slack) {
    const auto area = [](const std::array<int, 4>& b) { return static_cast<long>(b[2] - b[0]) * (b[3] - b[1]); };
    bool joined = true;
    while (joined && boxes.size() > 1) {
        joined = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const auto& a = boxes[i];
                const auto& b = boxes[j];
                const std::array<int, 4> both = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]),
                                                 std::max(a[3], b[3])};
                const long overlapW = std::max(0, std::min(a[2], b[2]) - std::max(a[0], b[0]));
                const long overlapH = std::max(0, std::min(a[3], b[3]) - std::max(a[1], b[1]));
                if (area(both) > area(a) + area(b) - overlapW * overlapH + slack) continue;
                boxes[i] = both;
                // The last box takes j's place and is looked at next.
                boxes[j] = boxes.back();
                boxes.pop_back();
                --j;
                joined = true;
            }
        }
    }
}

namespace {

// The window boxes (x0, y0, x1, y1; ends excluded) that the pixels of a
// texture's drawn area can reach through a plane's texture map with the
// current matrices: widened for the linear filter and the repeat wrap and
// against rounding, clipped to the viewport. False when a part cannot be
// projected (the whole plane may then be reached).
bool ReachedWindowBoxes(const DrawnArea& area, const TextureToMesh& map, const Projection& projection,
                        std::vector<std::array<int, 4>>& out) {
    out.clear();
    const GLint* vp = projection.viewport;
    const auto windowBox = [&](double s0, double t0, double s1, double t1) {
        WindowBox window;
        for (const double s : {s0, s1}) {
            for (const double t : {t0, t1}) {
                double p[3];
                map.At(s, t, p);
                double x = 0.0;
                double y = 0.0;
                if (!projection.ToWindow(p[0], p[1], p[2], x, y)) return false;
                window.Add(x, y);
            }
        }
        const double left = std::max<double>(vp[0], std::floor(window.x0) - MarginPixels);
        const double bottom = std::max<double>(vp[1], std::floor(window.y0) - MarginPixels);
        const double right = std::min<double>(vp[0] + vp[2], std::ceil(window.x1) + MarginPixels);
        const double top = std::min<double>(vp[1] + vp[3], std::ceil(window.y1) + MarginPixels);
        if (right > left && top > bottom) {
            out.push_back({static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right),
                           static_cast<int>(top)});
        }
        return true;
    };
    // The area widened by a few texels for the linear filter.
    const double ms = MarginTexels / std::max(1.0f, area.Width());
    const double mt = MarginTexels / std::max(1.0f, area.Height());
    for (const auto& box : area.Boxes()) {
        const double s0 = std::max(0.0, box[0] - ms);
        const double s1 = std::min(1.0, box[2] + ms);
        const double t0 = std::max(0.0, box[1] - mt);
        const double t1 = std::min(1.0, box[3] + mt);
        if (s1 <= s0 || t1 <= t0) continue;
        if (!windowBox(s0, t0, s1, t1)) return false;
        // Where the area reaches a border, the repeat wrap may filter it into
        // the pixels along the opposite one.
        if (s0 <= 0.0 && !windowBox(1.0 - ms, t0, 1.0, t1)) return false;
        if (s1 >= 1.0 && !windowBox(0.0, t0, ms, t1)) return false;
        if (t0 <= 0.0 && !windowBox(s0, 1.0 - mt, s1, 1.0)) return false;
        if (t1 >= 1.0 && !windowBox(s0, 0.0, s1, mt)) return false;
        if ((s0 <= 0.0 || s1 >= 1.0) && (t0 <= 0.0 || t1 >= 1.0)) {
            // The corner diagonally across.
            const double cs0 = s0 <= 0.0 ? 1.0 - ms : 0.0, cs1 = s0 <= 0.0 ? 1.0 : ms;
            const double ct0 = t0 <= 0.0 ? 1.0 - mt : 0.0, ct1 = t0 <= 0.0 ? 1.0 : mt;
            if (!windowBox(cs0, ct0, cs1, ct1)) return false;
        }
    }
    if (out.size() > 1) {
        const auto rest = [](int v) { return ((v % GridPixels) + GridPixels) % GridPixels; };
        const auto down = [&](int v, int lowest) { return std::max(lowest, v - rest(v)); };
        const auto up = [&](int v, int highest) {
            return std::min(highest, rest(v) == 0 ? v : v + GridPixels - rest(v));
        };
        for (auto& b : out) {
            b = {down(b[0], vp[0]), down(b[1], vp[1]), up(b[2], vp[0] + vp[2]), up(b[3], vp[1] + vp[3])};
        }
        JoinNearBoxes(out, JoinSlackPixels);
    }
    return true;
}

// A flag set for as long as the object lives, however the scope ends.
class SetWhile {
public:
    explicit SetWhile(bool& flag) : flag_(flag) { flag_ = true; }
    ~SetWhile() { flag_ = false; }
    SetWhile(const SetWhile&) = delete;
    SetWhile& operator=(const SetWhile&) = delete;

private:
    bool& flag_;
};

// Whether every corner's texture coordinates lie in 0..1: the texture shows
// once across the mesh.
bool TexCoordsWithinUnit(const MeshCorners& corners) {
    if (corners.texCoords.empty()) return false;
    for (std::size_t i = 0; i + 2 < corners.texCoords.size(); i += 3) {
        for (std::size_t k = 0; k < 2; ++k) {
            const float c = corners.texCoords[i + k];
            if (!(c >= 0.0f && c <= 1.0f)) return false;
        }
    }
    return true;
}

// The box of texture coordinates (s0, t0, s1, t1) whose points of a plane's
// texture map land inside the viewport, in front of the eye, with the
// current matrices: the part of the texture the plane's fragments can
// sample (before filtering). False when no part lands there.
bool SampledTextureBox(const TextureToMesh& map, const Projection& projection, std::array<double, 4>& box) {
    // Clip coordinates are linear in (s, t): c = a * s + b * t + c0.
    const auto clip = [&](double s, double t, double out[4]) {
        double p[3];
        map.At(s, t, p);
        for (int r = 0; r < 4; ++r) {
            out[r] = projection.mvp[static_cast<std::size_t>(r)] * p[0] +
                     projection.mvp[static_cast<std::size_t>(4 + r)] * p[1] +
                     projection.mvp[static_cast<std::size_t>(8 + r)] * p[2] + projection.mvp[static_cast<std::size_t>(12 + r)];
        }
    };
    // The unit square, cut by w > 0 and -w <= x, y <= w: a convex polygon
    // that gains at most one corner per cut.
    struct Polygon {
        std::array<std::array<double, 2>, 12> corners{};
        std::size_t count = 0;
        void Add(double s, double t) { corners[count++] = {s, t}; }
    };
    Polygon polygon;
    polygon.Add(0.0, 0.0);
    polygon.Add(1.0, 0.0);
    polygon.Add(1.0, 1.0);
    polygon.Add(0.0, 1.0);
    const auto cut = [&](const auto& inside) {
        Polygon next;
        for (std::size_t i = 0; i < polygon.count; ++i) {
            const auto& a = polygon.corners[i];
            const auto& b = polygon.corners[(i + 1) % polygon.count];
            double ca[4];
            double cb[4];
            clip(a[0], a[1], ca);
            clip(b[0], b[1], cb);
            const double da = inside(ca);
            const double db = inside(cb);
            if (da >= 0.0) next.Add(a[0], a[1]);
            if ((da >= 0.0) != (db >= 0.0)) {
                const double k = da / (da - db);
                next.Add(a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k);
            }
        }
        polygon = next;
    };
    cut([](const double* c) { return c[3] - 1e-6; });
    cut([](const double* c) { return c[3] - c[0]; });
    cut([](const double* c) { return c[3] + c[0]; });
    cut([](const double* c) { return c[3] - c[1]; });
    cut([](const double* c) { return c[3] + c[1]; });
    if (polygon.count == 0) return false;
    box = {polygon.corners[0][0], polygon.corners[0][1], polygon.corners[0][0], polygon.corners[0][1]};
    for (std::size_t i = 0; i < polygon.count; ++i) {
        const auto& p = polygon.corners[i];
        box[0] = std::min(box[0], p[0]);
        box[1] = std::min(box[1], p[1]);
        box[2] = std::max(box[2], p[0]);
        box[3] = std::max(box[3], p[1]);
    }
    return true;
}

}  // namespace

void DrawnArea::Clear() {
    // The boxes keep their storage: a steady frame allocates nothing.
    boxes_.clear();
    any_ = false;
    whole_ = false;
    u0_ = v0_ = u1_ = v1_ = 0.0f;
    width_ = height_ = 0.0f;
}

void DrawnArea::AddWhole() {
    any_ = true;
    whole_ = true;
}

void DrawnArea::Add(float u0, float v0, float u1, float v1, float width, float height) {
    if (any_ && (width != width_ || height != height_)) whole_ = true;
    if (!any_) {
        u0_ = u0;
        v0_ = v0;
        u1_ = u1;
        v1_ = v1;
    } else {
        u0_ = std::min(u0_, u0);
        v0_ = std::min(v0_, v0);
        u1_ = std::max(u1_, u1);
        v1_ = std::max(v1_, v1);
    }
    width_ = width;
    height_ = height;
    any_ = true;
    if (boxes_.size() < MaxBoxes) {
        boxes_.push_back({u0, v0, u1, v1});
    } else {
        boxes_.clear();
        boxes_.push_back({u0_, v0_, u1_, v1_});
    }
}

MeasuredMeshNode::MeasuredMeshNode(const std::string& name, std::shared_ptr<GameEngine2D::MeshData> mesh, std::shared_ptr<DrawnArea> area)
    : StaticMeshNode(name, Common::Point3D(0.0f, 0.0f, 0.0f), std::move(mesh)), area_(std::move(area)) {
    SetSize(Mesh()->GetCenter());
}

namespace {

// The mesh's texture-to-mesh map, when texture 0 shows once across it with
// its coordinates as given (a program is trusted to pass them on unchanged).
bool FitTextureMap(const MeshCorners& corners, bool shaded, TextureToMesh& map) {
    if (!TexCoordsWithinUnit(corners)) return false;
    if (!shaded) {
        glActiveTexture(GL_TEXTURE0);
        if (!TextureMatrixIsIdentity()) return false;
    }
    return map.Fit(corners);
}

}  // namespace

bool MeasuredMeshNode::SourceBoxes() {
    drawBoxes_.clear();
    if (!source_ || source_->Whole()) return false;
    if (source_->Empty()) return true;
    TextureToMesh map;
    if (!FitTextureMap(CornersOf(corners_, *Mesh()), Shader() != nullptr, map)) return false;
    if (!ReachedWindowBoxes(*source_, map, Projection(), scratch_.input)) return false;
    DisjointBoxes(scratch_.input, drawBoxes_, scratch_);
    return true;
}

void MeasuredMeshNode::DrawBound(GameEngine2D::GameEngine& engine) {
    if (!boxed_) {
        StaticMeshNode::DrawBound(engine);
        return;
    }
    // The material and program bound once, the mesh drawn in each box.
    DrawInBoxes(drawBoxes_, [&](std::size_t) { StaticMeshNode::DrawBound(engine); });
}

bool MeasuredMeshNode::SampledBox(std::array<double, 4>& box) {
    TextureToMesh map;
    return FitTextureMap(CornersOf(corners_, *Mesh()), Shader() != nullptr, map) &&
           SampledTextureBox(map, Projection(), box);
}

void MeasuredMeshNode::Draw(GameEngine2D::GameEngine& engine) {
    if (promised_) {
        // What this draw samples must lie in the part promised to be drawn.
        std::array<double, 4> box{};
        constexpr double slack = 1e-6;
        const auto& p = *promised_;
        if (!SampledBox(box) || box[0] < p[0] - slack || box[1] < p[1] - slack || box[2] > p[2] + slack ||
            box[3] > p[3] + slack) {
            promiseBroken_ = true;
        }
        promised_.reset();
    }
    const bool known = SourceBoxes();
    drewClipped_ = known && clip_;
    if (!drewClipped_) {
        StaticMeshNode::Draw(engine);
    } else if (!drawBoxes_.empty()) {
        const SetWhile boxed(boxed_);
        StaticMeshNode::Draw(engine);
    }
    if (!area_) return;
    const Projection projection;
    if (known) {
        for (const auto& b : drawBoxes_) AddWindowBox(*area_, projection, b[0], b[1], b[2], b[3]);
        return;
    }
    const MeshCorners& corners = CornersOf(corners_, *Mesh());
    WindowBox box;
    bool bounded = projection.viewport[2] > 0 && projection.viewport[3] > 0 && !corners.positions.empty();
    for (std::size_t i = 0; bounded && i + 2 < corners.positions.size(); i += 3) {
        double x = 0.0;
        double y = 0.0;
        bounded = projection.ToWindow(corners.positions[i], corners.positions[i + 1], corners.positions[i + 2], x, y);
        box.Add(x, y);
    }
    if (!bounded) {
        area_->AddWhole();
        return;
    }
    AddWindowBox(*area_, projection, box.x0, box.y0, box.x1, box.y1);
}

void MeasurePictures(const std::vector<std::shared_ptr<MeasuredPictureNode>>& pictures, DrawnArea& area) {
    const Projection projection;
    const bool sized = projection.viewport[2] > 0 && projection.viewport[3] > 0;
    for (const auto& picture : pictures) {
        picture->lastBox_.reset();
        if (!picture->IsVisible()) continue;
        const Common::Point3D turn = picture->Rotation();
        if (!sized || turn.X() != 0.0f || turn.Y() != 0.0f || turn.Z() != 0.0f) {
            area.AddWhole();
            continue;
        }
        // Placed as Node::Update places it (translated, then scaled), in the
        // rectangles the renderer draws its tiles in.
        Common::Point3D at = picture->Position();
        if (picture->HasIntegerPosition()) at = Common::Point3D(std::trunc(at.X()), std::trunc(at.Y()), std::trunc(at.Z()));
        const Common::Point3D scale = picture->Scale().value_or(Common::Point3D(1.0f, 1.0f, 1.0f));
        const Common::Point3D size = picture->Size();
        WindowBox box;
        bool bounded = true;
        for (const auto& tile : picture->Texture()->GetSurfaces()->GetSurfaces()) {
            if (!tile || !bounded) continue;
            const Common::Point2D tileSize = tile->GetSize();
            const double w = picture->UsesSize() ? size.X() : tileSize.x;
            const double h = picture->UsesSize() ? size.Y() : tileSize.y;
            const Common::Point2D offset = tile->GetOffset();
            for (const double x : {static_cast<double>(offset.x), offset.x + w}) {
                for (const double y : {static_cast<double>(offset.y), offset.y + h}) {
                    double wx = 0.0;
                    double wy = 0.0;
                    bounded = bounded && projection.ToWindow(at.X() + scale.X() * x, at.Y() + scale.Y() * y,
                                                             static_cast<double>(at.Z()), wx, wy);
                    box.Add(wx, wy);
                }
            }
        }
        if (!bounded) {
            area.AddWhole();
            continue;
        }
        if (!box.any) continue;
        picture->lastBox_ = std::array<int, 4>{static_cast<int>(std::floor(box.x0)), static_cast<int>(std::floor(box.y0)),
                                               static_cast<int>(std::ceil(box.x1)), static_cast<int>(std::ceil(box.y1))};
        AddWindowBox(area, projection, box.x0, box.y0, box.x1, box.y1);
    }
}

ClippedMeshNode::ClippedMeshNode(const std::string& name, std::shared_ptr<GameEngine2D::MeshData> mesh, std::shared_ptr<const DrawnArea> area)
    : StaticMeshNode(name, Common::Point3D(0.0f, 0.0f, 0.0f), std::move(mesh)), area_(std::move(area)) {
    SetSize(Mesh()->GetCenter());
}

bool ClippedMeshNode::ScissorBoxes() {
    using Boxes = std::vector<std::array<int, 4>>;
    drawBoxes_.clear();
    if (!area_ || area_->Whole() || Shader()) return false;
    if (!BlendKeepsTargetForZeroAlpha() || !TexelAlphaReachesFragment(*Mesh()->GetMaterial())) return false;
    if (area_->Empty()) return true;
    const MeshCorners& corners = CornersOf(corners_, *Mesh());
    if (!TexCoordsWithinUnit(corners)) return false;
    TextureToMesh map;
    if (!map.Fit(corners)) return false;
    Boxes& boxes = scratch_.input;
    if (!ReachedWindowBoxes(*area_, map, Projection(), boxes)) return false;
    DisjointBoxes(boxes, drawBoxes_, scratch_);
    return true;
}

void DisjointBoxes(const std::vector<std::array<int, 4>>& boxes, std::vector<std::array<int, 4>>& out,
                   BoxScratch& scratch) {
    // Each band between two neighbouring edges in y gets the merged runs of
    // the boxes crossing it.
    std::vector<int>& ys = scratch.ys;
    ys.clear();
    out.clear();
    for (const auto& b : boxes) {
        ys.push_back(b[1]);
        ys.push_back(b[3]);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y0 = ys[i];
        const int y1 = ys[i + 1];
        std::vector<std::pair<int, int>>& runs = scratch.runs;
        runs.clear();
        for (const auto& b : boxes) {
            if (b[1] <= y0 && b[3] >= y1) runs.emplace_back(b[0], b[2]);
        }
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<int, int>>& merged = scratch.merged;
        merged.clear();
        for (const auto& run : runs) {
            if (!merged.empty() && run.first <= merged.back().second) {
                merged.back().second = std::max(merged.back().second, run.second);
            } else {
                merged.push_back(run);
            }
        }
        for (const auto& run : merged) {
            // The same runs as the band below: one taller box instead.
            bool joined = false;
            for (auto& o : out) {
                if (o[3] == y0 && o[0] == run.first && o[2] == run.second) {
                    o[3] = y1;
                    joined = true;
                    break;
                }
            }
            if (!joined) out.push_back({run.first, y0, run.second, y1});
        }
    }
}

ClippedMeshNode::TexelMap ClippedMeshNode::MapTexels() {
    TexelMap none;
    if (Shader() || Integer(GL_CURRENT_PROGRAM) != 0) return none;
    const auto& textures = Mesh()->GetMaterial()->GetTextures();
    if (textures.size() != 1 || !textures.front() || !textures.front()->GetSurfaces()) return none;
    const auto& tiles = textures.front()->GetSurfaces()->GetSurfaces();
    if (tiles.size() != 1 || !tiles.front()) return none;
    const GLuint name = tiles.front()->GetGlTextureId();
    const Common::Point2D size = tiles.front()->GetSize();
    if (name == 0 || !(size.x >= 1.0f) || !(size.y >= 1.0f)) return none;
    glActiveTexture(GL_TEXTURE0);
    if (!TextureMatrixIsIdentity()) return none;
    TextureToMesh map;
    if (!map.Fit(CornersOf(corners_, *Mesh()))) return none;
    const Projection projection;
    double x[4];
    double y[4];
    int i = 0;
    for (const auto& [s, t] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{1.0, 1.0}}) {
        double p[3];
        map.At(s, t, p);
        if (!projection.ToWindow(p[0], p[1], p[2], x[i], y[i])) return none;
        ++i;
    }
    // Texel steps of exactly one pixel along the window's axes (either way
    // round), no perspective, and texel centres on pixel centres.
    constexpr double Tolerance = 1e-3;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= Tolerance; };
    const auto whole = [&](double a) { return near(a, std::round(a)); };
    const double w = size.x;
    const double h = size.y;
    if (!near(std::fabs(x[1] - x[0]), w) || !near(y[1], y[0]) || !near(x[2], x[0]) ||
        !near(std::fabs(y[2] - y[0]), h) || !near(x[3], x[1] + x[2] - x[0]) || !near(y[3], y[1] + y[2] - y[0]) ||
        !whole(x[0]) || !whole(y[0])) {
        return none;
    }
    TexelMap texels;
    texels.texture = name;
    texels.x0 = static_cast<int>(std::lround(x[0]));
    texels.y0 = static_cast<int>(std::lround(y[0]));
    texels.width = static_cast<int>(std::lround(w));
    texels.height = static_cast<int>(std::lround(h));
    texels.upright = x[1] > x[0] && y[2] > y[0];
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint minFilter = 0;
    GLint magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    texels.linear = minFilter == GL_LINEAR && magFilter == GL_LINEAR;
    return texels;
}

void ClippedMeshNode::Draw(GameEngine2D::GameEngine& engine) {
    texels_ = MapTexels();
    const GLuint exact = texels_.linear ? texels_.texture : 0;
    texelForPixel_ = exact != 0;
    copied_ = false;
    stoodIn_ = false;
    stoodInCleared_ = false;
    if (exact == 0) {
        DrawClipped(engine);
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    const auto filter = [&](GLint f) {
        glBindTexture(GL_TEXTURE_2D, exact);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    };
    filter(GL_NEAREST);
    try {
        DrawClipped(engine);
    } catch (...) {
        filter(GL_LINEAR);
        throw;
    }
    filter(GL_LINEAR);
}

void ClippedMeshNode::DrawBound(GameEngine2D::GameEngine& engine) {
    if (boxed_) {
        // The material bound once, the mesh drawn in each box.
        DrawInBoxes(drawBoxes_, [&](std::size_t) { StaticMeshNode::DrawBound(engine); });
        return;
    }
    if (CopyInstead()) {
        copied_ = !standsIn_;
        stoodIn_ = standsIn_;
        return;
    }
    if (standsIn_ && !stoodInCleared_) {
        // The clear the pass left out, as it would have made it: once, whole.
        const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
        if (scissored) glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissored) glEnable(GL_SCISSOR_TEST);
        stoodInCleared_ = true;
    }
    StaticMeshNode::DrawBound(engine);
}

bool ClippedMeshNode::CopyInstead() {
    // Only a whole draw onto transparent black, texel for pixel, upright.
    if (!(onClearedTarget_ || standsIn_) || area_ || texels_.texture == 0 || !texels_.upright || IsWireframe()) {
        return false;
    }
    if (!(GLEW_ARB_copy_image || GLEW_VERSION_4_3)) return false;
    const GameEngine2D::MeshData& mesh = *Mesh();
    if (mesh.GetVboIds().colorVbo != 0) return false;
    // Each fragment is its texel: white, opaque, unlit, the one texture
    // replacing or multiplying.
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    if (color[0] != 1.0f || color[1] != 1.0f || color[2] != 1.0f || color[3] != 1.0f) return false;
    for (const GLenum cap : {GL_LIGHTING, GL_FOG, GL_COLOR_SUM, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,
                             GL_SCISSOR_TEST, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE, GL_RASTERIZER_DISCARD,
                             GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T}) {
        if (glIsEnabled(cap)) return false;
    }
    if (Integer(GL_SAMPLE_BUFFERS) != 0) return false;
    if (Integer(GL_CURRENT_PROGRAM) != 0 || Integer(GL_ACTIVE_TEXTURE) != GL_TEXTURE0) return false;
    if (!glIsEnabled(GL_TEXTURE_2D) || Integer(GL_TEXTURE_BINDING_2D) != static_cast<GLint>(texels_.texture)) {
        return false;
    }
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    if (mode != GL_MODULATE && mode != GL_REPLACE) return false;
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint unit = 1; unit < units; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        const bool used = glIsEnabled(GL_TEXTURE_1D) || glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_TEXTURE_3D) ||
                          glIsEnabled(GL_TEXTURE_CUBE_MAP);
        glActiveTexture(GL_TEXTURE0);
        if (used) return false;
    }
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    if (!mask[0] || !mask[1] || !mask[2] || !mask[3]) return false;
    GLint polygonModes[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    if (polygonModes[0] != GL_FILL || polygonModes[1] != GL_FILL) return false;
    // Onto transparent black the blend gives the source itself.
    if (glIsEnabled(GL_BLEND)) {
        if (Integer(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD || Integer(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD) {
            return false;
        }
        const auto one = [](GLint f) { return f == GL_ONE || f == GL_ONE_MINUS_DST_ALPHA || f == GL_ONE_MINUS_DST_COLOR; };
        if (!one(Integer(GL_BLEND_SRC_RGB)) || !one(Integer(GL_BLEND_SRC_ALPHA))) return false;
    }

    // Two triangles that halve the texture's rectangle, neither culled.
    const MeshCorners& corners = CornersOf(corners_, mesh);
    if (mesh.GetVboIds().vertexCount != 6 || corners.positions.size() != 18 || corners.texCoords.size() != 18) {
        return false;
    }
    const Projection projection;
    const bool culling = glIsEnabled(GL_CULL_FACE);
    const GLint cullMode = Integer(GL_CULL_FACE_MODE);
    const bool ccwFront = Integer(GL_FRONT_FACE) == GL_CCW;
    int omitted[2] = {-1, -1};
    for (int triangle = 0; triangle < 2; ++triangle) {
        int used = 0;
        double wx[3];
        double wy[3];
        for (int v = 0; v < 3; ++v) {
            const std::size_t i = static_cast<std::size_t>(triangle * 3 + v) * 3;
            const float s = corners.texCoords[i];
            const float t = corners.texCoords[i + 1];
            if ((s != 0.0f && s != 1.0f) || (t != 0.0f && t != 1.0f)) return false;
            used |= 1 << ((s == 1.0f ? 1 : 0) + (t == 1.0f ? 2 : 0));
            if (!projection.ToWindow(corners.positions[i], corners.positions[i + 1], corners.positions[i + 2], wx[v],
                                     wy[v])) {
                return false;
            }
        }
        const double area = (wx[1] - wx[0]) * (wy[2] - wy[0]) - (wx[2] - wx[0]) * (wy[1] - wy[0]);
        if (area == 0.0) return false;
        const bool front = (area > 0.0) == ccwFront;
        if (culling && (cullMode == GL_FRONT_AND_BACK || (cullMode == GL_BACK) != front)) return false;
        int missing = -1;
        for (int corner = 0; corner < 4; ++corner) {
            if ((used & (1 << corner)) == 0) missing = missing == -1 ? corner : 4;
        }
        if (missing < 0 || missing > 3) return false;
        omitted[triangle] = missing;
    }
    // Corners 0 and 3, 1 and 2 lie across a diagonal.
    if (omitted[0] + omitted[1] != 3) return false;

    // The target: a texture of the same format at the draw buffer.
    GLint drawFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    if (drawFramebuffer == 0) return false;
    const GLenum attachment = static_cast<GLenum>(Integer(GL_DRAW_BUFFER));
    GLint type = 0;
    GLint target = 0;
    GLint level = -1;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    if (type != GL_TEXTURE) return false;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &target);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    if (target == 0 || level != 0 || static_cast<GLuint>(target) == texels_.texture) return false;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    const auto describe = [](GLuint name, GLint& format, GLint& width, GLint& height) {
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    };
    GLint sourceFormat = 0, sourceWidth = 0, sourceHeight = 0;
    GLint targetFormat = 0, targetWidth = 0, targetHeight = 0;
    describe(texels_.texture, sourceFormat, sourceWidth, sourceHeight);
    describe(static_cast<GLuint>(target), targetFormat, targetWidth, targetHeight);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (sourceFormat != targetFormat || sourceWidth != texels_.width || sourceHeight != texels_.height) return false;
    if (standsIn_) return ShowsAsTarget(static_cast<GLuint>(target), targetWidth, targetHeight, projection.viewport);

    // The rectangle's pixels inside the viewport and the target.
    const GLint* vp = projection.viewport;
    const int left = std::max({texels_.x0, vp[0], 0});
    const int bottom = std::max({texels_.y0, vp[1], 0});
    const int right = std::min({texels_.x0 + texels_.width, vp[0] + vp[2], targetWidth});
    const int top = std::min({texels_.y0 + texels_.height, vp[1] + vp[3], targetHeight});
    if (right > left && top > bottom) {
        glCopyImageSubData(texels_.texture, GL_TEXTURE_2D, 0, left - texels_.x0, bottom - texels_.y0, 0,
                           static_cast<GLuint>(target), GL_TEXTURE_2D, 0, left, bottom, 0, right - left, top - bottom,
                           1);
    }
    return true;
}

bool ClippedMeshNode::ShowsAsTarget(unsigned target, int width, int height, const int* viewport) const {
    // The copy would fill the whole target with the whole texture...
    if (texels_.x0 != 0 || texels_.y0 != 0 || texels_.width != width || texels_.height != height) return false;
    if (viewport[0] > 0 || viewport[1] > 0 || viewport[0] + viewport[2] < width || viewport[1] + viewport[3] < height) {
        return false;
    }
    // ...and a reader samples the texture as it would sample the target.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    const auto sampling = [](GLuint name) {
        std::array<GLint, 4> values{};
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &values[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &values[1]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &values[2]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &values[3]);
        return values;
    };
    // The texture samples nearest for this draw alone; the reader finds it
    // as it was before.
    std::array<GLint, 4> source = sampling(texels_.texture);
    if (texels_.linear) source[0] = source[1] = GL_LINEAR;
    const bool same = source == sampling(target);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return same;
}

void ClippedMeshNode::DrawClipped(GameEngine2D::GameEngine& engine) {
    if (!ScissorBoxes()) {
        StaticMeshNode::Draw(engine);
        return;
    }
    // No box: nothing drawn in the target, every pixel stays as it is.
    if (drawBoxes_.empty()) return;
    const SetWhile boxed(boxed_);
    StaticMeshNode::Draw(engine);
}

}  // namespace Vistrel
