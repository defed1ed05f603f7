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
    V3 threadValues{1, 0.05f, 0.2f}, fixDot{0, 0, -1}, miscSettings{0, 0, 0};
    Modded blastPoint{{50, 50, 0}, {}};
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

// A point offset from the middle of the window: right and down, in dot
// units (the visual at scale 1 shows about 83 units from top to bottom).
inline V3 Place(float right, float down) { return At(50 + down, 50 + right); }

// Neighbouring bands sound alike, so dot 2k and dot 2k + 1 are placed on
// opposite sides of the middle: whatever the music, what lights up is
// balanced around the middle of the window.
inline V3 Mirrored(int i, float right, float down) { return i % 2 == 0 ? Place(right, down) : Place(-right, -down); }

// The colour t of the way from a to b.
inline V3 Mix(V3 a, V3 b, float t) {
    return {Round(a.x + (b.x - a.x) * t, 3), Round(a.y + (b.y - a.y) * t, 3), Round(a.z + (b.z - a.z) * t, 3)};
}

// Long trails: the screen copies last frame's picture at almost full alpha
// and keeps its colours (source factor one), so a trail fades by the copy
// alpha alone; the visual goes into it as premultiplied colour, so its soft
// rims leave no dark seams.
inline void Trails(Style& s, float keep) {
    s.wischVis = {{1, Round(keep, 4), 0}, {}};
    s.visualVis = {1, 1, 0};
    s.wischBlend = {1, 7, 255};
    s.visualBlend = {1, 7, 255};
}

// The first by name, and the first a newcomer sees: a field of dots over the
// whole window whose light the music streams outward in a spiral; the bass
// speeds up the stream, the treble the turn, and every band pushes its dot
// outward.
inline Style Aurora() {
    Style s;
    s.name = "aurora";
    Trails(s, 0.955f);
    // Still in silence: the music alone shows the trail and drives it.
    s.wischVis = {{0, 0.955f, 0}, {Modifier{3, 0, 46, 0, 0, {4, 0, 0}, {}, {}}}};
    s.wischScale = {{0, 0, 0},
                    {Modifier{2, 0, 46, 0, 0, {4, 4, 0}, {}, {}}, Modifier{1, 0, 6, 0, 0, {6, 6, 0}, {}, {}}}};
    s.wischRotate = {{0, 0, 0},
                     {Modifier{2, 0, 46, 0, 0, {0, 0, 0.6f}, {}, {}}, Modifier{2, 24, 46, 0, 0, {0, 0, 1.2f}, {}, {}}}};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{1.15f, 1.15f, 1}, {Modifier{2, 0, 8, 0, 0, {0.1f, 0.1f, 0}, {}, {}}}};
    s.speed = {1.2f, 0.4f, 0};
    s.visibility = {{1, 0, 0}, {}};
    s.size = {{0.2f, 0.35f, 0}, {}};
    s.color = {{0.4f, 1, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    // A sunflower stretched to the window: bass in the middle, treble outside.
    const auto field = [](float grow) {
        return PerDot([grow](float, int i) {
            const float r = grow * std::sqrt((static_cast<float>(i) + 0.5f) / DotCount);
            const float a = static_cast<float>(i) * 2.39996323f;
            return Place(42 * r * std::cos(a), 30 * r * std::sin(a));
        });
    };
    s.positions = field(1.0f);
    s.destinations = field(1.18f);
    s.colorSources = Stops({{0.02f, 0.05f, 0.12f}, {0.08f, 0.02f, 0.12f}});
    s.colors = Stops({{0.25f, 1.0f, 0.6f}, {0.2f, 0.85f, 1.0f}, {0.7f, 0.55f, 1.0f}, {1.0f, 0.5f, 0.8f}});
    return s;
}

// A ring of cool colours that breathes with the bass, each breath leaving a
// ripple that spreads outward.
inline Style Calm() {
    Style s;
    s.name = "calm";
    Trails(s, 0.93f);
    // Still in silence, like aurora: the halo shows only while music plays.
    s.wischVis = {{0, 0.93f, 0}, {Modifier{3, 0, 46, 0, 0, {4, 0, 0}, {}, {}}}};
    s.wischScale = {{2, 2, 0}, {Modifier{1, 0, 4, 0.5f, 0, {30, 30, 0}, {}, {}}}};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{0.8f, 0.8f, 1}, {Modifier{2, 0, 8, 0, 0, {0.25f, 0.25f, 0}, {}, {}}}};
    s.speed = {0.8f, 0.3f, 0};
    s.visibility = {{1, 0, 0}, {}};
    s.size = {{0.42f, 0.5f, 0}, {}};
    s.color = {{0.45f, 1, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    const auto ring = [](float radius) {
        return PerDot([radius](float, int i) {
            const float a = Pi * static_cast<float>(i / 2) / (DotCount / 2);
            return Mirrored(i, radius * std::sin(a), -radius * std::cos(a));
        });
    };
    s.positions = ring(30);
    s.destinations = ring(38);
    s.colorSources = Stops({{0.02f, 0.06f, 0.1f}, {0.04f, 0.03f, 0.1f}});
    // Teal to blue to violet and back, so the bass and the treble ends meet
    // without a seam.
    s.colors = PerDot([](float, int i) {
        const float t = static_cast<float>(i / 2) / (DotCount / 2 - 1) * 3;
        const V3 teal{0.2f, 0.9f, 0.85f}, blue{0.3f, 0.5f, 1.0f}, violet{0.75f, 0.5f, 1.0f};
        return t < 1 ? Mix(teal, blue, t) : t < 2 ? Mix(blue, violet, t - 1) : Mix(violet, teal, t - 2);
    });
    return s;
}

// A galaxy of two arms over a night sky of our own: the stars carry the
// pattern on their faces and swirl outward as their bands play.
inline Style Nebula() {
    Style s;
    s.name = "nebula";
    s.screenTextures = "nebula.png;cTrans.png";
    Trails(s, 0.97f);
    s.wischRotate = {{0, 0, 0.6f}, {}};
    s.wischScale = {{1.5f, 1.5f, 0}, {}};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{1.15f, 1.15f, 1}, {}};
    s.rotation = {{0, 0, 0}, {Modifier{2, 0, 8, 0, 0, {0, 0, 60}, {}, {}}}};
    s.speed = {1, 0.3f, 0};
    s.visibility = {{1, 0, 0}, {}};
    s.size = {{0.32f, 0.55f, 0}, {}};
    s.color = {{0.35f, 1.1f, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    s.texCoordBlend = {6, 7, 255};
    s.texCoordVis = {0.2f, 0.3f, 0};
    const auto arms = [](float grow, float turn) {
        return PerDot([grow, turn](float, int i) {
            const float t = static_cast<float>(i / 2) / (DotCount / 2 - 1);
            const float r = grow * (5 + 34 * t);
            const float a = turn + 1.7f * Pi * t;
            return Mirrored(i, r * std::cos(a), r * std::sin(a));
        });
    };
    s.positions = arms(1.0f, 0);
    s.destinations = arms(1.25f, 0.8f);
    s.colorSources = Stops({{0.1f, 0.05f, 0.15f}, {0.02f, 0.05f, 0.12f}});
    s.colors = Stops({{1.0f, 0.85f, 0.6f}, {0.95f, 0.5f, 0.9f}, {0.45f, 0.7f, 1.0f}});
    return s;
}

// A grid, the bass in the middle and the treble outside: every dot swells
// and brightens with its band, the grid twists with the bass, and a kick
// throws an echo of it outward.
inline Style Pulse() {
    Style s;
    s.name = "pulse";
    Trails(s, 0.92f);
    s.wischScale = {{1, 1, 0}, {Modifier{1, 0, 4, 0.5f, 0, {30, 30, 0}, {}, {}}}};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{1.25f, 1.25f, 1}, {Modifier{3, 0, 4, 0, 0, {0.12f, 0.12f, 0}, {}, {}}}};
    s.rotation = {{0, 0, 0}, {Modifier{2, 0, 6, 0, 0, {0, 0, 20}, {}, {}}}};
    s.speed = {1.5f, 0.5f, 0};
    s.visibility = {{1, 0, 0}, {}};
    s.size = {{0.26f, 0.55f, 0}, {}};
    s.color = {{0.45f, 1.1f, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    // 8 x 6 cells less two opposite corners, ordered from the middle out.
    std::vector<std::array<float, 2>> cells;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 8; ++col) {
            if ((row == 0 && col == 0) || (row == 5 && col == 7)) continue;
            cells.push_back({11.0f * (col - 3.5f), 11.0f * (row - 2.5f)});
        }
    }
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::hypot(a[0], a[1] * 1.3f) < std::hypot(b[0], b[1] * 1.3f);
    });
    s.positions = PerDot([&cells](float, int i) { return Place(cells[i][0], cells[i][1]); });
    s.destinations = s.positions;
    s.colorSources = Stops({{0.1f, 0.02f, 0.05f}, {0.02f, 0.02f, 0.1f}});
    s.colors = Stops({{1.0f, 0.55f, 0.1f}, {0.95f, 0.2f, 0.6f}, {0.45f, 0.25f, 1.0f}});
    return s;
}

