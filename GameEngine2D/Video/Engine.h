#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/VideoInfo.h"
#include "GameEngine2D/Video/VideoSettings.h"

namespace GameEngine2D {

class GameEngine;
class Factory;
class SurfaceManager;
class Texture;
class Surfaces;
class Material;
class FogSettings;
class FontManager;
class ProgramObject;
class Shaders;

// A pair of indices into OpenGL's blend-factor list (source 0..14,
// destination 0..13). (6, 7) is alpha blending, the frame's default.
class BlendFunction {
public:
    // Throws Common::Error "invalid BlendFunction.sourceF: " / ".destF: " + value.
    BlendFunction(int sourceF, int destF);
    virtual ~BlendFunction() = default;

    virtual bool IsDefault() const { return sourceF_ == 6 && destF_ == 7; }
    virtual int GetSourceF() const { return sourceF_; }
    virtual int GetDestF() const { return destF_; }

private:
    int sourceF_;
    int destF_;
};

// Channel masks of the 32-bit surfaces the picture code creates.
class MaskData {
public:
    MaskData(uint32_t r, uint32_t g, uint32_t b, uint32_t a) : r_(r), g_(g), b_(b), a_(a) {}
    virtual ~MaskData() = default;

    virtual uint32_t GetRMask() const { return r_; }
    virtual uint32_t GetGMask() const { return g_; }
    virtual uint32_t GetBMask() const { return b_; }
    virtual uint32_t GetAMask() const { return a_; }

private:
    uint32_t r_, g_, b_, a_;
};

// The renderer: the SDL 1.2 window with its OpenGL context, the views, the
// frame, blending, read-back and the drawing operations. One per GameEngine.
// GL resources are released by Dispose while the context lives; the
// destructor never touches GL. SDL itself is shut down by the GameEngine.
class Engine {
public:
    // Starts SDL video, opens the window and the context, loads the OpenGL
    // entry points and sets the GL state. gameEngine may be null (tests).
    Engine(const VideoSettings& settings, const std::string& caption, GameEngine* gameEngine);
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Loads the OpenGL entry points (GLEW) for the current context and checks
    // the extensions the renderer needs; throws Common::Error naming the
    // missing ones. Idempotent.
    static void LoadOpenGl();
    static void CheckExtensions();

    virtual void LogGraphicsInfo();
    virtual std::shared_ptr<FboIDs> GetCaptureFbo() const { return captureFbo_; }
    virtual void SetCaptureFbo(std::shared_ptr<FboIDs> fbo) { captureFbo_ = std::move(fbo); }
    virtual Shaders* GetShaders() const { return shaders_.get(); }
    virtual GameEngine* GetGameEngine() const { return gameEngine_; }
    // Deletes the shader programs, the vertex buffers and the cached
    // textures, in this order; logs and stops at the first failure.
    virtual void Dispose();
    virtual void ShowCursor(bool show);
    // Orthographic view: origin top-left, y downwards, depth +-100.
    virtual void Set2DView(const Common::Point3D& eye, const Common::Point3D& center, const Common::Point3D& up,
                           Common::Point2D viewport);
    // 45 degree perspective, near 1, far 1000; up.y is negated.
    virtual void Set3DView(const Common::Point3D& eye, const Common::Point3D& center, const Common::Point3D& up,
                           Common::Point2D viewport);
    // The 3D view's viewport and matrices alone (Set3DView's), leaving the
    // model-view matrix current; no other state changes.
    void Load3DView(const Common::Point3D& eye, const Common::Point3D& center, const Common::Point3D& up,
                    Common::Point2D viewport);
    virtual float GetDepth() const { return depth_; }
    virtual void BeginFbo(const std::shared_ptr<FboIDs>& fbo, bool clear, Common::Point2D size,
                          Common::Color clearColor, int attachment);
    virtual void EndFbo(const std::shared_ptr<FboIDs>& fbo);
    // Null selects the fixed-function pipeline; a program's uniform callback
    // runs every time it is selected.
    virtual void UseProgram(const std::shared_ptr<ProgramObject>& program);
    virtual void SetUniform1f(int location, float value);
    virtual void SetUniform1i(int location, int value);
    virtual void SetUniform1fv(int location, const std::vector<float>& values);
    virtual void SetUniform3f(int location, const Float3& value);
    virtual void SetUniform3fv(int location, const std::vector<Float3>& values);
    // Uses the first four values; throws Common::IllegalArgument for fewer.
    virtual void SetUniform4f(int location, const std::vector<float>& values);
    virtual void SetUniformMatrix4fv(int location, const std::vector<Matrix>& matrices);
    virtual void SetUniformMatrix(int location, const Matrix& m);
    // Starts a frame; the window's clear waits until the window is first
    // drawn into or read (ClearWindowIfPending).
    virtual void InitFrame();
    // Clears the window now if the frame's clear is still owed and no frame
    // buffer is bound; every draw, read and swap calls it first.
    void ClearWindowIfPending();
    virtual void SetBlendFunction(const BlendFunction& blend);
    virtual void SwapBuffers();
    virtual void CopyScreenToTexture(const std::shared_ptr<Texture>& texture);
    // The frame (or the capture frame buffer) as tight rows of 3 bytes per
    // pixel, bottom row first; B, G, R when bgr. Read from the back buffer,
    // so call it before SwapBuffers.
    virtual std::vector<uint8_t> GetCurrentScreen(Common::Point2D size, bool bgr);
    // The same pixels as they are read, four bytes each (R, G, B, A), for a
    // caller that packs them elsewhere with PackPixels.
    virtual std::vector<uint8_t> GetCurrentScreenRgba(Common::Point2D size);
    // Four bytes a pixel to three, in place: R, G, B, or B, G, R when bgr.
    static void PackPixels(std::vector<uint8_t>& rgba, bool bgr);

