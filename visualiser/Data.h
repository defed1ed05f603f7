#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/HelperMath.h"
#include "Common/Point2D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Video/FontManager.h"
#include "visualiser/Data/DataMemory.h"
#include "visualiser/Data/DataPackage.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleChanger.h"
#include "visualiser/Data/StyleModifier.h"
#include "visualiser/_common.h"

namespace GameEngine2D {
class Engine;
class Factory;
class Texture;
}  // namespace GameEngine2D

namespace Vistrel {

class Szene;
class DataProcessor;
class StyleManager;
// Not built yet; see the slots below.
class StyleableVisual;
class RecordSession;
class DataLabels;

// The settings Data reads beyond the entry point's.
struct DataSettings {
    int32_t visualTextureSize = 0;
    bool showDev = false;
    Common::Point2D videoResolution;
    std::string saveVideoFramesTo;
};

// The process-wide application context: the shared services (default font,
// sine table, peak memory, style objects, random generator), the settings the
// visualiser reads beyond the entry point's, and the peak memory's tuning.
// Exactly one instance is reached through Get(); the application scene makes
// it with Create before anything else of the visualiser exists.
class Data final : public IBandSource {
public:
    static constexpr int32_t BandCount = DataMemory::BandCount;
    static constexpr const char* FontFile = "Vera.ttf";
    static constexpr int FontSize = 12;

    // Builds the context and makes it the process-wide one (a previous one is
    // destroyed first). Any failure is logged as a warning and raised as
    // "Fehler beim initialisieren der Daten"; no instance is left then.
    // Missing settings are added with their defaults. The scene is only
    // stored (it may still be under construction); renderer may be null,
    // then LoadPicture finds nothing.
    static Data& Create(Szene* szene, Common::ConfigFile& settings, GameEngine2D::Engine* renderer);
    // Throws Common::Error when there is no context.
    static Data& Get();
    // Null when there is no context.
    static Data* Current();
    // Destroys the context, so that every test starts from nothing.
    static void Reset();

    Data(Szene* szene, Common::ConfigFile& settings, GameEngine2D::Engine* renderer);
    ~Data() override;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // The picture through the renderer's texture cache; null after the
    // warning "Error loading " + file when it can't be loaded. Never throws.
    std::shared_ptr<GameEngine2D::Texture> LoadPicture(const std::string& file);
    GameEngine2D::FontManager& GetFontManager() { return *fontManager_; }
    bool GetShowDev() const { return showDev_; }
    int32_t GetVisualTextureSize() const { return visualTextureSize_; }
    const std::string& GetMusicLabel() const { return musicLabel_; }
    void SetMusicLabel(std::string label) { musicLabel_ = std::move(label); }
    DataMemory& GetDataMemory() { return *dataMemory_; }

    // Average and maximum of bands [from, to) of the peak-held or the current
    // bands. The range is limited to the 46 bands; an empty one gives 0.
    // The maximum starts at 0, so negative bands never win.
    float GetBandAverage(bool peakHeld, int32_t from, int32_t to) override;
    float GetBandMax(bool peakHeld, int32_t from, int32_t to) override;

    Common::Point2D GetVideoResolution() const { return videoResolution_; }
    // Throws "[Record].VideoResolution must be smaller than MaxTextureSize"
    // when the larger edge of the video resolution exceeds what the
    // renderer's factory can make as one texture.
    void CheckVideoResolution(const GameEngine2D::Factory& factory) const;
    const std::string& GetSaveVideoFramesTo() const { return saveVideoFramesTo_; }

    // The peak memory's (gain, curve blend, normalise blend).
    Common::Vector3 GetMemoryShape() const { return memoryShape_; }
    void SetMemoryShape(const Common::Vector3& shape) { memoryShape_ = shape; }
    // The peak memory's (decay of high values, decay of low values, unused).
    Common::Vector3 GetMemoryDecay() const { return memoryDecay_; }
    void SetMemoryDecay(const Common::Vector3& decay) { memoryDecay_ = decay; }
    // Sets the decay and shows it on the control panel's speed bars.
    void ApplyMemoryDecay(const Common::Vector3& decay);

