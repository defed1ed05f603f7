/*
 * Wraps an SDL window and the fixed-function OpenGL pipeline: it sets up the video mode and
 * extensions, switches between 2D, 3D and frame-buffer targets, and draws textures, shapes, faces
 * and vertex buffers. State lives across calls in boundFbo_, the pending window clear, the discard
 * and depth flags, the alpha stack and the count of lights on. InitFrame starts each frame and may
 * defer the window clear; the drawing, reading and view methods call ClearWindowIfPending first,
 * so the clear lands just before the window is first used. BeginFbo and EndFbo bracket passes into
 * frame buffers, and Dispose frees the resources once.
 */
#include "GameEngine2D/Video/Engine.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <exception>
#include <string>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/FogSettings.h"
#include "GameEngine2D/Video/FontManager.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "GameEngine2D/Video/Material.h"
#include "GameEngine2D/Video/PlainFill.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/Texture.h"

namespace GameEngine2D {

using Common::Color;
using Common::Helper;
using Common::MyLog;
using Common::Point2D;
using Common::Point3D;

namespace {

// OpenGL's blend factors in their own order; 14 is for the source only.
constexpr GLenum kBlendFactors[15] = {
    GL_ZERO,           GL_ONE,           GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
    GL_DST_COLOR,      GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,     GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,      GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_SRC_ALPHA_SATURATE,
};

std::string IntText(int64_t value) { return Helper::IntToString(value, 0); }

// Colour components are meant 0..255; out-of-range values are clamped
// instead of wrapping around.
GLubyte Channel(int value) { return static_cast<GLubyte>(std::clamp(value, 0, 255)); }

// The colour's own alpha is ignored; the caller passes the alpha to apply, and each channel is
// clamped by Channel.
void ColorUb(const Color& c, int alpha) { glColor4ub(Channel(c.r), Channel(c.g), Channel(c.b), Channel(alpha)); }

// Maps 0..255 components to 0..1 for GL's float colour calls, e.g. 255 gives 1.0 and 51 gives 0.2.
// Unlike ColorUb it does not clamp, and it keeps the colour's own alpha.
void ColorFloats(const Color& c, GLfloat out[4]) {
    out[0] = static_cast<GLfloat>(c.r / 255.0);
    out[1] = static_cast<GLfloat>(c.g / 255.0);
    out[2] = static_cast<GLfloat>(c.b / 255.0);
    out[3] = static_cast<GLfloat>(c.a / 255.0);
}

void ClearColorOf(const Color& c) {
    glClearColor(static_cast<GLclampf>(c.r / 255.0), static_cast<GLclampf>(c.g / 255.0),
                 static_cast<GLclampf>(c.b / 255.0), static_cast<GLclampf>(c.a / 255.0));
}

// The primitive of a shape type; throws "BasicShapeType <n> unbekannt".
GLenum Primitive(BasicShapeType type) {
    // The case values are the enum's numeric values, so a value cast from an int outside 1..10,
    // such as 11, falls through to the throw with "BasicShapeType 11 unbekannt".
    switch (static_cast<int>(type)) {
        case 1: return GL_POINTS;
        case 2: return GL_LINES;
        case 3: return GL_LINE_STRIP;
        case 4: return GL_LINE_LOOP;
        case 5: return GL_TRIANGLES;
        case 6: return GL_TRIANGLE_STRIP;
        case 7: return GL_TRIANGLE_FAN;
        case 8: return GL_QUADS;
        case 9: return GL_QUAD_STRIP;
        case 10: return GL_POLYGON;
        default: break;
    }
    throw Common::Error("BasicShapeType " + IntText(static_cast<int>(type)) + " unbekannt");
}

int ToInt(float value) { return Helper::ToIntSaturated(value); }

// The up vector is passed in pieces, which lets Load3DView flip its y.
void LookAt(const Point3D& eye, const Point3D& center, float upX, float upY, float upZ) {
    gluLookAt(eye.X(), eye.Y(), eye.Z(), center.X(), center.Y(), center.Z(), upX, upY, upZ);
}

// Bounds-checked read used by DrawFaces to vet indices from files. Negative indices, including the
// -1 meaning absent, and too-large ones both throw Common::IllegalArgument "index out of range:
// n".
template <typename T>
const T& At(const std::vector<T>& items, int index) {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        throw Common::IllegalArgument("index out of range: " + IntText(index));
    }
    return items[static_cast<size_t>(index)];
}

// Each glRotatef multiplies onto the current matrix, so vertices are turned about z first, then y,
// then x, with all angles in degrees.
void RotateXyz(const Point3D& rotation) {
    glRotatef(rotation.X(), 1.0f, 0.0f, 0.0f);
    glRotatef(rotation.Y(), 0.0f, 1.0f, 0.0f);
    glRotatef(rotation.Z(), 0.0f, 0.0f, 1.0f);
}

}  // namespace

// The values are indices into kBlendFactors, and these range checks keep SetBlendFunction's lookup
// in bounds. Example: destF 14 throws "invalid BlendFunction.destF: 14".
BlendFunction::BlendFunction(int sourceF, int destF) : sourceF_(sourceF), destF_(destF) {
    if (sourceF < 0 || sourceF > 14) throw Common::Error("invalid BlendFunction.sourceF: " + IntText(sourceF));
    if (destF < 0 || destF > 13) throw Common::Error("invalid BlendFunction.destF: " + IntText(destF));
}

