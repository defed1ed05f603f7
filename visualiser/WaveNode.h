#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"

namespace GameEngine2D {
class FrameBufferNode;
class GameEngine;
class Engine;
class PictureNode;
class ProgramObject;
class SimpleFormNode;
class SingleVertices;
class StaticMeshNode;
}  // namespace GameEngine2D

namespace Vistrel {

class VideoRecWaveFile;

// The loudness outline of the record session's song, 512 x 64, over a
// translucent progress bar. The outline is drawn once per song into the
// frame buffer "WaveFbo" (512 x 512, four passes of 128 columns through
// "WaveViewShader") and shown squeezed to an eighth of its height.
class WaveNode : public GameEngine2D::EmptyNode {
public:
    static constexpr int Columns = 512;
    static constexpr int PassColumns = 128;
    static constexpr int ColumnSlots = 520;

    // Builds on the application scene of the context (Data::Get): its frame
    // buffer "WaveFbo", nodes, mesh and program.
    WaveNode(const std::string& name, const Common::Point3D& position);
    ~WaveNode() override;

    // Computes the 512 columns of the whole song and draws them into the
    // frame buffer at once; the progress bar goes back to 0. Throws
    // Common::Error "Wave-File too short: " + n + " samples, at least 512"
    // for fewer than 512 samples and Common::IllegalArgument "reader is
    // null"; picture, columns, level and bar stay as they were then.
    virtual void SetWaveFile(const std::shared_ptr<const VideoRecWaveFile>& reader);
    // 128 divided by the song's largest deviation from silence: the factor
    // that brings its loudest sample to full scale (infinity for silence).
    virtual float GetLevelToMax() const { return levelToMax_; }
    // Bar width := fraction x 512 units, truncated toward zero and kept
    // within 0 to 512 (NaN gives 0).
    virtual void SetProgress(float fraction);
    // Keeps the scene from drawing into "WaveFbo" on its own.
    void EndUpdate(GameEngine2D::GameEngine& engine) override;

    // The column values of the last song (the first 512 are shown).
    const std::array<float, ColumnSlots>& GetColumns() const { return columns_; }
    // The bar's current width in units.
    int GetProgressWidth() const { return progressWidth_; }
    std::shared_ptr<GameEngine2D::FrameBufferNode> GetFbo() const { return fbo_; }
    std::shared_ptr<GameEngine2D::PictureNode> GetPicture() const { return picture_; }
    std::shared_ptr<GameEngine2D::SimpleFormNode> GetProgressBar() const { return progressBar_; }

private:
    void OnUniforms();

    GameEngine2D::GameEngine* engine_ = nullptr;
    std::shared_ptr<GameEngine2D::FrameBufferNode> fbo_;
    std::shared_ptr<GameEngine2D::SimpleFormNode> background_;
    std::shared_ptr<GameEngine2D::SimpleFormNode> progressBar_;
    std::shared_ptr<GameEngine2D::SingleVertices> progressVertices_;
    std::shared_ptr<GameEngine2D::PictureNode> picture_;
    std::shared_ptr<GameEngine2D::StaticMeshNode> plane_;
    std::shared_ptr<GameEngine2D::ProgramObject> program_;
    int zValuesLocation_ = -1;
    int startXLocation_ = -1;
    std::array<float, ColumnSlots> columns_{};
    // The 128 columns of the pass being drawn, sized once.
    std::vector<float> window_;
    float startX_ = 0.0f;
    float levelToMax_ = 0.0f;
    int progressWidth_ = 0;
};

}  // namespace Vistrel
