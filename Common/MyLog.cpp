/*
 * Keeps the process-wide log state in file-scope globals: a 20-line ring, the clock and output
 * overrides, and the table of warnings tracked while a RepeatLimit exists. Info and warning lines
 * carry the clock's milliseconds of day, go out through Print and are always stored in the ring;
 * Warning first consults the repeat table whenever any RepeatLimit is alive. RepeatLimit objects
 * only count up and down, and the last one destroyed empties the table.
 */
#include "Common/MyLog.h"

#include <chrono>
#include <iostream>
#include <unordered_map>

namespace Common {

bool MyLog::ShowLog = false;

namespace {

std::array<std::string, MyLog::RingSize> g_lines;
// -1 means no line has been stored yet; RingNewestFirst returns nothing then.
int g_lineIndex = -1;
MyLog::Clock g_clock;
MyLog::Output g_output;

constexpr uint32_t DayMs = 86400000u;

// A warning text seen while a repeat limit holds.
struct Repeats {
    std::string text;
    uint32_t lastLogged = 0;  // ms of day
    uint64_t count = 0;       // held back since lastLogged
};

int g_repeatLimits = 0;
std::vector<Repeats> g_repeats;                       // in the order first seen
std::unordered_map<std::string, size_t> g_repeatIndex;  // text -> slot in g_repeats
// Texts that change every time (a counter, a time) would fill the table
// without ever repeating: beyond this many, new texts are simply logged.
constexpr size_t MaxRepeatTexts = 256;

// Elapsed milliseconds across midnight: from 86,399,000 to 1,000 gives 2,000.
uint32_t Since(uint32_t from, uint32_t to) { return (to + DayMs - from % DayMs) % DayMs; }

std::string RepeatNote(uint64_t count, uint32_t elapsedMs) {
    // Seconds round up, so 60,001 ms reads as 61 s.
    const uint32_t seconds = (elapsedMs + 999u) / 1000u;
    return " (" + std::to_string(count) + (count == 1 ? " time" : " times") + " in the last " +
           std::to_string(seconds) + " s)";
}

uint32_t SystemMsOfDay() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(now % 86400000LL);
}

}  // namespace

std::string MyLog::FormatLine(uint32_t ms, const std::string& level, const std::string& text) {
    std::string line;
    line.reserve(text.size() + 24);
    // 3,723,004 ms prints as "1:2:3.4".
    line += std::to_string((ms / 3600000u) % 24u);
    line += ':';
    line += std::to_string((ms / 60000u) % 60u);
    line += ':';
    line += std::to_string((ms / 1000u) % 60u);
    line += '.';
    line += std::to_string(ms % 1000u);
    line += ' ';
    line += level;
    line += "| ";
    line += text;
    return line;
}

void MyLog::Info(const std::string& text, bool force) {
    const std::string line = FormatLine(g_clock ? g_clock() : SystemMsOfDay(), "Info", text);
    // Info lines are stored in the ring even when not printed.
    if (ShowLog || force) {
        Print("Info  ", "Info", line);
    }
    Store(line);
}

void MyLog::Warning(const std::string& text) {
    if (g_repeatLimits <= 0) {
        PrintWarning(text);
        return;
    }
    const uint32_t now = g_clock ? g_clock() : SystemMsOfDay();
    const auto found = g_repeatIndex.find(text);
    if (found == g_repeatIndex.end()) {
        // Once the table holds its maximum, new texts are printed every time and never tracked.
        if (g_repeats.size() < MaxRepeatTexts) {
            g_repeatIndex.emplace(text, g_repeats.size());
            g_repeats.push_back(Repeats{text, now, 0});
        }
        PrintWarning(text);
        return;
    }
    Repeats& repeats = g_repeats[found->second];
    repeats.count += 1;
    const uint32_t elapsed = Since(repeats.lastLogged, now);
    // The count includes the current warning: a text first logged at 0 and repeated every second
    // is printed again at 60,000 ms with "(60 times in the last 60 s)", and counting restarts from
    // there.
    if (elapsed < RepeatInterval) return;
    PrintWarning(text + RepeatNote(repeats.count, elapsed));
    repeats.lastLogged = now;
    repeats.count = 0;
}

void MyLog::PrintWarning(const std::string& text) {
    const std::string line = FormatLine(g_clock ? g_clock() : SystemMsOfDay(), "Warning", text);
    Print("Warn  ", "Warning", line);
    Store(line);
}

MyLog::RepeatLimit::RepeatLimit() { g_repeatLimits += 1; }

MyLog::RepeatLimit::~RepeatLimit() {
    // Nested limits are counted, so only the last one destroyed clears the table.
    if (g_repeatLimits > 0) g_repeatLimits -= 1;
    if (g_repeatLimits > 0) return;
    g_repeats.clear();
    g_repeatIndex.clear();
}

void MyLog::Print(const std::string& levelName, const std::string& loggerName, const std::string& line) {
    std::string out = levelName + loggerName + " - " + line;
    if (g_output) {
        g_output(out);
    } else {
        // Flushing sends each line out at once.
        std::cout << out << '\n' << std::flush;
    }
}

void MyLog::Store(const std::string& line) {
    g_lineIndex += 1;
    if (g_lineIndex >= RingSize) {
        g_lineIndex = 0;
    }
    g_lines[static_cast<size_t>(g_lineIndex)] = line;
}

const std::array<std::string, MyLog::RingSize>& MyLog::Lines() { return g_lines; }

int MyLog::LineIndex() { return g_lineIndex; }

std::vector<std::string> MyLog::RingNewestFirst() {
    std::vector<std::string> result;
    // With index 2 the slots are read as 2, 1, 0, 19, 18 and so on down to 3.
    if (g_lineIndex < 0) {
        return result;
    }
    for (int i = 0; i < RingSize; ++i) {
        int slot = g_lineIndex - i;
        if (slot < 0) {
            slot += RingSize;
        }
        const std::string& line = g_lines[static_cast<size_t>(slot)];
        if (!line.empty()) {
            result.push_back(line);
        }
    }
    return result;
}

void MyLog::SetClock(Clock clock) { g_clock = std::move(clock); }

void MyLog::SetOutput(Output output) { g_output = std::move(output); }

void MyLog::Reset() {
    g_lines.fill(std::string());
    g_lineIndex = -1;
    g_clock = nullptr;
    g_output = nullptr;
    ShowLog = false;
    g_repeatLimits = 0;
    g_repeats.clear();
    g_repeatIndex.clear();
}

}  // namespace Common