// Shared by both constructors, so an engine without a window still has the managers, shaders and
// factory.
void Engine::CreateParts() {
    surfaceManager_ = std::make_unique<SurfaceManager>(this);
    fontManager_ = std::make_unique<FontManager>();
    shaders_ = std::make_unique<Shaders>();
    factory_ = std::make_unique<Factory>(this);
}

// Builds the parts only: no SDL window, GLEW load or default GL state is set up here.
Engine::Engine(const VideoSettings& settings, GameEngine* gameEngine, NoWindow)
    : gameEngine_(gameEngine),
      settings_(settings),
      maskData_(0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u) {
    CreateParts();
}

Engine::Engine(const VideoSettings& settings, const std::string& caption, GameEngine* gameEngine)
    : gameEngine_(gameEngine),
      settings_(settings),
      maskData_(0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u) {
    MyLog::Info("Init Videoengine", true);
    CreateParts();

    // SDL must be initialised before SDL_GL_SetAttribute; the attributes take effect when
    // SDL_SetVideoMode creates the context.
    if (SDL_Init(SDL_INIT_VIDEO) == -1) {
        Helper::ThrowException(std::string("Can't initialize SDL:\n") + SDL_GetError());
    }

    // 32 bits request 8 bits per channel with alpha, and 16 bits request 5-6-5 without alpha. Any
    // other depth, e.g. 24, throws before a window exists.
    const int bpp = settings_.GetBpp();
    if (bpp == 32) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    } else if (bpp == 16) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    } else {
        throw Common::Error("Ungültiger Farbmodus, Bit: " + IntText(bpp));
    }

    // A 24-bit depth buffer and double buffering are always requested; multisampling, when
    // enabled, asks for 4 samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (settings_.GetMultisample()) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    }

    Uint32 flags = SDL_OPENGL | SDL_HWACCEL | SDL_HWPALETTE | SDL_DOUBLEBUF;
    if (settings_.GetFullscreen()) flags |= SDL_FULLSCREEN;
    MyLog::Info("Creating Mainscreen Surface");
    const Point2D resolution = settings_.GetResolution();
    // With SDL_OPENGL this call creates the GL context, so GLEW loading and the extension check
    // must come after it.
    if (SDL_SetVideoMode(ToInt(resolution.x), ToInt(resolution.y), bpp, flags) == nullptr) {
        Helper::ThrowException(std::string("Can't set Videomode: \n") + SDL_GetError());
    }
    LoadOpenGl();
    CheckExtensions();

    MyLog::Info("Setting Caption");
    SDL_WM_SetCaption(caption.c_str(), nullptr);

    MyLog::Info("Setting Default Surface Settings");
    // Sets the default state. Depth is cleared to the far plane, and the LEQUAL test lets
    // equal-depth redraws pass. Culling is on with one-sided lighting to match SetCullFace, and
    // colour material is off. The viewer is local, and the global ambient is black so that only
    // enabled lights add colour.
    glClearDepth(1.0);
    depthTest_ = true;
    ApplyDepthTest();
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    SetCullFace(true);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_COLOR_MATERIAL);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);

    MyLog::Info("Init Videoengine done", true);
    LogGraphicsInfo();
}

Engine::~Engine() = default;

void Engine::LoadOpenGl() {
    // The extension string decides what is there: compatibility contexts
    // always have one.
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        throw Common::Error(std::string("Can't load OpenGL: ") +
                            reinterpret_cast<const char*>(glewGetErrorString(result)));
    }
}

void Engine::CheckExtensions() {
    // Collects every missing extension into one comma-separated list, so a single error names them
    // all. The GLEW_ flags are filled by glewInit, so this must follow LoadOpenGl.
    std::string missing;
    auto require = [&missing](bool present, const char* name) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    require(GLEW_EXT_framebuffer_object, "GL_EXT_framebuffer_object");
    require(GLEW_ARB_vertex_buffer_object, "GL_ARB_vertex_buffer_object");
    require(GLEW_ARB_shader_objects, "GL_ARB_shader_objects");
    require(GLEW_ARB_vertex_shader, "GL_ARB_vertex_shader");
    require(GLEW_ARB_fragment_shader, "GL_ARB_fragment_shader");
    if (!missing.empty()) {
        Helper::ThrowException("Die Grafikkarte unterstützt benötigte OpenGL-Erweiterungen nicht: " + missing);
    }
}

void Engine::LogGraphicsInfo() {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return IntText(value);
    };
    MyLog::Info("Graphic informations", true);
    MyLog::Info("Vendor: " + text(GL_VENDOR), true);
    MyLog::Info("Renderer: " + text(GL_RENDERER), true);
    MyLog::Info("OpenGL Version: " + text(GL_VERSION), true);
    MyLog::Info("OpenGL Shadinglanguage Version: " + text(GL_SHADING_LANGUAGE_VERSION), true);
    const std::string extensions = text(GL_EXTENSIONS);
    // Extensions are counted by spaces: "A B C" has two spaces and counts 3. An empty string, as
    // when glGetString returns null, counts 0.
    const int64_t parts =
        extensions.empty() ? 0 : static_cast<int64_t>(std::count(extensions.begin(), extensions.end(), ' ')) + 1;
    MyLog::Info("OpenGL supported Extensions Count: " + IntText(parts), true);
    MyLog::Info("Max Lights: " + integer(GL_MAX_LIGHTS), true);
    MyLog::Info("Max Texture Size: " + integer(GL_MAX_TEXTURE_SIZE), true);
    MyLog::Info("Max Texture Units: " + integer(GL_MAX_TEXTURE_UNITS), true);
}

