/*
 * Holds the application-wide context as one instance: Create replaces it, Get throws while none
 * exists, Current may return null, and Reset drops it. The constructor builds the font, the style
 * modifier fed by its own random generator, the values read from the settings, the band memory and
 * the record session. The rest reads bands over clamped ranges, loads pictures, checks file names
 * and hands out scene objects, giving null while no scene is set.
 */
#include "visualiser/Data.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Video/FontManager.h"
#include "GameEngine2D/Video/Texture.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/GUI.h"
#include "visualiser/System/Screen.h"
#include "visualiser/Szene.h"
#include "visualiser/Visuals/FBdPlane.h"

namespace Vistrel {

using Common::Helper;
using Common::MyLog;

std::unique_ptr<Data> Data::instance_;

Data& Data::Create(Szene* szene, Common::ConfigFile& settings, GameEngine2D::Engine* renderer) {
    // The old instance is destroyed before the new one is built, so the two never coexist; if
    // construction throws, no instance remains.
    instance_.reset();
    instance_ = std::make_unique<Data>(szene, settings, renderer);
    return *instance_;
}

Data& Data::Get() {
    if (!instance_) throw Common::Error("Data is not created");
    return *instance_;
}

Data* Data::Current() { return instance_.get(); }

void Data::Reset() { instance_.reset(); }

Data::Data(Szene* szene, Common::ConfigFile& settings, GameEngine2D::Engine* renderer)
    : szene_(szene), renderer_(renderer), random_(std::random_device{}()) {
    try {
        fontManager_ = std::make_unique<GameEngine2D::FontManager>();
        const std::string key = fontManager_->CreateFont(FontFile, FontSize, Common::Color(255, 255, 255, 255));
        font_ = fontManager_->GetFont(key);

        // The modifier's random numbers come from random_, seeded once from std::random_device in
        // the initializer list.
        styleModifier_ = std::make_unique<StyleModifier>(*this, [this] { return random_(); });

        DataSettings read = ReadSettings(settings);
        visualTextureSize_ = read.visualTextureSize;
        showDev_ = read.showDev;
        videoResolution_ = read.videoResolution;
        saveVideoFramesTo_ = std::move(read.saveVideoFramesTo);

        // The memory reads memoryShape_ and memoryDecay_ through these lambdas, so later changes
        // such as ApplyMemoryDecay reach it without rebuilding it.
        dataMemory_ = std::make_unique<DataMemory>(
            helperMath_, [this] { return memoryShape_; }, [this] { return memoryDecay_; });
        recordSession_ = std::make_shared<RecordSession>();

        MyLog::Info("Data done");
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        // The original message is only logged; callers see this fixed error instead.
        throw Common::Error("Fehler beim initialisieren der Daten");
    }
}

Data::~Data() = default;

std::string Data::DefaultVideoResolution() {
    // The default is 320 by 200, joined with a semicolon into the x;y text that AsPoint2D reads
    // below.
    return Helper::FloatToString(320.0f, 7) + ";" + Helper::FloatToString(200.0f, 7);
}

DataSettings Data::ReadSettings(Common::ConfigFile& settings) {
    DataSettings read;
    const auto group = settings.GetOrCreateGroup("Vistrel");
    read.visualTextureSize = group->GetOrAddData("visualTextureSize", "1024")->AsInt();
    // Only powers of two from 128 to 2048 pass; 300 or 4096 throws here, and the constructor turns
    // that into its own error.
    switch (read.visualTextureSize) {
        case 128:
        case 256:
        case 512:
        case 1024:
        case 2048:
            break;
        default:
            throw Common::Error("invalid value for settings.visualTextureSize: " +
                                std::to_string(read.visualTextureSize));
    }
    read.showDev = group->GetOrAddData("showDev", "0")->AsBool();

    const auto record = settings.GetOrCreateGroup("Record");
    read.videoResolution = record->GetOrAddData("VideoResolution", DefaultVideoResolution())->AsPoint2D();
    read.saveVideoFramesTo = record->GetOrAddData(RecordSession::FramesFolderKey, "")->Value();
    return read;
}

void Data::CheckVideoResolution(const GameEngine2D::Factory& factory) const {
    // The larger edge is checked, e.g. 320 for 320 by 200; the error follows only when the
    // factory's NextPowerOfTwo of that edge comes back smaller than the edge itself.
    const int32_t edge = Helper::ToIntSaturated(std::max(videoResolution_.x, videoResolution_.y));
    if (factory.NextPowerOfTwo(edge) < edge) {
        throw Common::Error("[Record].VideoResolution must be smaller than MaxTextureSize");
    }
}

std::string Data::NoStyleMessage() {
    std::error_code error;
    // The non-throwing overload is used, so if the absolute path cannot be formed the message
    // falls back to the relative name.
    std::string folder = std::filesystem::absolute("styles", error).string();
    if (error) folder = "styles";
    return "No style found in styles/ (" + folder + "/): add a style file there or save one with \"Save New\"";
}

std::shared_ptr<GameEngine2D::Texture> Data::LoadPicture(const std::string& file) {
    std::shared_ptr<GameEngine2D::Texture> texture;
    try {
        // Without a renderer or factory, and on any exception while loading, the result is null
        // and the same warning is logged.
        if (renderer_ && renderer_->GetFactory()) {
            texture = renderer_->GetFactory()->CreateCachedTexture(file, true);
        }
    } catch (const std::exception&) {
        texture = nullptr;
    }
    if (!texture) MyLog::Warning("Error loading " + file);
    return texture;
}

bool Data::ClampRange(int32_t& from, int32_t& to) {
    // Both ends are clamped into 0..BandCount and the range is half-open, so equal ends give an
    // empty range and false, and so does a reversed range.
    from = std::clamp(from, 0, BandCount);
    to = std::clamp(to, 0, BandCount);
    return from < to;
}

const DataMemory::Bands& Data::Bands(bool peakHeld) const {
    return peakHeld ? dataMemory_->GetMemory() : dataMemory_->GetCurrent();
}

// Empty or reversed ranges give 0 rather than dividing by zero; e.g. bands 0.2 and 0.4 over [0, 2)
// give 0.3.
float Data::GetBandAverage(bool peakHeld, int32_t from, int32_t to) {
    if (!ClampRange(from, to)) return 0.0f;
    const auto& bands = Bands(peakHeld);
    float sum = 0.0f;
    for (int32_t i = from; i < to; ++i) sum += bands[static_cast<size_t>(i)];
    return sum / static_cast<float>(to - from);
}

float Data::GetBandMax(bool peakHeld, int32_t from, int32_t to) {
    // Starting from 0 means an empty range, or bands that are all at or below zero, report 0.
    float max = 0.0f;
    if (!ClampRange(from, to)) return max;
    const auto& bands = Bands(peakHeld);
    for (int32_t i = from; i < to; ++i) {
        if (bands[static_cast<size_t>(i)] > max) max = bands[static_cast<size_t>(i)];
    }
    return max;
}

void Data::ApplyMemoryDecay(const Common::Vector3& decay) {
    memoryDecay_ = decay;
    if (szene_ != nullptr) {
        // The decay is stored regardless; the speed bars are updated only while a scene with a GUI
        // exists.
        if (const auto gui = szene_->GetGui()) gui->UpdateSpeedBars(decay);
    }
}

bool Data::IsPictureFile(const std::string& name) {
    // Counts characters rather than bytes, so a name needs at least five of them, like "a.png";
    // anything shorter throws.
    size_t characters = 0;
    for (const char c : name) {
        // UTF-8 continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++characters;
    }
    if (characters <= 4) {
        throw Common::Error("Der Dateiname " + name + " kann nicht verarbeitet werden, da er zu kurz ist.");
    }
    std::string lower = name;
    // Only ASCII letters are lowered; other bytes, including UTF-8 ones, stay as they are.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const char* extension : {".jpg", ".bmp", ".png"}) {
        // The extension must end the name: "photo.PNG" passes, while "photo.png.txt" finds ".png"
        // at 5, fails 5 + 4 == 13 and returns false.
        const size_t at = lower.find(extension);
        if (at != std::string::npos) {
            if (at + 4 == lower.size()) return true;
        }
    }
    return false;
}