    // Drawing operations.
    virtual void PushAlpha(int alpha);
    // Throws Common::Error when the stack is empty.
    virtual void PopAlpha();
    virtual void DrawTextureDefaultSize(const std::shared_ptr<Texture>& texture, Common::Color color, bool flipY);
    virtual void DrawTexture(const std::shared_ptr<Texture>& texture, Common::Color color, Common::Point2D size,
                             bool flipY);
    virtual void DrawSurfacesDefaultSize(const std::shared_ptr<Surfaces>& surfaces, Common::Color color,
                                         bool flipY);
    // Every tile at size (its own size for (0, 0)) with the colour; the top
    // of the alpha stack replaces the colour's alpha.
    virtual void DrawSurfaces(const std::shared_ptr<Surfaces>& surfaces, Common::Color color, Common::Point2D size,
                              bool flipY);
    virtual void PushTransform(const std::optional<Common::Point3D>& position,
                               const std::optional<Common::Point3D>& rotation,
                               const std::optional<Common::Point3D>& scale);
    virtual void PopTransform();
    virtual void PushIdentity();
    virtual void PopMatrix();
    // Both replace the model-view matrix with the one they build.
    virtual Matrix ComputeModelMatrix(const std::vector<std::shared_ptr<RotTrans>>& chain);
    virtual Matrix ComputeNodeMatrix(const Common::Point3D& rotation, const std::optional<Common::Point3D>& pivot);
    virtual Matrix GetModelViewMatrix();
    // An opaque quad of size from the current origin.
    virtual void DrawQuad(Common::Point2D size, Common::Color color);

    virtual Common::Point2D GetResolution() const { return settings_.GetResolution(); }
    virtual Common::Color GetClearColor() const { return clearColor_; }
    virtual void SetClearColor(Common::Color color) { clearColor_ = color; }
    virtual FontManager* GetFontManager() const { return fontManager_.get(); }
    virtual const MaskData& GetMaskData() const { return maskData_; }
    virtual Factory* GetFactory() const { return factory_.get(); }
    virtual const VideoSettings& GetSettings() const { return settings_; }