void Engine::Dispose() {
    // The flag makes a second call do nothing. An exception from any step is logged as a warning
    // and skips the steps after it.
    if (disposed_) return;
    disposed_ = true;
    MyLog::Info("Dispose VideoEngine");
    try {
        shaders_->Dispose();
        factory_->DeleteAllVbos();
        surfaceManager_->FreeAll();
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
    MyLog::Info("VideoEngine disposed");
}

void Engine::ShowCursor(bool show) { SDL_ShowCursor(show ? 1 : 0); }

// Flips y by giving glOrtho bottom = viewport.y and top = 0: in an 800x600 viewport (0, 0) is the
// top-left and (800, 600) the bottom-right. z runs from -depth_ to depth_, and depth test and
// lighting are off.
void Engine::Set2DView(const Point3D& eye, const Point3D& center, const Point3D& up, Point2D viewport) {
    ClearWindowIfPending();
    depthTest_ = false;
    ApplyDepthTest();
    glViewport(0, 0, ToInt(viewport.x), ToInt(viewport.y));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, viewport.x, viewport.y, 0.0, -depth_, depth_);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    LookAt(eye, center, up.X(), up.Y(), up.Z());
    // Cleared unless DepthFree(), so depth left from earlier drawing does not carry over.
    if (!DepthFree()) glClear(GL_DEPTH_BUFFER_BIT);
    EnableLighting(false);
    glShadeModel(GL_SMOOTH);
}

// Lighting follows lightsOn_, so a 3D view with no light enabled draws unlit.
void Engine::Set3DView(const Point3D& eye, const Point3D& center, const Point3D& up, Point2D viewport) {
    ClearWindowIfPending();
    depthTest_ = true;
    ApplyDepthTest();
    Load3DView(eye, center, up, viewport);
    if (!DepthFree()) glClear(GL_DEPTH_BUFFER_BIT);
    glShadeModel(GL_SMOOTH);
    EnableLighting(lightsOn_ > 0);
}

