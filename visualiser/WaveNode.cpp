/*
 * Shows a song's loudness outline above a translucent progress bar. The constructor builds the
 * bar, an inactive off-screen frame buffer holding a gradient quad and a plane drawn with a cloned
 * wave shader, and a picture node that shows that buffer's colour texture squeezed to an eighth of
 * its height. SetWaveFile reduces the samples to column peaks and renders the buffer in four
 * passes; during each render the shader pulls the current 128-column window and its start column
 * through OnUniforms. SetProgress rewrites the bar's own vertices in place, and EndUpdate switches
 * the buffer off again each frame.
 */
#include "visualiser/WaveNode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

#include "Common/Color.h"
#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/ProgramObject.h"
#include "GameEngine2D/Video/Shaders.h"
#include "visualiser/Data.h"
#include "visualiser/Data/VideoRecWaveFile.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/Szene.h"

namespace Vistrel {

using Common::Color;
using Common::Helper;
using Common::MyLog;
using Common::Point2D;
using Common::Point3D;
using GameEngine2D::BasicShapeType;
using GameEngine2D::SingleVertices;

namespace {

constexpr const char* PlaneFile = "daten//modelle//plane2d.obj";
// 512 units: the buffer's side, the width of every quad and the full bar.
constexpr float Edge = static_cast<float>(WaveNode::Columns);
// The strip shows the 512-unit-high frame buffer and bar at an eighth.
constexpr float Squeeze = 0.125f;
constexpr float StripY = -66.0f;

// Throwing here stops the constructor before any node exists.
GameEngine2D::Scene& ApplicationScene() {
    Szene* szene = Data::Get().GetSzene();
    if (!szene) throw Common::Error("no application scene");
    return *szene;
}

// Vertices go top-left, bottom-left, bottom-right, top-right over 0..Edge; SetProgress rewrites
// them in this same order.
std::shared_ptr<SingleVertices> Quad(Color topLeft, Color bottomLeft, Color bottomRight, Color topRight) {
    auto quad = std::make_shared<SingleVertices>(4);
    quad->SetColoredVertex(0, Point3D(0.0f, 0.0f, 0.0f), topLeft)
        .SetColoredVertex(1, Point3D(0.0f, Edge, 0.0f), bottomLeft)
        .SetColoredVertex(2, Point3D(Edge, Edge, 0.0f), bottomRight)
        .SetColoredVertex(3, Point3D(Edge, 0.0f, 0.0f), topRight);
    return quad;
}

}  // namespace

// window_ is sized to one pass here, so OnUniforms always uploads 128 values.
WaveNode::WaveNode(const std::string& name, const Point3D& position)
    : EmptyNode(name, position, Point3D(0.0f, 0.0f, 0.0f)), window_(PassColumns, 0.0f) {
    GameEngine2D::Scene& scene = ApplicationScene();
    engine_ = scene.GameEngine();
    GameEngine2D::NodeFactory& nodes = *scene.NodeFactory();

    const Color green(0, 255, 0, 128);
    progressVertices_ = Quad(green, green, green, green);
    progressBar_ = nodes.CreateSimpleFormNode("recordProgress", Point3D(0.0f, StripY, 0.0f), BasicShapeType::Quads,
                                              progressVertices_);
    progressBar_->SetScale(Point3D(1.0f, Squeeze, 1.0f));
    AddChild(progressBar_, true);

    // Kept inactive so the scene does not render it; only SetWaveFile switches it on.
    fbo_ = scene.CreateFBO("WaveFbo", Point2D(Edge, Edge), 1);
    fbo_->SetActive(false);

    picture_ = nodes.CreatePictureNodeFromSurfaces(fbo_->Fbo()->colorTextures, Point3D(0.0f, StripY, 0.0f));
    picture_->SetFlipY(true);
    picture_->SetScale(Point3D(1.0f, Squeeze, 1.0f));
    AddChild(picture_, true);

    const Color blue(0, 0, 255, 128);
    const Color red(255, 0, 0, 128);
    background_ = nodes.CreateSimpleFormNode("testBack", Point3D(0.0f, 0.0f, 0.0f), BasicShapeType::Quads,
                                             Quad(blue, red, red, blue));
    // Background and plane hang under the buffer's root, not under this node, so they are drawn
    // only when the buffer renders.
    fbo_->Root(0)->AddChild(background_, true);

    const auto planes = nodes.CreateStaticMeshsNode(PlaneFile, Point3D(0.0f, 0.0f, 0.0f));
    if (planes.empty()) throw Common::Error(std::string("no mesh in ") + PlaneFile);
    plane_ = planes.front();
    plane_->SetScale(Point3D(Edge, Edge, 1.0f));
    // The callback below is set on this node's own clone and captures this; the destructor clears
    // it.
    program_ = engine_->Video()->GetShaders()->GetProgramObject(ApplicationShaders::WaveViewShader)->Clone();
    program_->SetUniformCallback([this] { OnUniforms(); });
    plane_->SetShader(program_);
    zValuesLocation_ = program_->GetUniformLocation("zValues");
    startXLocation_ = program_->GetUniformLocation("startX");
    fbo_->Root(0)->AddChild(plane_, true);

    // Replaces the green of the constructor's quad with the grey bar at width 0.
    SetProgress(0.0f);
}

WaveNode::~WaveNode() {
    // The plane stays in the scene's frame buffer; it must not call back here.
    if (program_) program_->SetUniformCallback(nullptr);
}

// Example: 0.5 gives 256, 1.2 gives 614 and then 512, and -0.1 gives -51 and then 0.
void WaveNode::SetProgress(float fraction) {
    // A position past the song's end (or a song of no length) must not
    // stretch the bar beyond its strip.
    const int32_t width = std::clamp(Helper::ToIntSaturated(static_cast<double>(fraction) * Edge), 0, Columns);
    const Color top(255, 255, 255, 64);
    // Bottom is 50 darker per colour channel, (205, 205, 205, 64), which gives the bar a vertical
    // gradient.
    const Color bottom = Color::ClampAdd(top, Color(-50, -50, -50, 0));
    const float w = static_cast<float>(width);
    progressVertices_->SetColoredVertex(0, Point3D(0.0f, 0.0f, 0.0f), top)
        .SetColoredVertex(1, Point3D(0.0f, Edge, 0.0f), bottom)
        .SetColoredVertex(2, Point3D(w, Edge, 0.0f), bottom)
        .SetColoredVertex(3, Point3D(w, 0.0f, 0.0f), top);
    progressWidth_ = width;
}

void WaveNode::SetWaveFile(const std::shared_ptr<const VideoRecWaveFile>& reader) {
    if (!reader) throw Common::IllegalArgument("reader is null");
    const int32_t count = reader->GetSampleCount();
    // Fewer samples would make a column step of 0.
    if (count < Columns) {
        throw Common::Error("Wave-File too short: " + Helper::IntToString(count, 0) + " samples, at least 512");
    }
    // The count actually returned is checked again, since the column step is derived from it.
    const std::vector<uint8_t> samples = reader->GetSamples(0, count);
    const auto n = static_cast<int32_t>(samples.size());
    if (n < Columns) {
        throw Common::Error("Wave-File too short: " + Helper::IntToString(n, 0) + " samples, at least 512");
    }
    // Example: 1300 samples give a step of 2 and 650 steps, of which the first 520 are stored.
    const int32_t per = n / Columns;
    SetProgress(0.0f);
    MyLog::Info("SetWaveFile: byteBuff.length: " + Helper::IntToString(n, 0) +
                ", dataPer512Sample: " + Helper::IntToString(per, 0));

    columns_.fill(0.0f);
    int32_t peak = 0;
    int32_t maxDeviation = 0;
    std::size_t column = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Samples are unsigned bytes centred on 128, so d runs from 0 to 128.
        const int32_t d = std::abs(static_cast<int32_t>(samples[static_cast<std::size_t>(i)]) - 128);
        if (d > peak) peak = d;
        // The level is that of the loudest sample anywhere, also in the tail
        // after the last column.
        if (d > maxDeviation) maxDeviation = d;
        // At each step the peak gathered since the previous step is stored, scaled to 0..1, and
        // then reset.
        if (i % per == 0) {
            // Short songs give more steps than slots; only 512 are shown.
            if (column < columns_.size()) columns_[column] = static_cast<float>(peak) / 128.0f;
            ++column;
            peak = 0;
        }
    }
    MyLog::Info("maxSample: " + Helper::FloatToString(static_cast<float>(maxDeviation), 3));
    // Example: a largest deviation of 64 gives 2.0; silence gives infinity instead of dividing by
    // zero.
    levelToMax_ = maxDeviation == 0 ? std::numeric_limits<float>::infinity()
                                    : 128.0f / static_cast<float>(maxDeviation);

