#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Color.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Widgets/_common.h"
#include "visualiser/Data/StyleData.h"

namespace GameEngine2D {
class Button;
class Checkbox;
class Frame;
class GameEngine;
class Label;
class List;
class Node;
class NumberEdit;
class NumbersEdit;
class PictureNode;
class TextEdit;
class TextNode;
class TextsNode;
class Texture;
class ValueBar;
}  // namespace GameEngine2D

namespace Vistrel {

class GuiLabels;
class GuiModifier;
class GuiStyle;
class GuiStyleColor;
class IStyleable;
class RecordSession;
class VideoRecWaveFile;
class ViewData;
class ViewModifier;
class WaveNode;

// The control-panel scene, drawn after the application scene: the left panel
// with the style and object lists, the information, video and helper panels,
// the editors, the one-line message display and the analysis views. It also
// paints the background of every control of its frames.
class GUI : public GameEngine2D::Scene {
public:
    static constexpr const char* SceneName = "GUI";
    // A message is hidden by the first refresh after this much scene clock.
    static constexpr uint32_t MessageDuration = 5000;
    static constexpr uint32_t RefreshInterval = 1000;
    static constexpr float MainFrameWidth = 132.0f;
    // The main panel shows while the mouse is left of its width plus this.
    static constexpr float MouseMargin = 32.0f;
    static constexpr float FadeFallback = 2.0f;

    // Needs the application context and its scene (font, screen size, memory
    // shape, the session's wave path). Errors pass through.
    explicit GUI(GameEngine2D::GameEngine* engine);
    ~GUI() override;

    virtual std::shared_ptr<WaveNode> GetWaveNode() const;
    // Grey; red when isError; green when isOk (isOk wins).
    virtual void ShowMessage(const std::string& text, bool isError, bool isOk);
    virtual void DeleteStyle();
    // Errors reach the caller.
    virtual void SaveNewStyle(const StyleDataPtr& style);
    virtual void SaveOverStyle(const StyleDataPtr& style, const std::string& name);
    // Null when no object is chosen in "Objects".
    virtual IStyleable* GetSelectedStyleable() const { return selectedStyleable_; }
    // Rebuilds "Styles" and applies the checked style at once. Without any
    // style the editor gets a new one to save.
    virtual void UpdateStyleList();
    // The style the list checks and the editor holds, applied again at once:
    // whatever changed the picture since (a recording's style labels), the
    // panel and the picture agree again.
    void ApplySelectedStyle();
    virtual void UpdateSpeedBars(const Common::Vector3& decay);
    virtual void ShowRecordProgress(float total, float elapsed);
    virtual void SetWaveProgress(float duration, float position);
    virtual void OnRecordingDone();
    // A recording that ended on a failed frame: the record line says so in
    // red until the next "1. Load" or recording, and the message line too.
    void OnRecordingFailed(const std::string& text);
    // full: the label step is done, recording may start.
    virtual void UpdateTimeLine(bool full);
    // A child of the scene's root.
    virtual void AddNode(const std::shared_ptr<GameEngine2D::Node>& node);
    virtual void ShowModifierMonitor(const StyleDataModifierPtr& modifier);
    // "1. Load" and "2. Labels...".
    virtual void LoadWaveFile();
    virtual void ShowLabels();
    // The per-frame refresh.
    virtual void UpdateValues();
    // The background, highlight and check mark of a control, or null.
    virtual std::shared_ptr<GameEngine2D::Node> CreateWidgetNode(GameEngine2D::WidgetType type,
                                                                 GameEngine2D::WidgetNodeType part,
                                                                 GameEngine2D::Control& control);
    // A box 5 px wider and 3 px taller than size, from colour at the top to
    // a lighter colour at the bottom, at (-2, -1) of its parent.
    virtual std::shared_ptr<GameEngine2D::Node> CreateColouredQuad(const std::string& name,
                                                                   const Common::Point3D& size,
                                                                   const Common::Color& color);

    void OnBeforeRender() override;

    // A field's number when its whole text, blanks around it aside, is one
    // finite decimal number (no locale); none otherwise.
    static std::optional<float> ReadNumber(std::string_view text);