void Engine::Load3DView(const Point3D& eye, const Point3D& center, const Point3D& up, Point2D viewport) {
    glViewport(0, 0, ToInt(viewport.x), ToInt(viewport.y));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Uses a 45 degree field of view and width over height as the aspect ratio (800x600 gives
    // 1.333), with the near plane at 1 and the far plane at 1000.
    gluPerspective(45.0, static_cast<double>(viewport.x / viewport.y), 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The up vector's y is negated here, unlike in Set2DView.
    LookAt(eye, center, up.X(), -up.Y(), up.Z());
}

void Engine::BeginFbo(const std::shared_ptr<FboIDs>& fbo, bool clear, Point2D size, Color clearColor,
                      int attachment) {
    if (!fbo) throw Common::IllegalArgument("fbo is null");
    // Only a change of target rebinds and resets the viewport and projection. Calling again with
    // the bound FBO keeps them and just picks the attachment and, optionally, clears.
    if (!(boundFbo_ && boundFbo_ == fbo)) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo->fboId);
        const int w = ToInt(size.x);
        const int h = ToInt(size.y);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, w, h, 0.0, -depth_, depth_);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The camera sits at z = 100 looking at the origin with y up, under the y-down
        // orthographic projection of size w x h.
        gluLookAt(0.0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        boundFbo_ = fbo;
    }
    // Both read boundFbo_ and the per-pass flags, so they must run after boundFbo_ is set above.
    ApplyDiscard();
    ApplyDepthTest();
    glDrawBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0_EXT + attachment));
    if (clear) {
        ClearColorOf(clearColor);
        // With a depth-free target only colour is cleared.
        glClear(DepthFree() ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Returns to the window and resets the per-pass flags, so each FBO pass starts undiscarded and
// depth tested unless set again. The argument is not used.
void Engine::EndFbo(const std::shared_ptr<FboIDs>&) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    boundFbo_.reset();
    fboDiscarded_ = false;
    fboDepthFree_ = false;
    ApplyDiscard();
    ApplyDepthTest();
}

void Engine::SetWindowDiscarded(bool discarded) {
    windowDiscarded_ = discarded;
    ApplyDiscard();
}

// Only records the request; it takes effect at the next ApplyDiscard, such as in BeginFbo, and
// EndFbo resets it.
void Engine::DiscardFboPass() { fboDiscarded_ = true; }

// Stored inverted; EndFbo resets it to tested, and ApplyDepthTest applies it.
void Engine::SetFboDepthTested(bool tested) { fboDepthFree_ = !tested; }

// The test is on only when the view wants depth (set in 3D, cleared in 2D) and DepthFree() is
// false.
void Engine::ApplyDepthTest() {
    if (depthTest_ && !DepthFree()) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Engine::ApplyDiscard() {
    // Rasteriser discard drops clears and primitives alike, before any
    // pixel work.
    const bool wanted = (boundFbo_ ? fboDiscarded_ : windowDiscarded_) && (GLEW_VERSION_3_0 || GLEW_EXT_transform_feedback);
    // discarding_ mirrors the GL state, so enable or disable is called only on a change. Without
    // GL 3.0 or the extension, every request counts as off.
    if (wanted == discarding_) return;
    discarding_ = wanted;
    if (wanted) {
        glEnable(GL_RASTERIZER_DISCARD);
    } else {
        glDisable(GL_RASTERIZER_DISCARD);
    }
}

// A null program returns to fixed-function drawing. Otherwise uniforms are applied after binding,
// because glUniform calls act on the program in use.
void Engine::UseProgram(const std::shared_ptr<ProgramObject>& program) {
    if (!program) {
        glUseProgramObjectARB(0);
        return;
    }
    glUseProgramObjectARB(program->GetId());
    program->ApplyUniforms();
}

void Engine::SetUniform1f(int location, float value) { glUniform1fARB(location, value); }

void Engine::SetUniform1i(int location, int value) { glUniform1iARB(location, value); }

void Engine::SetUniform1fv(int location, const std::vector<float>& values) {
    glUniform1fvARB(location, static_cast<GLsizei>(values.size()), values.data());
}

void Engine::SetUniform3f(int location, const Float3& value) { glUniform3fARB(location, value.x, value.y, value.z); }

// Float3 is three packed floats (static_assert in _common.h), so the vector's storage is passed as
// count * 3 floats.
void Engine::SetUniform3fv(int location, const std::vector<Float3>& values) {
    glUniform3fvARB(location, static_cast<GLsizei>(values.size()), reinterpret_cast<const GLfloat*>(values.data()));
}

void Engine::SetUniform4f(int location, const std::vector<float>& values) {
    // Fewer than four values throw; a fifth and later values are ignored.
    if (values.size() < 4) throw Common::IllegalArgument("SetUniform4f needs four values");
    glUniform4fARB(location, values[0], values[1], values[2], values[3]);
}

// Matrix holds 16 packed floats already in GL's element order, hence GL_FALSE for transpose.
void Engine::SetUniformMatrix4fv(int location, const std::vector<Matrix>& matrices) {
    glUniformMatrix4fvARB(location, static_cast<GLsizei>(matrices.size()), GL_FALSE,
                          reinterpret_cast<const GLfloat*>(matrices.data()));
}

void Engine::SetUniformMatrix(int location, const Matrix& m) {
    MyLog::Info("setting mat, value 1: " + Helper::FloatToString(m[0], 7));
    glUniformMatrix4fvARB(location, 1, GL_FALSE, m.Data());
}

void Engine::InitFrame() {
    try {
        // Resets per-frame state: no lights counted on, an empty alpha stack and fresh statistics.
        lightsOn_ = 0;
        alphaStack_.clear();
        videoInfo_.Reset();
        // The window is cleared when it is first drawn into or read: after
        // the frame buffers' passes, so that the driver clears it with the
        // window's own drawing instead of in a pass of its own (nothing in
        // between changes what a clear does).
        windowClear_.reset();
        // With an FBO bound or discard on, the current target is cleared at once, colour and
        // depth. Otherwise the window clear is recorded for ClearWindowIfPending.
        if (boundFbo_ || discarding_) {
            ClearColorOf(clearColor_);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            windowClear_ = clearColor_;
        }
        // Indices 6 and 7 pick GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA from kBlendFactors, so
        // ordinary alpha blending is each frame's default.
        SetBlendFunction(BlendFunction(6, 7));
    } catch (const std::exception& e) {
        MyLog::Info("Fehler in VideoEngine.InitFrame");
        throw Common::Error(e.what());
    }
}

void Engine::ClearWindowIfPending() {
    // Does nothing while an FBO is bound, so a pending clear waits until drawing returns to the
    // window. Resetting the pending clear makes it happen at most once per frame.
    if (!windowClear_ || boundFbo_) return;
    ClearColorOf(*windowClear_);
    windowClear_.reset();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Engine::SetBlendFunction(const BlendFunction& blend) {
    // Both indices were range-checked by the BlendFunction constructor.
    glBlendFunc(kBlendFactors[blend.GetSourceF()], kBlendFactors[blend.GetDestF()]);
}

void Engine::SwapBuffers() {
    // A frame in which nothing reached the window is still cleared before it is shown.
    ClearWindowIfPending();
    SDL_GL_SwapBuffers();
}

void Engine::CopyScreenToTexture(const std::shared_ptr<Texture>& texture) {
    ClearWindowIfPending();
    if (!texture) throw Common::IllegalArgument("texture is null");
    const Point2D size = texture->GetSize();
    const int tw = ToInt(size.x);
    const int th = ToInt(size.y);
    const Point2D resolution = settings_.GetResolution();
    // Centres a texture-sized rectangle on the screen: at 800x600 with a 512x512 texture, x = 144
    // and y = 44. Only the texture's first tile receives the copy.
    const int x = ToInt((resolution.x - static_cast<float>(tw)) / 2.0f);
    const int y = ToInt((resolution.y - static_cast<float>(th)) / 2.0f);
    // Reads the front buffer, which holds the last swapped frame.
    glReadBuffer(GL_FRONT);
    glBindTexture(GL_TEXTURE_2D, texture->GetSurfaces()->GetSurfaces().front()->GetGlTextureId());
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, x, y, tw, th, 0);
    // The picture is the screen's now.
    texture->GetSurfaces()->GetSurfaces().front()->SetTransparent(false);
    texture->GetSurfaces()->GetSurfaces().front()->SetOpaqueColour(std::nullopt);
}

std::vector<uint8_t> Engine::GetCurrentScreen(Point2D size, bool bgr) {
    std::vector<uint8_t> pixels = GetCurrentScreenRgba(size);
    PackPixels(pixels, bgr);
    return pixels;
}

std::vector<uint8_t> Engine::GetCurrentScreenRgba(Point2D size) {
    ClearWindowIfPending();
    MyLog::Info("GetCurrentScreen");
    // Negative sizes become 0, giving an empty vector and no read; otherwise the buffer is width *
    // height * 4 bytes, e.g. 24 for 3x2.
    const int width = std::max(0, ToInt(size.x));
    const int height = std::max(0, ToInt(size.y));
    // Read as the targets hold them, four bytes a pixel, which the driver
    // copies as they are (three-byte reads convert pixel by pixel, several
    // times slower).
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    // A capture FBO, when set, is read from its first attachment. With another FBO bound and no
    // capture FBO, the read buffer is left as it is.
    if (captureFbo_) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, captureFbo_->fboId);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    } else if (!boundFbo_) {
        // The frame is read before the swap: after it the front buffer may
        // read back black.
        glReadBuffer(GL_BACK);
    }
    if (!pixels.empty()) {
        // Alignment 1 packs rows tightly for any width, and the previous value is restored
        // afterwards. Rows arrive bottom row first, as glReadPixels returns them.
        GLint previousAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    }
    // Rebinds whatever was bound before the capture: the current FBO or the window.
    if (captureFbo_) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, boundFbo_ ? boundFbo_->fboId : 0);
    MyLog::Info("GetCurrentScreen End, returning Pixel");
    return pixels;
}

