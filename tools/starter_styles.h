#pragma once

// The styles a fresh run folder starts with, written as the style manager
// writes them: every item of the screen and the visual in the order their
// connectors register them, so that loading and saving one again gives the
// same bytes. The first by name is applied at start.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"

namespace StarterStyles {

namespace fs = std::filesystem;

constexpr int DotCount = 46;
constexpr float Pi = 3.14159265f;

struct V3 {
    float x = 0, y = 0, z = 0;
};

// The editor keeps each value to its item's decimals; so do we.
inline float Round(float v, int decimals) {
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
    return std::round(v * scale) / scale + 0.0f;  // + 0 drops a negative zero
}

inline std::string Number(float v) { return Common::Helper::FloatToString(v + 0.0f, 7); }
inline std::string Text(V3 v) { return Number(v.x) + ";" + Number(v.y) + ";" + Number(v.z); }

// A modifier line: mode, bands [from, to), threshold, step, factor, random
// offsets from and to.
struct Modifier {
    int mode = 0, from = 0, to = 0;
    float threshold = 0, step = 0;
    V3 factor, randomFrom, randomTo;

    std::string Line() const {
        return std::to_string(mode) + ";" + std::to_string(from) + ";" + std::to_string(to) + ";" + Number(threshold) +
               ";" + Number(step) + ";" + Text(factor) + ";" + Text(randomFrom) + ";" + Text(randomTo);
    }
};

// A single value with its modifiers.
struct Modded {
    V3 value;
    std::vector<Modifier> modifiers;
};

// An array item: 46 values, or fewer placed along the array by spreading
// positions (0 to 1).
struct Spread {
    std::vector<V3> values;
    std::vector<float> positions;
};

struct Style {
    std::string name;
    // screeny.Standard
    std::string screenTextures = "cBlack.png;cTrans.png";
    V3 pictureVis{0, 1, 0};
    Modded wischVis{{0, 1, 0}, {}};
    V3 visualVis{1, 0, 0};
    Modded wischPosition, wischRotate, wischScale;
    V3 visualBlend{6, 7, 255}, wischBlend{6, 7, 255}, wischPicBlend{6, 7, 255};
    // FBdPlane.Standard
    float sourceType = 0;
    Modded position{{0, -20, 0}, {}}, rotation, scale{{1, 1, 1}, {}};
    V3 speed{0.5f, 0.05f, 0};
    // FBdPlane.Dot
    Modded visibility{{0.5f, 1, 0}, {}}, size{{0.5f, 1, 0}, {}}, color{{0.5f, 1, 0}, {}};
    std::string dotTextures = "dot.png;dot.png;rnd.png;cTrans.png";
    V3 shapeBlend{1, 1, 0}, texCoordBlend{6, 7, 0}, texCoordVis{0.5f, 0.5f, 0}, backBlend{8, 6, 0};
    // FBdPlane.Physic
    V3 usePhysic{0, 0, 0}, mass{1, 0, 0.05f}, forceToPos{0, 0, 1}, forceToDest{0, 0, 1};
    V3 threadValues{1, 0.05f, 0.2f}, fixDot{0, 0, -1}, blastPoint{50, 50, 0}, miscSettings{0, 0, 0};
    // FBdPlane.Dots
    Spread positions, destinations, colorSources, colors;
};

inline void Add(Common::ConfigGroup& section, const std::string& id, const Modded& item) {
    section.AddData(id + "#0", Text(item.value));
    for (size_t j = 0; j < item.modifiers.size(); ++j) {
        section.AddData(id + "#0modifier#" + std::to_string(j), item.modifiers[j].Line());
    }
}
inline void Add(Common::ConfigGroup& section, const std::string& id, V3 value) { Add(section, id, Modded{value, {}}); }

inline void Add(Common::ConfigGroup& section, const std::string& id, const Spread& item) {
    const bool spread = !item.positions.empty();
    for (size_t i = 0; i < item.values.size(); ++i) {
        section.AddData(id + "#" + std::to_string(i), Text(item.values[i]));
        if (spread) section.AddData(id + "#" + std::to_string(i) + "spread", Number(item.positions[i]));
    }
}

inline void Save(const Style& s, const fs::path& folder) {
    Common::ConfigFile file;
    auto screen = file.AddGroup("screeny.Standard");
    screen->AddData("Textures#0", s.screenTextures);
    Add(*screen, "PictureVis", s.pictureVis);
    Add(*screen, "WischVis", s.wischVis);
    Add(*screen, "VisualVis", s.visualVis);
    Add(*screen, "WischPosition", s.wischPosition);
    Add(*screen, "WischRotate", s.wischRotate);
    Add(*screen, "WischScale", s.wischScale);
    Add(*screen, "visualBlend", s.visualBlend);
    Add(*screen, "wischBlend", s.wischBlend);
    Add(*screen, "wischPicBlend", s.wischPicBlend);

    auto standard = file.AddGroup("FBdPlane.Standard");
    standard->AddData("SourceType#0", Number(s.sourceType));
    Add(*standard, "Position", s.position);
    Add(*standard, "Rotation", s.rotation);
    Add(*standard, "Scale", s.scale);
    Add(*standard, "Speed", s.speed);

    auto dot = file.AddGroup("FBdPlane.Dot");
    Add(*dot, "Visibility", s.visibility);
    Add(*dot, "Size", s.size);
    Add(*dot, "Color", s.color);
    dot->AddData("Textures#0", s.dotTextures);
    Add(*dot, "ShapeBlendTypes", s.shapeBlend);
    Add(*dot, "TexCoordBlendTypes", s.texCoordBlend);
    Add(*dot, "TexCoordVis", s.texCoordVis);
    Add(*dot, "BackBlendTypes", s.backBlend);

    auto physic = file.AddGroup("FBdPlane.Physic");
    Add(*physic, "UsePhysic", s.usePhysic);
    Add(*physic, "Mass", s.mass);
    Add(*physic, "ForceToPos", s.forceToPos);
    Add(*physic, "ForceToDest", s.forceToDest);
    Add(*physic, "ThreadValues", s.threadValues);
    Add(*physic, "FixDot", s.fixDot);
    Add(*physic, "BlastPoint", s.blastPoint);
    Add(*physic, "MiscSettings", s.miscSettings);

    auto dots = file.AddGroup("FBdPlane.Dots");
    Add(*dots, "Position", s.positions);
    Add(*dots, "PositionDest", s.destinations);
    Add(*dots, "ColorSource", s.colorSources);
    Add(*dots, "Color", s.colors);

    fs::create_directories(folder);
    file.Save((folder / (s.name + ".txt")).string());
}

// One value per dot, from the dot's place in the spectrum (0 bass .. 1 treble).
template <class F>
Spread PerDot(F f) {
    Spread s;
    for (int i = 0; i < DotCount; ++i) s.values.push_back(f(static_cast<float>(i) / (DotCount - 1), i));
    return s;
}

// Dot coordinates keep the array items' 3 decimals. On screen a dot's x
// runs downward and its y to the right; (50, 50) is the middle.
inline V3 At(float x, float y) { return {Round(x, 3), Round(y, 3), 0}; }

// Colour stops along the spectrum.
inline Spread Stops(std::vector<V3> colours) {
    Spread s;
    s.values = std::move(colours);
    for (size_t i = 0; i < s.values.size(); ++i) {
        s.positions.push_back(Round(static_cast<float>(i) / static_cast<float>(s.values.size() - 1), 3));
    }
    return s;
}

// A rainbow from red at the bass to magenta at the treble.
inline V3 Hue(float h) {
    const auto channel = [h](float offset) {
        const float k = std::fmod(offset + h * 6.0f, 6.0f);
        return 1.0f - std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
    };
    return {Round(channel(5), 3), Round(channel(3), 3), Round(channel(1), 3)};
}

// The default: a spectrum line whose bands rise as they play, leaving a
// slowly growing, fading trail.
inline Style Aurora() {
    Style s;
    s.name = "aurora";
    s.wischVis = {{0.85f, 0.93f, 0}, {}};
    s.visualVis = {1, 1, 0};
    s.wischPosition = {{0, -1, 0}, {}};
    s.wischScale = {{1, 1, 0}, {}};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{0.8f, 0.8f, 1}, {}};
    s.speed = {0.4f, 0.04f, 0};
    s.visibility = {{0.3f, 1.2f, 0}, {}};
    s.size = {{0.2f, 0.45f, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    s.positions = PerDot([](float t, int) { return At(68 - 4 * std::sin(t * 2 * Pi), 6 + 88 * t); });
    s.destinations = PerDot([](float t, int) { return At(22 + 6 * std::sin(t * Pi), 6 + 88 * t); });
    s.colorSources = Stops({{0.05f, 0.02f, 0.2f}, {0.0f, 0.1f, 0.15f}});
    s.colors = PerDot([](float t, int) { return Hue(t * 0.8f); });
    return s;
}

// No trail: a ring of cool colours that breathes outward with the music.
inline Style Calm() {
    Style s;
    s.name = "calm";
    s.position = {{0, 0, 0}, {}};
    s.scale = {{0.8f, 0.8f, 1}, {}};
    s.speed = {0.25f, 0.03f, 0};
    s.visibility = {{0.35f, 0.9f, 0}, {}};
    s.size = {{0.22f, 0.35f, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    const auto ring = [](float radius) {
        return PerDot([radius](float, int i) {
            const float a = 2 * Pi * static_cast<float>(i) / DotCount;
            return At(50 + radius * std::cos(a), 50 + radius * std::sin(a));
        });
    };
    s.positions = ring(26);
    s.destinations = ring(40);
    s.colorSources = Stops({{0, 0, 0}, {0, 0, 0}});
    s.colors = Stops({{0.2f, 0.8f, 0.75f}, {0.25f, 0.4f, 1.0f}, {0.7f, 0.5f, 1.0f}});
    return s;
}

// The music moves the picture: the bass pumps its size and kicks the trail
// outward, the treble turns it; the dots show the pattern on their faces.
inline Style Pulse() {
    Style s;
    s.name = "pulse";
    s.wischVis = {{0.7f, 0.88f, 0}, {}};
    s.visualVis = {1, 1, 0};
    s.wischScale = {{1, 1, 0}, {Modifier{1, 0, 4, 0.55f, 0, {14, 14, 0}, {}, {}}}};
    s.wischRotate = {{0, 0, 0}, {Modifier{1, 0, 4, 0.55f, 0, {}, {0, 0, 0}, {0, 0, 2}}}};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{0.8f, 0.8f, 1}, {Modifier{1, 0, 6, 0, 0.05f, {0.2f, 0.2f, 0}, {}, {}}}};
    s.rotation = {{0, 0, 0}, {Modifier{2, 24, 46, 0, 0, {0, 0, 40}, {}, {}}}};
    s.speed = {0.6f, 0.06f, 0};
    s.visibility = {{0.35f, 1, 0}, {}};
    s.size = {{0.3f, 0.5f, 0}, {}};
    s.texCoordBlend = {6, 7, 255};
    s.texCoordVis = {0.6f, 0.5f, 0};
    // A sunflower: the bass in the middle, the treble outside.
    const auto spiral = [](float grow) {
        return PerDot([grow](float, int i) {
            const float r = grow * 5.9f * std::sqrt(static_cast<float>(i) + 0.5f);
            const float a = static_cast<float>(i) * 2.39996323f;
            return At(50 + r * std::cos(a), 50 + r * std::sin(a));
        });
    };
    s.positions = spiral(1.0f);
    s.destinations = spiral(1.2f);
    s.colorSources = Stops({{0.15f, 0.0f, 0.1f}, {0.05f, 0.0f, 0.2f}});
    s.colors = Stops({{1.0f, 0.55f, 0.1f}, {0.95f, 0.2f, 0.6f}, {0.45f, 0.25f, 1.0f}});
    return s;
}

// The dots hang on a rope of springs: each band pulls its dot upward and
// drags its neighbours along.
inline Style Rope() {
    Style s;
    s.name = "rope";
    s.wischVis = {{0.6f, 0.8f, 0}, {}};
    s.visualVis = {1, 1, 0};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{0.8f, 0.8f, 1}, {}};
    s.speed = {0.5f, 0.05f, 0};
    s.visibility = {{0.45f, 0.8f, 0}, {}};
    s.size = {{0.18f, 0.3f, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    s.usePhysic = {1, 0, 0};
    s.mass = {1, 0, 0.1f};
    s.forceToPos = {0, 3, 1};
    s.forceToDest = {0, 25, 1};
    s.threadValues = {8, 1.2f, 0.3f};
    s.miscSettings = {0, 0.5f, 0};
    s.positions = PerDot([](float t, int) { return At(62, 5 + 90 * t); });
    s.destinations = PerDot([](float t, int) { return At(8, 5 + 90 * t); });
    s.colorSources = Stops({{0, 0, 0}, {0, 0, 0}});
    s.colors = Stops({{0.3f, 0.9f, 1.0f}, {0.9f, 0.95f, 1.0f}});
    return s;
}

inline void Make(const fs::path& data) {
    for (const Style& s : {Aurora(), Calm(), Pulse(), Rope()}) Save(s, data / "styles");
}

}  // namespace StarterStyles
