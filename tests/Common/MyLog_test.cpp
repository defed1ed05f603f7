/*
 * Checks MyLog's line format, its rules for what gets printed, its 20-slot ring of recent lines
 * and RepeatLimit, which holds back repeated warnings while a limit object is alive. LogCapture
 * gathers the printed lines and sets the time, and SetClock lets a test move the time step by
 * step.
 */
#include "Common/MyLog.h"

#include "support/TestSupport.h"

using Common::MyLog;

TEST(MyLog, FormatsTimeWithoutLeadingZeros) {
    const uint32_t ms = ((9 * 60 + 5) * 60 + 3) * 1000 + 42;
    // 9 h 5 min 3 s and 42 ms give "9:5:3.42": no field is zero-padded, the milliseconds included,
    // and the text after the bar is kept as it is.
    EXPECT_EQ(MyLog::FormatLine(ms, "Info", "hello"), "9:5:3.42 Info| hello");
    EXPECT_EQ(MyLog::FormatLine(7, "Warning", "x"), "0:0:0.7 Warning| x");
    EXPECT_EQ(MyLog::FormatLine(86399999, "Info", "{0} {}"), "23:59:59.999 Info| {0} {}");
}

TEST(MyLog, InfoPrintsOnlyWhenShownOrForcedWarningAlways) {
    // Given 1000, LogCapture makes each line's time read 0:0:1.0.
    TestSupport::LogCapture log(1000);
    MyLog::Info("quiet");
    EXPECT_TRUE(log.Printed().empty());
    MyLog::Info("forced", true);
    MyLog::Warning("bad");
    MyLog::ShowLog = true;
    MyLog::Info("shown");
    ASSERT_EQ(log.Printed().size(), 3u);
    // A printed line starts with a short level tag and the level name before the formatted line.
    EXPECT_EQ(log.Printed()[0], "Info  Info - 0:0:1.0 Info| forced");
    EXPECT_EQ(log.Printed()[1], "Warn  Warning - 0:0:1.0 Warning| bad");
    EXPECT_EQ(log.Printed()[2], "Info  Info - 0:0:1.0 Info| shown");
    // Every line reaches the ring, printed or not.
    EXPECT_EQ(MyLog::Lines()[0], "0:0:1.0 Info| quiet");
    // Four lines went into slots 0 to 3, and LineIndex is the slot of the newest one.
    EXPECT_EQ(MyLog::LineIndex(), 3);
}

TEST(MyLog, RingWrapsAfterTwentyLinesAndReadsNewestFirst) {
    TestSupport::LogCapture log;
    EXPECT_TRUE(MyLog::RingNewestFirst().empty());
    for (int i = 0; i < 3; ++i) MyLog::Info("line " + std::to_string(i));
    auto lines = MyLog::RingNewestFirst();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0:0:0.0 Info| line 2");
    EXPECT_EQ(lines[2], "0:0:0.0 Info| line 0");

    for (int i = 3; i < 21; ++i) MyLog::Info("line " + std::to_string(i));
    EXPECT_EQ(MyLog::LineIndex(), 0);
    EXPECT_EQ(MyLog::Lines()[0], "0:0:0.0 Info| line 20");
    lines = MyLog::RingNewestFirst();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "0:0:0.0 Info| line 20");
    EXPECT_EQ(lines.back(), "0:0:0.0 Info| line 1");
}

// The frame loop holds a repeat limit: a warning met on every frame is logged
// once, then once a minute with its count.
TEST(MyLog, RepeatLimitLogsEachWarningOnceThenOnceAMinuteWithItsCount) {
    TestSupport::LogCapture log;
    uint32_t now = 0;
    MyLog::SetClock([&now] { return now; });
    const std::string memory = "DataMemory: unable to Update, specs.length=35, needs to be 46";
    {
        const MyLog::RepeatLimit limit;
        // Only the first of these is printed; the rest are held back while the minute runs.
        for (now = 0; now < 60000; now += 200) MyLog::Warning(memory);  // 300 times, 5 a second
        now = 30000;
        MyLog::Warning("other");
        // Info lines are not limited, even forced ones with the same text.
        MyLog::Info("info repeats", true);
        MyLog::Info("info repeats", true);
        now = 60000;
        // A minute after it was last logged, the warning is printed again, together with the count
        // in the expected text.
        MyLog::Warning(memory);  // a minute after it was logged
        now = 60200;
        // These are held back again: each was logged less than a minute before.
        MyLog::Warning(memory);
        MyLog::Warning("other");
    }
    // Outside the frame loop nothing is held back, and a new loop starts
    // afresh.
    MyLog::Warning("other");
    MyLog::Warning("other");
    {
        const MyLog::RepeatLimit limit;
        MyLog::Warning("other");
    }
    const std::vector<std::string> expected = {
        memory,
        "other",
        "info repeats",
        "info repeats",
        memory + " (300 times in the last 60 s)",
        "other",
        "other",
        "other",
    };
    EXPECT_EQ(log.PrintedTexts(), expected);
    // The ring holds the same lines.
    const auto ring = MyLog::RingNewestFirst();
    ASSERT_EQ(ring.size(), expected.size());
    // Newest first, three "other" lines come before it, and 60000 ms reads 0:1:0.0.
    EXPECT_EQ(ring[3], "0:1:0.0 Warning| " + memory + " (300 times in the last 60 s)");
}

TEST(MyLog, RepeatLimitCountsAcrossMidnightAndEndsWithTheOutermostScope) {
    TestSupport::LogCapture log;
    uint32_t now = 86399000;  // one second before midnight
    MyLog::SetClock([&now] { return now; });
    {
        const MyLog::RepeatLimit outer;
        {
            const MyLog::RepeatLimit inner;
            MyLog::Warning("w");
        }
        // The clock runs past the end of the day: 1000 ms to midnight plus 58999 ms gives 59999
        // ms, just under a minute, so this warning is held.
        now = 58999;  // 59.999 s later
        MyLog::Warning("w");
        now = 59000;  // a minute later
        // Now exactly 60000 ms have passed, and the line goes out with its count. The inner scope
        // ended earlier without resetting anything, because the outer one was still alive.
        MyLog::Warning("w");
    }
    EXPECT_EQ(log.PrintedTexts(), (std::vector<std::string>{"w", "w (2 times in the last 60 s)"}));
}