// Packs RGBA into three bytes per pixel in place. A write at 3i never passes the read at 4i, but
// for i = 1 the write to byte 4 lands on that pixel's own red, so all three bytes are read first.
// bgr swaps red and blue, and alpha is dropped.
void Engine::PackPixels(std::vector<uint8_t>& rgba, bool bgr) {
    const size_t count = rgba.size() / 4u;
    uint8_t* p = rgba.data();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t r = p[4 * i];
        const uint8_t g = p[4 * i + 1];
        const uint8_t b = p[4 * i + 2];
        p[3 * i] = bgr ? b : r;
        p[3 * i + 1] = g;
        p[3 * i + 2] = bgr ? r : b;
    }
    rgba.resize(count * 3u);
}

// ---------------------------------------------------------------------------
// Drawing operations

void Engine::PushAlpha(int alpha) { alphaStack_.push_back(alpha); }

void Engine::PopAlpha() {
    // A pop without a matching push fails here instead of popping an empty stack.
    if (alphaStack_.empty()) throw Common::Error("PopAlpha: the alpha stack is empty");
    alphaStack_.pop_back();
}

void Engine::DrawTextureDefaultSize(const std::shared_ptr<Texture>& texture, Color color, bool flipY) {
    DrawTexture(texture, color, Point2D(0.0f, 0.0f), flipY);
}

// A texture alpha is pushed for the duration of the draw and popped on both the normal and the
// exception path, which keeps the stack balanced.
void Engine::DrawTexture(const std::shared_ptr<Texture>& texture, Color color, Point2D size, bool flipY) {
    if (!texture) throw Common::IllegalArgument("texture is null");
    const std::optional<int> alpha = texture->GetAlpha();
    if (!alpha) {
        DrawSurfaces(texture->GetSurfaces(), color, size, flipY);
        return;
    }
    PushAlpha(*alpha);
    try {
        DrawSurfaces(texture->GetSurfaces(), color, size, flipY);
    } catch (...) {
        PopAlpha();
        throw;
    }
    PopAlpha();
}

void Engine::DrawSurfacesDefaultSize(const std::shared_ptr<Surfaces>& surfaces, Color color, bool flipY) {
    DrawSurfaces(surfaces, color, Point2D(0.0f, 0.0f), flipY);
}

void Engine::DrawSurfaces(const std::shared_ptr<Surfaces>& surfaces, Color color, Point2D size, bool flipY) {
    ClearWindowIfPending();
    if (!surfaces) throw Common::IllegalArgument("surfaces is null");
    const auto& tiles = surfaces->GetSurfaces();
    // Statistics count one surface plus each of its tiles, null tiles included.
    videoInfo_.surfaceCount += 1;
    videoInfo_.tileCount += static_cast<int>(tiles.size());

    const int alpha = TopAlphaOr(color.a);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    ColorUb(color, alpha);
    glEnable(GL_BLEND);
    // A size of (0, 0) means each tile's own size; any other size applies to every tile.
    const bool ownSize = size.x == 0.0f && size.y == 0.0f;
    for (const auto& tile : tiles) {
        if (!tile) continue;
        glBindTexture(GL_TEXTURE_2D, tile->GetGlTextureId());
        const Point2D tileSize = tile->GetSize();
        const float w = ownSize ? tileSize.x : size.x;
        const float h = ownSize ? tileSize.y : size.y;
        const Point2D offset = tile->GetOffset();
        const float ox = offset.x;
        const float oy = offset.y;
        // The horizontal texture coordinate scales with the drawn width, so a 256-wide tile drawn
        // 512 wide gets u = 2. The vertical coordinate stays 0..1 at any height, and flipY swaps
        // its ends.
        const float u = w / tileSize.x;
        const float top = flipY ? 1.0f : 0.0f;
        const float bottom = flipY ? 0.0f : 1.0f;
        const auto plain = tile->GetOpaqueColour();
        // A single tile with one opaque colour may be filled by PlainFill, tinted and with the
        // combined alpha, instead of as a textured quad. When TryFill returns false, the quad is
        // drawn.
        if (plain && tiles.size() == 1 &&
            PlainFill::TryFill(*plain, Color(Channel(color.r), Channel(color.g), Channel(color.b), Channel(alpha)), ox,
                               oy, ox + w, oy + h)) {
            // The texture coordinate the drawn quad would have left current.
            glTexCoord2f(u, top);
            continue;
        }
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, top);
        glVertex3f(ox, oy, 0.0f);
        glTexCoord2f(0.0f, bottom);
        glVertex3f(ox, oy + h, 0.0f);
        glTexCoord2f(u, bottom);
        glVertex3f(ox + w, oy + h, 0.0f);
        glTexCoord2f(u, top);
        glVertex3f(ox + w, oy, 0.0f);
        glEnd();
    }
    // Blend and texturing are switched off again, so later drawing is untextured and unblended
    // unless it enables them.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