    DataPackage& GetDataPackage() { return dataPackage_; }
    StyleChanger& GetStyleChanger() { return styleChanger_; }
    StyleModifier& GetStyleModifier() { return *styleModifier_; }
    std::shared_ptr<GameEngine2D::Font> GetFont() const { return font_; }
    Common::HelperMath& GetHelperMath() { return helperMath_; }
    Szene* GetSzene() const { return szene_; }

    // Throws "Der Dateiname " + name + " kann nicht verarbeitet werden, da er
    // zu kurz ist." for names of 4 characters or fewer. True when the first
    // ".jpg" (else ".bmp", else ".png") of the lower-cased name ends it.
    static bool IsPictureFile(const std::string& name);

    // The process-wide generator, uniform over all 32-bit values.
    uint32_t GetRandom() { return random_(); }
    void SeedRandom(uint32_t seed) { random_.seed(seed); }

    // ---- Slots: filled in as the scene, the visual, the screen, the
    // ---- control panel, the style manager and the record session are built.

    // Makes the style manager once the screen and the visual exist and have
    // registered their connect points: it reads their current values and
    // loads every style file. Errors pass through; GetStyleManager then
    // stays as it was.
    void CreateStyleManager();
    // Null before CreateStyleManager.
    StyleManager* GetStyleManager() const { return styleManager_.get(); }
    // Logs "GetStyleable id=" + id; id 0 is the scene's screen, id 1 its
    // visual; null without a scene or before the scene has made that one.
    // Other ids raise "VT_ObjectID " + id + " is no IStyleable".
    IStyleable* GetStyleable(VT_ObjectID id);
    // Logs "GetVisualNode id=" + id; id 1 is the scene's visual, null without
    // a scene or before the scene has made it. Other ids raise
    // "VT_ObjectID " + id + " is no StyleableVisual".
    StyleableVisual* GetVisualNode(VT_ObjectID id);
    // The scene's spectrum analysis; null without a scene or before the
    // scene has made it.
    DataProcessor* GetDataProcessor() const;
    // The record session (made with the context; the scene sets its
    // hooks), its labels and its wave file.
    RecordSession* GetRecordSession() const { return recordSession_.get(); }
    DataLabels* GetDataLabels() const;
    std::string GetWaveFile() const;

    // Reads visualTextureSize and showDev of group "Vistrel" and group
    // "Record", adding missing keys with their defaults; throws
    // "invalid value for settings.visualTextureSize: " + value for a size
    // the visual can't use.
    static DataSettings ReadSettings(Common::ConfigFile& settings);
    // 320.0000000;200.0000000, as the program writes numbers.
    static std::string DefaultVideoResolution();
    // What the panel says when the style manager found no style: the folder
    // styles are read from, relative and in full.
    static std::string NoStyleMessage();

private:
    // [from, to) limited to the bands; false when nothing is left.
    static bool ClampRange(int32_t& from, int32_t& to);
    const DataMemory::Bands& Bands(bool peakHeld) const;

    Common::HelperMath helperMath_;
    Szene* szene_;
    GameEngine2D::Engine* renderer_;
    std::unique_ptr<GameEngine2D::FontManager> fontManager_;
    std::shared_ptr<GameEngine2D::Font> font_;
    DataPackage dataPackage_;
    std::mt19937 random_;
    std::unique_ptr<StyleModifier> styleModifier_;
    StyleChanger styleChanger_;
    std::shared_ptr<StyleManager> styleManager_;
    Common::Point2D videoResolution_;
    std::string saveVideoFramesTo_;
    std::string musicLabel_ = "music: ";
    Common::Vector3 memoryShape_{2.0f, 1.0f, 1.0f};
    Common::Vector3 memoryDecay_{0.0f, 0.5f, 0.03f};
    std::unique_ptr<DataMemory> dataMemory_;
    int32_t visualTextureSize_ = 0;
    std::shared_ptr<RecordSession> recordSession_;
    bool showDev_ = false;

    static std::unique_ptr<Data> instance_;
};

}  // namespace Vistrel
