#include "Common/Clipboard.h"

namespace Common {

namespace {
Clipboard::Reader g_reader;
}

std::string Clipboard::GetText() { return g_reader ? g_reader() : std::string(); }

void Clipboard::SetReader(Reader reader) { g_reader = std::move(reader); }

}  // namespace Common
