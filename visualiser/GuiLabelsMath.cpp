/*
 * Pure helpers for the label editor: they build the settings of each preset, move a position to an
 * edge or centre of the screen, work out fade timings for the start and end of a song, keep a
 * selection index in range, format the counter text and parse whole numbers. No function keeps
 * state or touches widgets, so each result depends only on its arguments.
 */
#include "visualiser/GuiLabelsMath.h"

#include <charconv>

#include "Common/Helper.h"
#include "visualiser/Data/LabelBase.h"

namespace Vistrel {

namespace {

constexpr const char* LabelFont = "Vera.ttf";

// PresetPlan keeps the label type as a plain int, so each preset converts its Label_Type through
// here.
int Kind(Label_Type type) { return static_cast<int>(type); }

// Turns a computed centre or far-edge coordinate into a whole number of pixels via
// Common::Helper::ToIntSaturated, then back to float.
float Whole(float value) { return static_cast<float>(Common::Helper::ToIntSaturated(value)); }

}  // namespace

std::string GuiLabelsMath::ProductLine() { return "visualization: Vistrel 0.72 - vistrel.example.org"; }

// Fields a preset does not set keep the PresetPlan defaults. The Style preset has no snaps and
// TimingPreset::None.
GuiLabelsMath::PresetPlan GuiLabelsMath::GetPreset(Preset preset) {
    PresetPlan plan;
    switch (preset) {
        case Preset::Text:
            plan.kind = Kind(Label_Type::Text);
            plan.font = LabelFont;
            plan.fontSize = 20;
            plan.text = "music: Artist - Song";
            plan.color = Common::Vector3(1.0f, 1.0f, 1.0f);
            // Each preset's two snaps move different coordinates, one vertical and one horizontal,
            // so neither overwrites the other.
            plan.snaps = {SnapEdge::VerticalCentre, SnapEdge::Left};
            plan.timing = TimingPreset::BeforeSongStart;
            break;
        case Preset::ProductLine:
            plan.kind = Kind(Label_Type::Text);
            plan.font = LabelFont;
            plan.fontSize = 12;
            plan.text = ProductLine();
            plan.color = Common::Vector3(0.8f, 0.8f, 0.8f);
            plan.snaps = {SnapEdge::Bottom, SnapEdge::Left};
            plan.timing = TimingPreset::AfterSongEnd;
            break;
        case Preset::Picture:
            plan.kind = Kind(Label_Type::Picture);
            plan.picFile = "daten/grafiken/logo.png";
            plan.snaps = {SnapEdge::VerticalCentre, SnapEdge::Left};
            plan.timing = TimingPreset::BeforeSongStart;
            break;
        case Preset::Style:
            plan.kind = Kind(Label_Type::Style);
            plan.styleName = "qxCircle";
            break;
    }
    return plan;
}

// Only x or y changes and z is always kept. Example with screen 800 x 600, node 200 x 40 and
// margin 6: VerticalCentre gives y = 300 - 20 = 280, Bottom gives y = 600 - 40 - 6 = 554, and
// Right gives x = 800 - 200 - 6 = 594.
Common::Vector3 GuiLabelsMath::Snap(SnapEdge edge, const Common::Vector3& position, const Common::Point2D& nodeSize,
                                    const Common::Point2D& screen, float margin) {
    Common::Vector3 result = position;
    switch (edge) {
        case SnapEdge::Top:
            result.y = margin;
            break;
        case SnapEdge::VerticalCentre:
            result.y = Whole(screen.y / 2.0f - nodeSize.y / 2.0f);
            break;
        case SnapEdge::Bottom:
            result.y = Whole(screen.y - nodeSize.y - margin);
            break;
        case SnapEdge::Left:
            result.x = margin;
            break;
        case SnapEdge::HorizontalCentre:
            result.x = Whole(screen.x / 2.0f - nodeSize.x / 2.0f);
            break;
        case SnapEdge::Right:
            result.x = Whole(screen.x - nodeSize.x - margin);
            break;
    }
    return result;
}

GuiLabelsMath::Timing GuiLabelsMath::BeforeSongStart() {
    return {Common::Vector3(-3.0f, 1.0f, 0.0f), Common::Vector3(1.0f, 1.0f, 0.0f)};
}

// For a song length of 180 the fade-in x is 179 and the fade-out x is 183.
GuiLabelsMath::Timing GuiLabelsMath::AfterSongEnd(float songLength) {
    return {Common::Vector3(songLength - 1.0f, 1.0f, 0.0f), Common::Vector3(songLength + 2.0f, 1.0f, 0.0f)};
}

Common::Vector3 GuiLabelsMath::StyleFadeOut(const Common::Vector3& fadeIn) {
    // Example: a fade-in x of 12 gives a fade-out x of 12.1, with y and z set to 0.
    return Common::Vector3(fadeIn.x + StyleWindow, 0.0f, 0.0f);
}

// With count 3, index 5 becomes 2 and index -4 becomes 0. Any count of 0 or less gives -1,
// whatever the index.
int32_t GuiLabelsMath::ClampIndex(int32_t index, int32_t count) {
    if (count <= 0) return -1;
    if (index < 0) return 0;
    return index > count - 1 ? count - 1 : index;
}

std::string GuiLabelsMath::InfoText(int32_t current, int32_t count) {
    // Widening to int64_t keeps current + 1 from overflowing at the int32 maximum. A current of -1
    // on an empty list shows "0 / 0".
    return std::to_string(int64_t{current} + 1) + " / " + std::to_string(count);
}

// " +42 " is trimmed to "+42", the plus is dropped and the result is 42. "+-5" keeps its plus, so
// parsing fails. "12x" fails because from_chars stops before the end. Values outside int32 fail
// with result_out_of_range.
std::optional<int32_t> GuiLabelsMath::ReadWholeInt(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace Vistrel
