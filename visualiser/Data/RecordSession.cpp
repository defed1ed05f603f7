/*
 * Runs an offline recording session. It loads and saves the wave path and the labels in the
 * session settings file, checks the frames folder and the WAV before a run, and on each tick turns
 * the engine clock into a song position and returns the samples before it. SetWaveFile must
 * succeed before Start, and Start must precede Update. The labels' earliest start and latest end
 * widen the run by a lead-in and a tail around the song, and the overlay is driven by the same
 * clock.
 */
#include "visualiser/Data/RecordSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Vistrel {

namespace {

// A line break inside a value would end the entry and start a stray line.
std::string OneLine(std::string text) {
    // Both CR and LF become spaces, so a value with a Windows line ending also stays on one
    // settings line.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Empty when a file can be made in folder, else why not. Making one is the
// only sure test: permissions, a read-only mount or a full file table all
// show only then, and the frames would otherwise fail one by one mid-song.
std::string WhyNotWritable(const std::string& folder) {
    // The process id and an attempt number keep the probe name apart from other running instances
    // and from leftovers of earlier runs.
    const std::string base = folder + "/.vistrel-write-test-" + std::to_string(getpid()) + "-";
    for (int attempt = 0;; ++attempt) {
        const std::string probe = base + std::to_string(attempt);
        // With O_EXCL, open fails with EEXIST instead of opening a file that already exists, so a
        // foreign file of that name is never truncated or deleted.
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
            return "";
        }
        const int error = errno;
        // Only a name clash is retried, with the next number, for ten attempts (0 to 9). Any other
        // error, or the tenth clash, returns the system's message for errno.
        if (error != EEXIST || attempt >= 9) return std::error_code(error, std::generic_category()).message();
    }
}

// A file name as a shell word: as it is when it is safe so, else in single
// quotes that keep every character; a leading "-" would read as an option.
std::string ShellWord(std::string text) {
    // Example: "-in.wav" becomes "./-in.wav", which names the same file but is no longer read as
    // an option, and is then plain.
    if (!text.empty() && text.front() == '-') text = "./" + text;
    constexpr std::string_view Punctuation = "_./+-,:@%=";
    const auto safe = [&](unsigned char c) {
        return std::isalnum(c) != 0 || Punctuation.find(static_cast<char>(c)) != std::string_view::npos;
    };
    // An empty name is never plain, so it comes out as '' and still forms one explicit word.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), safe);
    if (plain) return text;
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            // A single quote cannot appear inside single quotes, so it closes the quote, adds an
            // escaped quote and reopens: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

std::string RecordSession::MonoAdvice(const std::string& path) {
    std::string mono = path;
    const size_t dot = mono.rfind('.');
    // Only a dot in the last path component counts as an extension. "song.wav" gives
    // "song-mono.wav", while for "a.b/song" a slash follows the dot, nothing is erased, and the
    // result is "a.b/song-mono.wav".
    if (dot != std::string::npos && mono.find('/', dot) == std::string::npos) mono.erase(dot);
    mono += "-mono.wav";
    return ": only mono WAV is read; make one with: sox " + ShellWord(path) + " -b 16 -c 1 " + ShellWord(mono);
}

// Load runs here, so hooks set later through SetHooks play no part in reading the settings.
RecordSession::RecordSession(Hooks hooks) : hooks_(std::move(hooks)) { Load(); }

void RecordSession::Load() {
    // Any exception stops the load. Groups handled before it stay applied, and the message is only
    // logged.
    try {
        const Common::ConfigFile file(SettingsFile);
        // A RecordSession group sets the wave path, and a later one wins. Every group whose name
        // contains Label_ anywhere goes to the labels. All other groups are ignored.
        for (const auto& group : file.Groups()) {
            if (group->Name() == "RecordSession") {
                if (const auto wave = group->GetData("waveFile")) {
                    waveFile_ = wave->Value();
                }
            } else if (group->Name().find("Label_") != std::string::npos) {
                labels_->LoadLabel(group.get());
            }
        }
    } catch (const std::exception& e) {
        Common::MyLog::Warning(e.what());
    }
}

void RecordSession::Save() {
    try {
        Common::ConfigFile file;
        file.AddGroup("RecordSession")->AddData("waveFile", OneLine(waveFile_));
        for (int32_t i = 0; i < labels_->GetLabelCount(); ++i) {
            // Groups are named by index, so each name is distinct and matches Load's Label_ test.
            labels_->SaveLabel(i, file.AddGroup("Label_" + std::to_string(i)).get());
        }
        // A failure here is only logged; the caller is not told.
        file.Save(SettingsFile);
    } catch (const std::exception& e) {
        Common::MyLog::Warning(e.what());
    }
}

std::shared_ptr<DataLabels> RecordSession::GetDataLabels() const { return labels_; }

std::string RecordSession::GetWaveFile() const { return waveFile_; }

void RecordSession::SetWaveFile(const std::string& path) {
    // The old reader and length are dropped before any check, so after a failure there is no
    // reader and the length is 0, while the new path is kept.
    waveFile_ = path;
    waveReader_.reset();
    songLength_ = 0.0f;

    // Without this hook the folder reads as empty, and the empty-setting error is thrown.
    const std::string folder = hooks_.framesFolderSetting ? hooks_.framesFolderSetting() : std::string();
    if (folder.empty()) {
        throw Common::Error(std::string("invalid Path: ") + FramesFolderKey + " in settings.txt is empty");
    }
    if (!Common::File::FolderExists(folder)) {
        throw Common::Error("invalid Path: " + folder);
    }
    const std::string why = WhyNotWritable(folder);
    if (!why.empty()) {
        throw Common::Error("invalid Path: " + folder + " - can't write there: " + why);
    }
    // The folder is known to be non-empty here, so back() is defined. Example: "/tmp/frames"
    // becomes "/tmp/frames/".
    framesFolder_ = folder.back() == '/' ? folder : folder + "/";

    // The reader is stored only after every check has passed, so waveReader_ stays null when a
    // check fails or the reader's constructor throws.
    auto reader = std::make_shared<VideoRecWaveFile>(path);
    if (reader->GetChannels() != 1) {
        throw Common::Error("Wave file " + path + " is not Mono" + MonoAdvice(path));
    }
    // The wave view needs one sample per column at least.
    if (reader->GetSampleCount() < MinSampleCount) {
        throw Common::Error("Wave-File too short: " + std::to_string(reader->GetSampleCount()) + " samples, at least " +
                            std::to_string(MinSampleCount));
    }
    // A width the reader cannot serve fails here, before the session would
    // hand out a reader that fails on every tick.
    songLength_ = reader->GetDuration();
    waveReader_ = std::move(reader);
}

void RecordSession::Start() {
    Common::MyLog::Info("RecordSession.Start");
    if (!waveReader_) {
        throw Common::Error("can't record without videoWaveFile");
    }
    // Clearing the flag lets a finished session run again.
    done_ = false;
    if (hooks_.setOverlayLabels) {
        hooks_.setOverlayLabels(*labels_);
    }
    // The tail is measured against songLength_, which SetWaveFile has already set.
    ComputeLabelExtents(labels_->GetLabels());
    runStart_ = EngineTime();
    elapsed_ = 0.0f;
    songPosition_ = 0.0f;
    // Example: a label starting at -2 s and one ending at 65 s, with a 60 s song, give a lead-in
    // of 2, a tail of 5 and a total of 67 s.
    total_ = leadIn_ + songLength_ + tail_;
    Common::MyLog::Info("RecordSession.Start - done");
}

void RecordSession::ComputeLabelExtents(const std::vector<LabelPtr>& labels) {
    // Both bounds start at 0, so the lead-in and the tail are never negative, and labels lying
    // inside the song add nothing.
    float earliest = 0.0f;
    float latest = 0.0f;
    for (const LabelPtr& label : labels) {
        const Common::Vector3 fadeIn = label->GetFadeInData();
        const Common::Vector3 fadeOut = label->GetFadeOutData();
        earliest = std::min(earliest, fadeIn.x);
        // A label ends at fade-out start plus fade-out length (x and y of the fade-out triple);
        // from fade-in only the start counts.
        latest = std::max(latest, fadeOut.x + fadeOut.y);
    }
    leadIn_ = 0.0f - earliest;
    tail_ = latest >= songLength_ ? latest - songLength_ : 0.0f;
}

float RecordSession::GetSongLength() const { return songLength_; }

float RecordSession::GetLeadIn() const { return leadIn_; }

float RecordSession::GetTail() const { return tail_; }

std::vector<uint8_t> RecordSession::Update() {
    std::vector<uint8_t> block;
    if (!waveReader_) {
        // Ending the run lets the scene leave recording mode instead of
        // failing on every tick.
        Common::MyLog::Warning("can't record without videoWaveFile");
        done_ = true;
        if (hooks_.onRecordingDone) {
            hooks_.onRecordingDone();
        }
        return block;
    }

    // The unsigned subtraction happens before the conversion, so the difference stays right across
    // a wrap of the 32-bit millisecond clock.
    elapsed_ = static_cast<float>(EngineTime() - runStart_) / 1000.0f;
    // Labels are timed from the song's start.
    if (hooks_.updateOverlay) {
        // The overlay gets the raw time, which is negative during the lead-in, while the song
        // position below is clamped at 0.
        hooks_.updateOverlay(elapsed_ - leadIn_);
    }
    songPosition_ = std::max(0.0f, elapsed_ - leadIn_);
    // The index is song seconds times the output rate, saturated so that a very large position
    // cannot overflow int32.
    const int32_t index =
        Common::Helper::ToIntSaturated(songPosition_ * static_cast<float>(VideoRecWaveFile::OutputRate));
    if (hooks_.showRecordProgress) {
        hooks_.showRecordProgress(total_, elapsed_);
    }
    // Index 0 (the whole lead-in) and indexes past the last sample give no progress and an empty
    // block, but the run goes on until elapsed passes total.
    if (index > 0 && index < waveReader_->GetSampleCount()) {
        Common::MyLog::Info("recording Song... " + Common::Helper::FloatToString(songLength_, 2) + "/" +
                                Common::Helper::FloatToString(songPosition_, 2),
                            true);
        if (hooks_.setWaveProgress) {
            hooks_.setWaveProgress(songLength_, songPosition_);
        }
        // Only once more than BlockSize samples have passed does a tick get a block: the BlockSize
        // samples ending just before index.
        if (index > BlockSize) {
            block = waveReader_->GetSamples(index - BlockSize, BlockSize);
        }
    }
    // The tick that passes total still returns its block. Every later call sets done again and
    // fires the hook again.
    if (elapsed_ > total_) {
        done_ = true;
        if (hooks_.onRecordingDone) {
            hooks_.onRecordingDone();
        }
    }
    return block;
}

bool RecordSession::IsDone() const { return done_; }

std::string RecordSession::GetFramesFolder() const { return framesFolder_; }

std::shared_ptr<VideoRecWaveFile> RecordSession::GetWaveReader() const { return waveReader_; }

// Without a clock hook the time is always 0, so elapsed stays 0 and a run never ends by itself.
uint32_t RecordSession::EngineTime() const { return hooks_.engineTime ? hooks_.engineTime() : 0u; }

}  // namespace Vistrel
