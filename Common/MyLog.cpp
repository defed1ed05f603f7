#include "Common/MyLog.h"

#include <chrono>
#include <iostream>

namespace Common {

bool MyLog::ShowLog = false;

namespace {

std::array<std::string, MyLog::RingSize> g_lines;
int g_lineIndex = -1;
MyLog::Clock g_clock;
MyLog::Output g_output;

uint32_t SystemMsOfDay() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(now % 86400000LL);
}

}  // namespace

std::string MyLog::FormatLine(uint32_t ms, const std::string& level, const std::string& text) {
    std::string line;
    line.reserve(text.size() + 24);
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
    if (ShowLog || force) {
        Print("Info  ", "Info", line);
    }
    Store(line);
}

void MyLog::Warning(const std::string& text) {
    const std::string line = FormatLine(g_clock ? g_clock() : SystemMsOfDay(), "Warning", text);
    Print("Warn  ", "Warning", line);
    Store(line);
}

void MyLog::Print(const std::string& levelName, const std::string& loggerName, const std::string& line) {
    std::string out = levelName + loggerName + " - " + line;
    if (g_output) {
        g_output(out);
    } else {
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
}

}  // namespace Common