    MyLog::Info("Create Wave-Texture");
    // Drawn outside the frame: the last drawing may have left another blend
    // function behind (a visual's blend pair), which would lose the outline.
    engine_->Video()->SetBlendFunction(GameEngine2D::BlendFunction(6, 7));
    fbo_->SetActive(true);
    try {
        // Pass 2 starts at column 256: startX_ and window_ (columns 256 to 383) are read by
        // OnUniforms while Render draws the plane.
        for (int pass = 0; pass < Columns / PassColumns; ++pass) {
            const auto first = static_cast<std::size_t>(pass * PassColumns);
            startX_ = static_cast<float>(first);
            std::copy_n(columns_.begin() + static_cast<std::ptrdiff_t>(first), PassColumns, window_.begin());
            // The first pass clears and lays the gradient; the others add
            // their columns over it.
            background_->SetVisible(pass == 0);
            fbo_->SetClearFlag(pass == 0);
            fbo_->Render(*engine_);
        }
    } catch (...) {
        fbo_->SetActive(false);
        throw;
    }
    fbo_->SetActive(false);
}

void WaveNode::EndUpdate(GameEngine2D::GameEngine& engine) {
    fbo_->SetActive(false);
    EmptyNode::EndUpdate(engine);
}

void WaveNode::OnUniforms() {
    GameEngine2D::Engine& renderer = *engine_->Video();
    // Outside SetWaveFile these still hold the last pass, columns 384 to 511, with startX 384.
    renderer.SetUniform1fv(zValuesLocation_, window_);
    renderer.SetUniform1f(startXLocation_, startX_);
}

}  // namespace Vistrel