// A rope of springs across the window: each band pulls its stretch of rope
// up or down, the springs pass the swing on, and the trail spreads it into
// ribbons.
inline Style Rope() {
    Style s;
    s.name = "rope";
    Trails(s, 0.93f);
    s.wischScale = {{0, 4, 0}, {}};
    s.position = {{0, 0, 0}, {}};
    s.scale = {{1.3f, 1.3f, 1}, {}};
    s.speed = {1, 0.3f, 0};
    s.visibility = {{1, 0, 0}, {}};
    s.size = {{0.4f, 0.15f, 0}, {}};
    s.color = {{0.35f, 1.1f, 0}, {}};
    s.shapeBlend = {6, 1, 0};
    s.usePhysic = {1, 0, 0};
    s.mass = {1, 0, 0.12f};
    s.forceToPos = {0, 6, 1};
    s.forceToDest = {0, 80, 0};
    // A kick pushes the middle of the rope down; the springs carry the dip
    // out to both ends.
    s.blastPoint = {{39, 52, 0}, {Modifier{1, 0, 4, 0, 0, {0, 0, 20}, {}, {}}}};
    s.threadValues = {20, 1.5f, 0.2f};
    // A little right of and above the middle: the bass end and the kicks
    // swing it mostly left and down.
    s.positions = PerDot([](float, int i) { return Place(-43 + 90 * static_cast<float>(i) / (DotCount - 1), -3); });
    s.destinations = PerDot([](float, int i) {
        const float t = static_cast<float>(i) / (DotCount - 1);
        return Place(-43 + 90 * t, -3 + 25 * std::sin(3 * 2 * Pi * t));
    });
    s.colorSources = Stops({{0.03f, 0.03f, 0.08f}, {0.03f, 0.03f, 0.08f}});
    s.colors =
        Stops({{1.0f, 0.4f, 0.3f}, {1.0f, 0.85f, 0.3f}, {0.3f, 1.0f, 0.6f}, {0.3f, 0.7f, 1.0f}, {0.8f, 0.4f, 1.0f}});
    return s;
}

inline void Make(const fs::path& data) {
    for (const Style& s : {Aurora(), Calm(), Nebula(), Pulse(), Rope()}) Save(s, data / "styles");
}

}  // namespace StarterStyles
