// The WAV file of a record session: the session's reader as the session
// opens it, and a run over the whole song past its end on the fixed-step
// clock, each tick taking the samples before the song position.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/VideoRecWaveFile.h"

using namespace Vistrel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The session reads its settings from the working folder.
    Fuzz::InScratch scratch;
    Fuzz::WriteFile("song.wav", Fuzz::AsText(data, size));

    uint32_t now = 0;
    RecordSession::Hooks hooks;
    hooks.engineTime = [&now] { return now; };
    hooks.framesFolderSetting = [] { return Fuzz::Scratch(); };
    RecordSession session(hooks);
    try {
        session.SetWaveFile("song.wav");
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        return 0;
    }
    const auto reader = session.GetWaveReader();
    const int32_t count = reader->GetSampleCount();
    reader->GetSample(-1);
    reader->GetSample(count);
    reader->GetSamples(count - RecordSession::BlockSize / 2, RecordSession::BlockSize);

    session.Start();
    // Twenty ticks spread over the song and one second past it.
    const auto span = static_cast<uint64_t>(session.GetSongLength() * 1000.0f) + 1000u;
    for (uint64_t tick = 0; tick <= 20 && !session.IsDone(); ++tick) {
        now = static_cast<uint32_t>(span * tick / 20u);
        const auto block = session.Update();
        if (!block.empty() && block.size() != static_cast<size_t>(RecordSession::BlockSize)) {
            Fuzz::Fail("a tick gave " + std::to_string(block.size()) + " samples");
        }
    }
    return 0;
}