// Counted in the statistics and paired with PopTransform. The calls run translate, rotate, scale,
// so a vertex is scaled first, then rotated, then moved.
void Engine::PushTransform(const std::optional<Point3D>& position, const std::optional<Point3D>& rotation,
                           const std::optional<Point3D>& scale) {
    videoInfo_.transformCount += 1;
    glPushMatrix();
    if (position) glTranslatef(position->X(), position->Y(), position->Z());
    if (rotation) RotateXyz(*rotation);
    if (scale) glScalef(scale->X(), scale->Y(), scale->Z());
}

void Engine::PopTransform() { glPopMatrix(); }

// Saves the current matrix and starts from identity; PopMatrix restores it.
void Engine::PushIdentity() {
    glPushMatrix();
    glLoadIdentity();
}

void Engine::PopMatrix() { glPopMatrix(); }

// Overwrites the current model-view matrix: it switches to GL_MODELVIEW, starts from identity and
// leaves the chain's product in GL state. Null steps are skipped. Within a step translation is
// issued before rotation, so that step's rotation acts on vertices first.
Matrix Engine::ComputeModelMatrix(const std::vector<std::shared_ptr<RotTrans>>& chain) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const auto& step : chain) {
        if (!step) continue;
        if (const auto& t = step->GetTranslation()) glTranslatef(t->X(), t->Y(), t->Z());
        if (const auto& r = step->GetRotation()) RotateXyz(*r);
    }
    return GetModelViewMatrix();
}

// Rotates about a pivot. With pivot (1, 0, 0) and 90 degrees about z, the point (2, 0, 0) is moved
// to (1, 0, 0), turned to (0, 1, 0) and moved back to (1, 1, 0). Without a pivot the rotation is
// about the origin, and either way the model-view matrix is overwritten.
Matrix Engine::ComputeNodeMatrix(const Point3D& rotation, const std::optional<Point3D>& pivot) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (pivot) glTranslatef(pivot->X(), pivot->Y(), pivot->Z());
    RotateXyz(rotation);
    if (pivot) glTranslatef(-pivot->X(), -pivot->Y(), -pivot->Z());
    return GetModelViewMatrix();
}

Matrix Engine::GetModelViewMatrix() {
    // glGetFloatv overwrites all 16 of the NaN-filled elements.
    Matrix m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m.data());
    return m;
}

void Engine::DrawQuad(Point2D size, Color color) {
    ClearWindowIfPending();
    // Full alpha: neither color.a nor the alpha stack affects the quad.
    ColorUb(color, 255);
    // The corners go round in the order of DrawSurfaces, so that the quad is
    // front-facing in the y-down 2D view with back faces culled.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(0.0f, size.y, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(size.x, size.y, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(size.x, 0.0f, 0.0f);
    glEnd();
}

void Engine::BindMaterial(const std::shared_ptr<Material>& material) {
    if (!material) throw Common::IllegalArgument("material is null");
    const std::shared_ptr<LightColors> colors = material->GetLightColors();
    // A material without light colours uses LightColors' defaults: black with alpha 255.
    const LightColors fallback;
    const LightColors& lc = colors ? *colors : fallback;
    const Color d = lc.diffuse;
    const int a = TopAlphaOr(255);
    // Any a other than 255 wins; at 255 the diffuse alpha is used. Example: a = 128 gives 128, and
    // a = 255 with a diffuse alpha of 200 gives 200. Only untextured drawing uses this, while
    // textured drawing uses a directly.
    const int plainAlpha = a == 255 ? d.a : a;

    glEnable(GL_COLOR_MATERIAL);
    const auto& textures = material->GetTextures();
    const bool textured = !textures.empty() && textures[0];
    if (textured) {
        glEnable(GL_BLEND);
        // Extra units are bound from the highest down to 1, skipping null textures, and unit 0 is
        // bound last so GL_TEXTURE0 is left active. Each texture uses only its first tile.
        for (size_t i = textures.size() - 1; i >= 1; --i) {
            if (!textures[i]) continue;
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, textures[i]->GetSurfaces()->GetSurfaces().front()->GetGlTextureId());
        }
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[0]->GetSurfaces()->GetSurfaces().front()->GetGlTextureId());
        ColorUb(d, a);
    } else {
        glEnable(GL_BLEND);
        ColorUb(d, plainAlpha);
    }

    // With lighting on and at least one light counted, the material's colours feed the lighting.
    // Otherwise the plain colour is set again.
    if (lightingEnabled_ && lightsOn_ > 0) {
        GLfloat v[4];
        ColorFloats(lc.ambient, v);
        glMaterialfv(GL_FRONT, GL_AMBIENT, v);
        ColorFloats(lc.diffuse, v);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, v);
        ColorFloats(lc.specular, v);
        glMaterialfv(GL_FRONT, GL_SPECULAR, v);
        glMateriali(GL_FRONT, GL_SHININESS, material->GetShininess());
        glEnable(GL_COLOR_MATERIAL);
    } else {
        ColorUb(d, plainAlpha);
    }
}

