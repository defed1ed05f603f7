#include "GameEngine2D/Video/PlainFill.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace GameEngine2D {

namespace {

// How far a computed corner may lie from where it is taken to be: far below
// the rasteriser's 1/256 pixel, far above double rounding.
constexpr double Snap = 1e-4;
// How far an edge must stay from every pixel centre, so that no rounding of
// the rasteriser can move a centre across it.
constexpr double CentreGap = 1e-2;

struct Corner {
    double x = 0.0;
    double y = 0.0;
};

bool Disabled(std::initializer_list<GLenum> caps) {
    for (GLenum cap : caps) {
        if (glIsEnabled(cap)) return false;
    }
    return true;
}

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The state in which a drawn opaque texel ends up in the target unchanged,
// with nothing else written.
bool StatePassesSourceThrough() {
    if (!Disabled({GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_FOG, GL_LIGHTING,
                   GL_COLOR_LOGIC_OP, GL_COLOR_SUM, GL_DEPTH_CLAMP, GL_POLYGON_STIPPLE, GL_TEXTURE_3D,
                   GL_TEXTURE_CUBE_MAP})) {
        return false;
    }
    if (glIsEnabled(GL_MULTISAMPLE) && Integer(GL_SAMPLE_BUFFERS) > 0) return false;
    if (Integer(GL_CURRENT_PROGRAM) != 0 || Integer(GL_ACTIVE_TEXTURE) != GL_TEXTURE0) return false;
    GLint polygonModes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    if (polygonModes[0] != GL_FILL || polygonModes[1] != GL_FILL) return false;
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    if (envMode != GL_MODULATE) return false;
    // Texturing from other units would tint the texel.
    const GLint units = std::min<GLint>(Integer(GL_MAX_TEXTURE_UNITS), 32);
    bool otherUnitsOff = true;
    for (GLint unit = 1; unit < units && otherUnitsOff; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        otherUnitsOff = Disabled({GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP});
    }
    glActiveTexture(GL_TEXTURE0);
    if (!otherUnitsOff) return false;
    if (glIsEnabled(GL_BLEND)) {
        if (Integer(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD || Integer(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD) {
            return false;
        }
        // Alpha 1: the source counts once, the target not at all.
        const auto source = [](GLint f) { return f == GL_ONE || f == GL_SRC_ALPHA; };
        const auto target = [](GLint f) { return f == GL_ZERO || f == GL_ONE_MINUS_SRC_ALPHA; };
        if (!source(Integer(GL_BLEND_SRC_RGB)) || !source(Integer(GL_BLEND_SRC_ALPHA)) ||
            !target(Integer(GL_BLEND_DST_RGB)) || !target(Integer(GL_BLEND_DST_ALPHA))) {
            return false;
        }
    }
    return true;
}

// Whether an edge keeps clear of the pixel centres (whole numbers + 0.5).
bool ClearOfCentres(double v) { return std::fabs(v - (std::floor(v) + 0.5)) > CentreGap; }
// The first pixel whose centre lies beyond an edge clear of the centres.
double FirstBeyond(double edge) { return std::floor(edge - 0.5) + 1.0; }
bool Same(double a, double b) { return std::fabs(a - b) < Snap; }

// Window coordinates of the corners; false when one leaves the depth range
// or the projection is not affine.
bool ToWindow(const std::array<Corner, 4>& in, std::array<Corner, 4>& out, const GLint viewport[4]) {
    GLfloat modelView[16];
    GLfloat projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double v[4] = {in[i].x, in[i].y, 0.0, 1.0};
        double eye[4];
        for (int r = 0; r < 4; ++r) {
            eye[r] = 0.0;
            for (int c = 0; c < 4; ++c) eye[r] += static_cast<double>(modelView[c * 4 + r]) * v[c];
        }
        double clip[4];
        for (int r = 0; r < 4; ++r) {
            clip[r] = 0.0;
            for (int c = 0; c < 4; ++c) clip[r] += static_cast<double>(projection[c * 4 + r]) * eye[c];
        }
        if (std::fabs(clip[3] - 1.0) > 1e-9) return false;
        if (clip[2] < -1.0 - 1e-5 || clip[2] > 1.0 + 1e-5) return false;
        out[i].x = viewport[0] + (clip[0] + 1.0) * viewport[2] / 2.0;
        out[i].y = viewport[1] + (clip[1] + 1.0) * viewport[3] / 2.0;
    }
    return true;
}

// Whether culling drops the quad A, B, C, D.
bool Culled(const std::array<Corner, 4>& w) {
    if (!glIsEnabled(GL_CULL_FACE)) return false;
    double area = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const Corner& a = w[i];
        const Corner& b = w[(i + 1) % w.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const bool counterClockwise = area > 0.0;
    const bool front = (Integer(GL_FRONT_FACE) == GL_CCW) == counterClockwise;
    switch (Integer(GL_CULL_FACE_MODE)) {
        case GL_FRONT:
            return front;
        case GL_BACK:
            return !front;
        default:
            return true;
    }
}

}  // namespace

bool PlainFill::TryFill(const Common::Color& colour, const Common::Color& tint, float x0, float y0, float x1,
                        float y1) {
    if (tint.r < 255 || tint.g < 255 || tint.b < 255 || tint.a < 255 || colour.a != 255) return false;
    if (!StatePassesSourceThrough()) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The order in which DrawSurfaces sends the corners.
    const std::array<Corner, 4> quad = {Corner{x0, y0}, Corner{x0, y1}, Corner{x1, y1}, Corner{x1, y0}};
    std::array<Corner, 4> w;
    if (!ToWindow(quad, w, viewport)) return false;
    // An upright rectangle, whether or not turned by quarter turns.
    const bool upright = Same(w[0].x, w[1].x) && Same(w[2].x, w[3].x) && Same(w[0].y, w[3].y) && Same(w[1].y, w[2].y);
    const bool turned = Same(w[0].y, w[1].y) && Same(w[2].y, w[3].y) && Same(w[0].x, w[3].x) && Same(w[1].x, w[2].x);
    if (!upright && !turned) return false;
    double left = w[0].x, right = w[0].x, bottom = w[0].y, top = w[0].y;
    for (const Corner& c : w) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    // Edges clear of the pixel centres: the quad covers exactly the pixels
    // whose centres lie inside it, with no centre on an edge to round.
    if (!ClearOfCentres(left) || !ClearOfCentres(right) || !ClearOfCentres(bottom) || !ClearOfCentres(top)) {
        return false;
    }
    if (Culled(w)) return false;
    // Those pixels, as far as the view volume leaves them.
    const double fromX = std::max(FirstBeyond(left), static_cast<double>(viewport[0]));
    const double toX = std::min(FirstBeyond(right), static_cast<double>(viewport[0]) + viewport[2]);
    const double fromY = std::max(FirstBeyond(bottom), static_cast<double>(viewport[1]));
    const double toY = std::min(FirstBeyond(top), static_cast<double>(viewport[1]) + viewport[3]);
    if (toX <= fromX || toY <= fromY) return false;

    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(fromX), static_cast<GLint>(fromY), static_cast<GLsizei>(toX - fromX),
              static_cast<GLsizei>(toY - fromY));
    glClearColor(static_cast<GLclampf>(colour.r / 255.0), static_cast<GLclampf>(colour.g / 255.0),
                 static_cast<GLclampf>(colour.b / 255.0), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    return true;
}

}  // namespace GameEngine2D