    // What the editors' frames get.
    GameEngine2D::WidgetNodeFactory GetWidgetNodeFactory();
    float GetLineHeight() const { return lineHeight_; }
    Common::Point2D GetScreenResolution() const { return screenResolution_; }
    const std::string& GetCurrentStyleName() const { return currentStyleName_; }
    bool IsWaveLoaded() const { return waveLoaded_; }
    // The dot whose position the helper panel would show (1 to 46); -1: none.
    int32_t GetDotInfoIndex() const { return dotInfoIndex_; }

    std::shared_ptr<GameEngine2D::Frame> GetMainFrame() const { return mainFrame_; }
    std::shared_ptr<GameEngine2D::Frame> GetInfoSpace() const { return infoSpace_; }
    std::shared_ptr<GameEngine2D::Frame> GetVideoSpace() const { return videoSpace_; }
    std::shared_ptr<GameEngine2D::Frame> GetDevSpace() const { return devSpace_; }
    std::shared_ptr<GameEngine2D::Frame> GetAudioFrame() const { return audioFrame_; }
    std::shared_ptr<GameEngine2D::Frame> GetBackgroundFrame() const { return backgroundFrame_; }
    std::shared_ptr<GuiStyle> GetStyleFrame() const { return styleFrame_; }
    std::shared_ptr<GuiStyleColor> GetColourEditor() const { return colourEditor_; }
    std::shared_ptr<GuiModifier> GetModifierEditor() const { return modifierEditor_; }
    std::shared_ptr<GuiLabels> GetLabelEditor() const { return labelEditor_; }
    std::shared_ptr<ViewData> GetViewDataRaw() const { return viewDataRaw_; }
    std::shared_ptr<ViewData> GetViewDataLimited() const { return viewDataLimited_; }
    std::shared_ptr<ViewModifier> GetViewModifier() const { return viewModifier_; }
    std::shared_ptr<GameEngine2D::TextNode> GetMessageLine() const { return messageLine_; }
    std::shared_ptr<GameEngine2D::PictureNode> GetDevPicture() const { return devPicture_; }

protected:
    // Handlers that no control is bound to. A field of 1 to 46 picks the dot
    // whose position the helper panel shows.
    void OnShowDotInfo(GameEngine2D::TextEdit* field);
    // The screen's background picture takes the field's three numbers; an
    // unreadable or incomplete field changes nothing.
    void OnScreenPicRotationChanged(GameEngine2D::TextEdit* field);
    void OnScreenPicScaleChanged(GameEngine2D::TextEdit* field);
    void OnScreenPicPositionChanged(GameEngine2D::TextEdit* field);

private:
    void BuildMainFrame();
    void BuildInfoSpace();
    void BuildVideoSpace();
    void BuildDevSpace();
    void BuildHiddenFrames();
    std::shared_ptr<GameEngine2D::Frame> MakeFrame(const std::string& name, Common::Point2D position,
                                                   Common::Point2D size, bool visible);
    uint32_t SceneTime() const;

    void OnVisualSelected(const std::vector<uint16_t>& ids);
    void OnStyleSelected(const std::vector<uint16_t>& ids);
    void OnInfoToggled(bool on);
    void OnVideoToggled(bool on);
    void OnDevToggled(bool on);
    void PlaceVideoSpace();
    void OnAutoVolumeToggled(bool on);
    void OnUseManualVolume();
    void OnLimiterChanged(GameEngine2D::TextEdit* field);
    void OnSpeedChanged(GameEngine2D::ValueBar* bar, float value);
    void OnPictureFormatChanged(const std::vector<uint16_t>& ids);
    void OnRecordVideo();
    void OnScreenshot();
    void OnExit();
    // The hidden background frame's controls do nothing.
    void OnChangeBackPosX();
    void OnChangeBackPosY();
    void OnPicScaleOptionToggled(bool on);
    void ShowDotInfo();
    void KeepMessageLineInFront();
    // A message wider than the room right of it shows in lines broken at
    // spaces, the last on the message line's row.
    void BreakMessageLine();
    void FitMessageBacking();
    // The record information line back to the song's level, as it was
    // before a recording stopped.
    void ClearStopNotice();
    void LoadWave(const std::string& path);
    // Length, size and the space the BMP frames of the whole run need.
    static std::string WaveInfoText(const VideoRecWaveFile& reader, const RecordSession& session);
    void ShowFrameBufferTarget(const std::string& frameBuffer, int target, const std::string& id);
    void ShowDevTexture(const std::shared_ptr<GameEngine2D::Texture>& texture);
    void SetLabelText(const std::shared_ptr<GameEngine2D::Label>& label, const std::string& text);
    void HideStyleEditors();