void Engine::UnbindMaterial(const std::shared_ptr<Material>& material) {
    if (!material) throw Common::IllegalArgument("material is null");
    const auto& textures = material->GetTextures();
    // An untextured material leaves the state as it is.
    if (textures.empty() || !textures[0]) return;
    // Every unit above 0 is disabled, including units BindMaterial skipped for null textures, and
    // unit 0 ends up active.
    for (size_t i = textures.size() - 1; i >= 1; --i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void Engine::DrawFace(const std::vector<Float3>& vertices, const std::vector<Float3>& texCoords,
                      const std::vector<Float3>& normals) {
    ClearWindowIfPending();
    // An empty vertex list throws Common::Error. Fewer than three vertices, or a non-empty
    // attribute list shorter than three, throws Common::IllegalArgument. Only the first three
    // corners are drawn.
    if (vertices.empty()) throw Common::Error("Vertex is null");
    if (vertices.size() < 3 || (!texCoords.empty() && texCoords.size() < 3) ||
        (!normals.empty() && normals.size() < 3)) {
        throw Common::IllegalArgument("DrawFace needs three corners");
    }
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < 3; ++i) {
        // Attributes come before the vertex because glVertex takes the current texture coordinate
        // and normal. Only x and y of a texture coordinate are used.
        if (!texCoords.empty()) glTexCoord2f(texCoords[i].x, texCoords[i].y);
        if (!normals.empty()) glNormal3f(normals[i].x, normals[i].y, normals[i].z);
        glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
    }
    glEnd();
    videoInfo_.faceCount += 1;
}

void Engine::DrawLine(Color color, const std::vector<Float3>& points) {
    ClearWindowIfPending();
    // Uses only the colour's own alpha, not the alpha stack. GL_LINES pairs the points, so 5
    // points draw 2 segments and the last point is unused.
    ColorUb(color, color.a);
    glBegin(GL_LINES);
    for (const Float3& p : points) glVertex3f(p.x, p.y, p.z);
    glEnd();
}

void Engine::DrawFaces(const std::vector<Float3>& vertices, const std::vector<Face>& faces,
                       const std::vector<Float3>& texCoords, const std::vector<Float3>& normals) {
    ClearWindowIfPending();
    // Indices come from files: check them all before anything is drawn.
    for (const Face& face : faces) {
        for (const Index& c : face.indices) {
            // A vertex index of -1 throws here, since At rejects negatives, while normals and
            // texture coordinates are optional per corner.
            At(vertices, c.vertex);
            if (c.normal >= 0) At(normals, c.normal);
            if (c.texCoord >= 0) At(texCoords, c.texCoord);
        }
    }
    // Each face is its own GL_TRIANGLES primitive, so only whole triples of its corners are drawn.
    for (const Face& face : faces) {
        glBegin(GL_TRIANGLES);
        for (const Index& c : face.indices) {
            MyLog::Info("drawing face.vertex: " + IntText(c.vertex) + "  verts:" +
                        IntText(static_cast<int64_t>(vertices.size())));
            // Normal and texture coordinate are set before glVertex3f, which takes them as
            // current.
            if (c.normal >= 0) {
                const Float3& n = normals[static_cast<size_t>(c.normal)];
                glNormal3f(n.x, n.y, n.z);
            }
            if (c.texCoord >= 0) {
                const Float3& t = texCoords[static_cast<size_t>(c.texCoord)];
                glTexCoord2f(t.x, t.y);
            }
            const Float3& v = vertices[static_cast<size_t>(c.vertex)];
            glVertex3f(v.x, v.y, v.z);
            videoInfo_.vertexCount += 1;
        }
        glEnd();
    }
}

void Engine::Vertex3f(float x, float y, float z) {
    // Counted so the statistics include immediate-mode vertices.
    videoInfo_.vertexCount += 1;
    glVertex3f(x, y, z);
}

void Engine::Vertex(const Point3D& p) {
    videoInfo_.vertexCount += 1;
    glVertex3f(p.X(), p.Y(), p.Z());
}

void Engine::SetColor(Color color) {
    // Alphas read from files can be far out of range; clamped, the product
    // stays well inside int.
    const int own = std::clamp(color.a, 0, 255);
    // Example: alpha 200 with 128 on top of the stack gives 200 * 128 / 255 = 100, with integer
    // division rounding down.
    const int alpha = alphaStack_.empty() ? own : own * std::clamp(alphaStack_.back(), 0, 255) / 255;
    ColorUb(color, alpha);
}

void Engine::BeginShape(BasicShapeType type) {
    ClearWindowIfPending();
    // Resolved first, so an unknown type throws before a shape is counted, blending is enabled or
    // glBegin is opened. EndShape closes both.
    const GLenum primitive = Primitive(type);
    videoInfo_.shapeCount += 1;
    glEnable(GL_BLEND);
    glBegin(primitive);
}

void Engine::EndShape() {
    glEnd();
    glDisable(GL_BLEND);
}

// Colour material is switched on and off with lighting, so glColor keeps setting the surface
// colour while lit.
void Engine::EnableLighting(bool on) {
    lightingEnabled_ = on;
    if (on) {
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
    }
}

namespace {

// Light numbers past the driver's limit would name other GL state.
GLenum LightEnum(int index) {
    // Example: with GL_MAX_LIGHTS at 8, indices 0 to 7 map to GL_LIGHT0 to GL_LIGHT7, and 8 throws
    // "light number 8 outside 0..7".
    GLint max = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &max);
    if (index < 0 || index >= max) {
        throw Common::Error("light number " + std::to_string(index) + " outside 0.." + std::to_string(max - 1));
    }
    return static_cast<GLenum>(GL_LIGHT0 + index);
}

}  // namespace

