// The schedule of a timed label: when it shows and with which alpha.

#include "visualiser/System/ScreenLabelsMath.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using Common::Vector3;
using Vistrel::LabelShow;
using Vistrel::ScreenLabelsMath;

namespace {

// One row of the schedule table: the fade-in and fade-out vectors hold a start time in x and a
// length in y, and t is the query time.
struct Case {
    const char* what;
    Vector3 fadeIn;
    Vector3 fadeOut;
    float t;
    bool visible;
    int alpha;  // checked only while visible
    bool fadingIn;
    bool fadingOut;
};

// Fade-in from 2 for 1 and fade-out from 10 for 2: the label is visible strictly between 2 and 12.
const Vector3 In(2, 1, 0);
const Vector3 Out(10, 2, 0);

}  // namespace

// Show and IsActive must agree on visibility; alpha and the fade flags are checked only while
// visible, with half way in giving 128 and half way out 127.
TEST(ScreenLabelsMath, ScheduleOfFadesAndWindow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"before the start", In, Out, 1.0f, false, 0, false, false},
        {"at the start itself", In, Out, 2.0f, false, 0, false, false},
        {"half way in", In, Out, 2.5f, true, 128, true, false},
        {"fade-in just begun", In, Out, 2.01f, true, 3, true, false},
        {"fade-in done", In, Out, 3.0f, true, 255, false, false},
        {"between the fades", In, Out, 6.0f, true, 255, false, false},
        {"at the fade-out start", In, Out, 10.0f, true, 255, false, false},
        {"half way out", In, Out, 11.0f, true, 127, false, true},
        {"at the end", In, Out, 12.0f, false, 0, false, false},
        {"after the end", In, Out, 20.0f, false, 0, false, false},
        {"no fade-in length: opaque at once", Vector3(2, 0, 0), Out, 2.001f, true, 255, false, false},
        {"no fade-out length: opaque to the end", In, Vector3(10, 0, 0), 9.99f, true, 255, false, false},
        // Overlapping fades: the fade-out wins.
        {"fades overlap", Vector3(0, 4, 0), Vector3(1, 2, 0), 2.0f, true, 127, true, true},
        {"negative start before the song", Vector3(-2, 1, 0), Out, -1.5f, true, 128, true, false},
        {"unset times never show", Vector3(nan, nan, nan), Out, 5.0f, false, 0, false, false},
        {"not-a-number time never shows", In, Out, nan, false, 0, false, false},
    };
    for (const Case& c : cases) {
        const LabelShow show = ScreenLabelsMath::Show(c.fadeIn, c.fadeOut, c.t);
        EXPECT_EQ(show.visible, c.visible) << c.what;
        EXPECT_EQ(ScreenLabelsMath::IsActive(c.fadeIn, c.fadeOut, c.t), c.visible) << c.what;
        if (!c.visible) continue;
        EXPECT_EQ(show.alpha, c.alpha) << c.what;
        EXPECT_EQ(show.fadingIn, c.fadingIn) << c.what;
        EXPECT_EQ(show.fadingOut, c.fadingOut) << c.what;
    }
}

// Steps through the whole window in hundredths, where accumulated float error lets t land on
// arbitrary values near the edges.
TEST(ScreenLabelsMath, AlphaNeverLeavesTheByteRangeAcrossAWholeRun) {
    for (float t = 2.0f; t <= 12.0f; t += 0.01f) {
        const LabelShow show = ScreenLabelsMath::Show(In, Out, t);
        if (!show.visible) continue;
        EXPECT_GE(show.alpha, 0) << t;
        EXPECT_LE(show.alpha, 255) << t;
    }
}

// Each component times 255 keeps its whole part, so 0.5 gives 127; alpha is 255.
TEST(ScreenLabelsMath, TextColourIsTheWholePartTimes255AndOpaque) {
    const auto c = ScreenLabelsMath::TextColor(Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
    // Out of range and unset components stay within a byte.
    const auto odd = ScreenLabelsMath::TextColor(Vector3(2.0f, -1.0f, std::nanf("")));
    EXPECT_EQ(odd.r, 255);
    EXPECT_EQ(odd.g, 0);
    EXPECT_EQ(odd.b, 0);
}