    Common::Point2D screenResolution_;
    std::shared_ptr<GameEngine2D::Frame> mainFrame_;
    std::shared_ptr<GuiStyle> styleFrame_;
    std::shared_ptr<GameEngine2D::Frame> audioFrame_;
    std::shared_ptr<GameEngine2D::Frame> backgroundFrame_;
    std::shared_ptr<GameEngine2D::Frame> infoSpace_;
    std::shared_ptr<GameEngine2D::Frame> videoSpace_;
    std::shared_ptr<GameEngine2D::Button> labelsButton_;
    std::shared_ptr<GameEngine2D::Button> recordButton_;
    std::shared_ptr<GameEngine2D::Label> recordProgressLabel_;
    std::shared_ptr<GameEngine2D::Frame> devSpace_;
    std::shared_ptr<ViewData> viewDataRaw_;
    std::shared_ptr<ViewData> viewDataLimited_;
    std::shared_ptr<ViewModifier> viewModifier_;
    std::shared_ptr<GameEngine2D::List> visualList_;
    std::shared_ptr<GameEngine2D::List> styleList_;
    std::shared_ptr<GameEngine2D::NumberEdit> fadeEdit_;
    uint32_t lastRefreshTime_ = 0;
    int32_t frameCount_ = 0;
    IStyleable* selectedStyleable_ = nullptr;
    std::shared_ptr<GameEngine2D::Label> picInfoLabel_;
    std::shared_ptr<GameEngine2D::TextEdit> picPathEdit_;
    float lineHeight_ = 0.0f;
    std::string currentStyleName_;
    std::shared_ptr<GameEngine2D::TextNode> messageLine_;
    // Made for the first message that needs it.
    std::shared_ptr<GameEngine2D::TextsNode> messageLines_;
    std::shared_ptr<GameEngine2D::Node> messageBacking_;
    uint32_t messageTime_ = 0;
    std::shared_ptr<GuiModifier> modifierEditor_;
    std::shared_ptr<GuiLabels> labelEditor_;
    std::shared_ptr<GuiStyleColor> colourEditor_;
    bool screenshotPending_ = false;
    std::shared_ptr<WaveNode> waveNode_;
    std::shared_ptr<GameEngine2D::PictureNode> devPicture_;
    int32_t dotInfoIndex_ = -1;
    bool waveLoaded_ = false;

    // Controls the flows reach directly.
    std::shared_ptr<GameEngine2D::Checkbox> devCheckbox_;
    std::shared_ptr<GameEngine2D::ValueBar> speedBar_;
    std::shared_ptr<GameEngine2D::ValueBar> speed2Bar_;
    std::shared_ptr<GameEngine2D::NumberEdit> manualLevelEdit_;
    std::shared_ptr<GameEngine2D::TextEdit> wavePathEdit_;
    std::shared_ptr<GameEngine2D::Label> fpsLabel_;
    std::shared_ptr<GameEngine2D::Label> levelLabel_;
    std::shared_ptr<GameEngine2D::Label> audioLabel_;
    std::shared_ptr<GameEngine2D::Label> timeLineLabel_;
    std::shared_ptr<GameEngine2D::Label> waveInfoLabel_;
    std::shared_ptr<GameEngine2D::Label> recordInfoLabel_;
    Common::Color recordInfoColor_;
    // What the record information line said before it told of a stop.
    std::string recordInfoText_;
    bool stopNoticeShown_ = false;
};

}  // namespace Vistrel