void Data::CreateStyleManager() {
    // The manager looks objects up later through GetStyleable and shares styleChanger_ and the
    // modifier, so styleModifier_ must already exist, which the constructor ensures.
    styleManager_ = std::make_shared<StyleManager>([this](VT_ObjectID id) { return GetStyleable(id); },
                                                   styleChanger_, *styleModifier_);
}

IStyleable* Data::GetStyleable(VT_ObjectID id) {
    MyLog::Info("GetStyleable id=" + ToString(id));
    // Only Visual and Screen are styleable: other ids throw, while a known id with no scene gives
    // null.
    switch (id) {
        case VT_ObjectID::Visual:
            return szene_ != nullptr ? szene_->GetVisual().get() : nullptr;
        case VT_ObjectID::Screen:
            return szene_ != nullptr ? szene_->GetScreen().get() : nullptr;
        default:
            throw Common::Error("VT_ObjectID " + ToString(id) + " is no IStyleable");
    }
}

StyleableVisual* Data::GetVisualNode(VT_ObjectID id) {
    MyLog::Info("GetVisualNode id=" + ToString(id));
    if (id == VT_ObjectID::Visual) return szene_ != nullptr ? szene_->GetVisual().get() : nullptr;
    throw Common::Error("VT_ObjectID " + ToString(id) + " is no StyleableVisual");
}

DataProcessor* Data::GetDataProcessor() const {
    return szene_ != nullptr ? szene_->GetDataProcessor() : nullptr;
}

DataLabels* Data::GetDataLabels() const {
    return recordSession_ ? recordSession_->GetDataLabels().get() : nullptr;
}

std::string Data::GetWaveFile() const {
    return recordSession_ ? recordSession_->GetWaveFile() : std::string();
}

}  // namespace Vistrel