    virtual void BindMaterial(const std::shared_ptr<Material>& material);
    virtual void UnbindMaterial(const std::shared_ptr<Material>& material);
    // One triangle of the first three vertices; throws "Vertex is null" for none.
    virtual void DrawFace(const std::vector<Float3>& vertices, const std::vector<Float3>& texCoords,
                          const std::vector<Float3>& normals);
    virtual void DrawLine(Common::Color color, const std::vector<Float3>& points);
    virtual void DrawFaces(const std::vector<Float3>& vertices, const std::vector<Face>& faces,
                           const std::vector<Float3>& texCoords, const std::vector<Float3>& normals);
    virtual void Vertex3f(float x, float y, float z);
    virtual void EnableLighting(bool on);
    // The three light calls throw Common::Error for a light number outside
    // the driver's range (GL_MAX_LIGHTS).
    virtual void SetLightEnabled(int index, bool on);
    virtual void SetLight(int index, const LightColors& colors, float x, float y, float z, float w, float constant,
                          float linear, float quadratic);
    virtual void SetSpotLight(int index, const Common::Point3D& direction, float cutoff, float exponent);
    virtual void SetFog(const FogSettings* fog);
    virtual void Vertex(const Common::Point3D& p);
    // The colour's alpha scaled by the top of the alpha stack.
    virtual void SetColor(Common::Color color);
    // Throws Common::Error "BasicShapeType <n> unbekannt" for other values.
    virtual void BeginShape(BasicShapeType type);
    virtual void EndShape();
    virtual const VideoInfo& GetVideoInfo() const { return videoInfo_; }
    virtual void SetCullFace(bool on);
    virtual void DrawVbo(const VboIDs& vbos, BasicShapeType mode);

    SurfaceManager* GetSurfaceManager() const { return surfaceManager_.get(); }
    const std::vector<int>& GetAlphaStack() const { return alphaStack_; }
    int GetLightsOn() const { return lightsOn_; }
    bool IsLightingEnabled() const { return lightingEnabled_; }
    std::shared_ptr<FboIDs> GetBoundFbo() const { return boundFbo_; }

    // Pixels nobody will look at: drawing and clearing go on as usual (every
    // node still runs its frame), but no pixel changes. While set, the
    // window's pixels are left alone; frame-buffer passes are not affected.
    // Does nothing where the driver cannot discard.
    virtual void SetWindowDiscarded(bool discarded);
    bool IsWindowDiscarded() const { return windowDiscarded_; }
    // The frame-buffer pass about to begin changes no pixel of its targets,
    // up to the next EndFbo.
    virtual void DiscardFboPass();
    // Whether the frame-buffer passes from the next BeginFbo up to the next
    // EndFbo test depth. Untested, depth is neither cleared, tested nor
    // written (the targets' depth stays as it was), and the test is back as
    // the views set it after EndFbo; for passes where no fragment could fail
    // the test, as flat planes drawn back to front.
    virtual void SetFboDepthTested(bool tested);

protected:
    // An engine without window or GL calls of its own, for engines that
    // record what they are asked to draw. SDL is not started.
    struct NoWindow {};
    Engine(const VideoSettings& settings, GameEngine* gameEngine, NoWindow);

    // The alpha of a picture: the stack's top, else the colour's own.
    int TopAlphaOr(int alpha) const { return alphaStack_.empty() ? alpha : alphaStack_.back(); }

    VideoInfo videoInfo_;

private:
    void CreateParts();
    // Switches the driver's discarding to what the bound target wants.
    void ApplyDiscard();
    bool DepthFree() const { return boundFbo_ && fboDepthFree_; }
    // The depth test as the views want it, off in a depth-free pass.
    void ApplyDepthTest();

    GameEngine* gameEngine_;
    VideoSettings settings_;
    std::unique_ptr<SurfaceManager> surfaceManager_;
    std::unique_ptr<FontManager> fontManager_;
    std::unique_ptr<Shaders> shaders_;
    std::unique_ptr<Factory> factory_;
    MaskData maskData_;
    std::vector<int> alphaStack_;
    float depth_ = 100.0f;
    Common::Color clearColor_{0, 0, 0, 0};
    // The frame's window clear, while it is owed.
    std::optional<Common::Color> windowClear_;
    int lightsOn_ = 0;
    bool lightingEnabled_ = false;
    bool disposed_ = false;
    std::shared_ptr<FboIDs> captureFbo_;
    std::shared_ptr<FboIDs> boundFbo_;
    bool windowDiscarded_ = false;
    bool fboDiscarded_ = false;
    bool discarding_ = false;
    bool depthTest_ = true;
    bool fboDepthFree_ = false;
};

}  // namespace GameEngine2D
