#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Common {

// The one log of the system: timestamped lines on the console and a ring of
// the last 20 lines, which the entry point writes out after a fatal error.
class MyLog {
public:
    static constexpr int RingSize = 20;

    // Prints Info lines; set once from the settings.
    static bool ShowLog;

    static void Info(const std::string& text, bool force = false);
    static void Warning(const std::string& text);

    // While one exists (the frame loop holds one), each distinct warning is
    // logged once, then at most once a minute followed by the number of
    // repeats since: a fault met on every frame would otherwise flood the
    // console and push every other line out of the ring. Info lines are never
    // held back.
    class RepeatLimit {
    public:
        RepeatLimit();
        ~RepeatLimit();
        RepeatLimit(const RepeatLimit&) = delete;
        RepeatLimit& operator=(const RepeatLimit&) = delete;
    };
    static constexpr uint32_t RepeatInterval = 60000;

    // "h:m:s.ms Level| text", numbers without leading zeros.
    static std::string FormatLine(uint32_t msOfDay, const std::string& level, const std::string& text);

    static const std::array<std::string, RingSize>& Lines();
    static int LineIndex();
    // The ring read backwards from the newest line; never-written slots skipped.
    static std::vector<std::string> RingNewestFirst();

    // Milliseconds since midnight UTC; replaceable so that tests can fix the time.
    using Clock = std::function<uint32_t()>;
    // Receives every printed console line (prefix included, no line end).
    using Output = std::function<void(const std::string&)>;
    static void SetClock(Clock clock);   // empty: the system clock
    static void SetOutput(Output output); // empty: standard output
    // Empties the ring, ends any repeat limit and restores clock, output and
    // ShowLog (tests only).
    static void Reset();

private:
    static void PrintWarning(const std::string& text);
    static void Store(const std::string& line);
    static void Print(const std::string& levelName, const std::string& loggerName, const std::string& line);
};

}  // namespace Common