// lightsOn_ counts enable calls minus disable calls, and Set3DView and BindMaterial read it.
// Enabling also turns lighting on, but disabling the last light leaves GL_LIGHTING on.
void Engine::SetLightEnabled(int index, bool on) {
    const GLenum light = LightEnum(index);
    if (on) {
        lightsOn_ += 1;
        EnableLighting(true);
        glEnable(light);
    } else {
        glDisable(light);
        lightsOn_ -= 1;
    }
}

void Engine::SetLight(int index, const LightColors& colors, float x, float y, float z, float w, float constant,
                      float linear, float quadratic) {
    const GLenum light = LightEnum(index);
    GLfloat v[4];
    ColorFloats(colors.ambient, v);
    glLightfv(light, GL_AMBIENT, v);
    ColorFloats(colors.diffuse, v);
    glLightfv(light, GL_DIFFUSE, v);
    ColorFloats(colors.specular, v);
    glLightfv(light, GL_SPECULAR, v);
    // GL transforms the position by the model-view matrix current at this call. w = 0 gives a
    // directional light and w = 1 a positional one.
    const GLfloat position[4] = {x, y, z, w};
    glLightfv(light, GL_POSITION, position);
    // Light is divided by constant + linear * d + quadratic * d squared at distance d, so 1, 0, 0
    // gives no falloff.
    glLightf(light, GL_CONSTANT_ATTENUATION, constant);
    glLightf(light, GL_LINEAR_ATTENUATION, linear);
    glLightf(light, GL_QUADRATIC_ATTENUATION, quadratic);
}

void Engine::SetSpotLight(int index, const Point3D& direction, float cutoff, float exponent) {
    const GLenum light = LightEnum(index);
    const GLfloat dir[3] = {direction.X(), direction.Y(), direction.Z()};
    glLightfv(light, GL_SPOT_DIRECTION, dir);
    glLightf(light, GL_SPOT_EXPONENT, exponent);
    // Cutoff is in degrees; GL accepts 0 to 90, or 180 for a light that is not a spot.
    glLightf(light, GL_SPOT_CUTOFF, cutoff);
}

void Engine::SetFog(const FogSettings* fog) {
    // Null turns fog off; otherwise fog is linear from start to end in the fog colour.
    if (!fog) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    const auto c = fog->GetColor().ToFloatArray();
    const GLfloat color[4] = {c[0], c[1], c[2], c[3]};
    glFogfv(GL_FOG_COLOR, color);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, fog->GetStart());
    glFogf(GL_FOG_END, fog->GetEnd());
}

void Engine::SetCullFace(bool on) {
    // Two-sided lighting is on exactly when culling is off, so visible back faces are lit on their
    // own side.
    if (on) {
        glEnable(GL_CULL_FACE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    } else {
        glDisable(GL_CULL_FACE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    }
}

// Each present buffer is bound just before its pointer call, because a pointer call records the
// buffer bound at that moment, here with offset 0. An id of 0 means absent, but the vertex buffer
// is always used.
void Engine::DrawVbo(const VboIDs& vbos, BasicShapeType mode) {
    ClearWindowIfPending();
    const GLenum primitive = Primitive(mode);
    const bool normals = vbos.normalVbo != 0;
    const bool colors = vbos.colorVbo != 0;
    const bool texCoords = vbos.texCoordVbo != 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (normals) glEnableClientState(GL_NORMAL_ARRAY);
    if (colors) glEnableClientState(GL_COLOR_ARRAY);

    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbos.vertexVbo);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (normals) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbos.normalVbo);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    if (texCoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbos.texCoordVbo);
        // Three floats per texture coordinate, matching Float3 (u, v, unused).
        glTexCoordPointer(3, GL_FLOAT, 0, nullptr);
    }
    if (colors) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbos.colorVbo);
        glColorPointer(3, GL_FLOAT, 0, nullptr);
    }
    // Draws vertexCount vertices from the start of each array.
    glDrawArrays(primitive, 0, vbos.vertexCount);

    // Client states are switched off again so that later drawing does not read these arrays.
    glDisableClientState(GL_VERTEX_ARRAY);
    if (normals) glDisableClientState(GL_NORMAL_ARRAY);
    if (colors) glDisableClientState(GL_COLOR_ARRAY);
    if (texCoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace GameEngine2D
