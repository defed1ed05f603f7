#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Point2D.h"
#include "Common/Vector3.h"

namespace Vistrel {

// The label editor's arithmetic: presets, snapping to the picture's edges,
// timing presets and the selection, kept free of widgets and nodes.
class GuiLabelsMath {
public:
    // Pixels between a snapped label and the picture's edge.
    static constexpr float SnapMargin = 6.0f;
    // The smallest font size there is a font for; a text label below it is
    // left out of the picture.
    static constexpr int32_t MinFontSize = 1;
    // How long after its start a style label asks for its style.
    static constexpr float StyleWindow = 0.1f;

    enum class SnapEdge { Top, VerticalCentre, Bottom, Left, HorizontalCentre, Right };
    enum class Preset { Text, ProductLine, Picture, Style };
    enum class TimingPreset { None, BeforeSongStart, AfterSongEnd };

    struct Timing {
        Common::Vector3 fadeIn;
        Common::Vector3 fadeOut;
    };

    // What a preset adds and how it places and times the new label.
    struct PresetPlan {
        int kind = 0;  // Label_Type as int
        std::string font;
        int32_t fontSize = 0;
        std::string text;
        Common::Vector3 color{0.0f, 0.0f, 0.0f};
        std::string picFile;
        std::string styleName;
        std::vector<SnapEdge> snaps;
        TimingPreset timing = TimingPreset::None;
    };

    static PresetPlan GetPreset(Preset preset);
    // The one-line credit the product-line preset shows.
    static std::string ProductLine();

    // The position with one coordinate moved to an edge or the centre of a
    // screen of size screen; nodeSize is the label node's size (x, y).
    // Centre and far edges are truncated to whole pixels.
    static Common::Vector3 Snap(SnapEdge edge, const Common::Vector3& position, const Common::Point2D& nodeSize,
                                const Common::Point2D& screen, float margin);

    // Shows from 3 s before the song until 2 s into it.
    static Timing BeforeSongStart();
    // Shows from 1 s before the song's end until 3 s after it.
    static Timing AfterSongEnd(float songLength);
    // A style label is active for a tenth of a second after its start, so
    // its style is asked for once.
    static Common::Vector3 StyleFadeOut(const Common::Vector3& fadeIn);

    // index limited to 0 .. count - 1; -1 when there is nothing to select.
    static int32_t ClampIndex(int32_t index, int32_t count);
    // (current + 1) + " / " + count.
    static std::string InfoText(int32_t current, int32_t count);

    // The whole text, blanks and tabs around it aside, as a decimal integer
    // (optional sign); none for anything else or outside the int32 range.
    static std::optional<int32_t> ReadWholeInt(std::string_view text);
};

}  // namespace Vistrel
