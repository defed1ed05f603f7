/*
 * Captures sound from a device opened through an injectable opener, or by default from OpenAL's
 * default capture device, with an internal buffer of one second of bytes. Frames are read into the
 * base class's buffer and returned as a vector. The format is checked before anything is opened.
 * Without a device, Start, Stop and Read do nothing, and Read returns an empty vector. Dispose
 * stops the recorder, closes the device, deletes the spare AL buffer and finally runs the base
 * Dispose.
 */
#include "GameEngine2D/Audio/OpenAL/OALRecorder.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;

namespace {

// Close nulls the pointer, so a second Close does nothing.
class OpenALCapture : public OALRecorder::CaptureDevice {
public:
    explicit OpenALCapture(ALCdevice* device) : device_(device) {}

    int AvailableFrames() override {
        ALCint frames = 0;
        // ALC_CAPTURE_SAMPLES counts sample frames, not bytes.
        alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &frames);
        return frames;
    }
    void Capture(uint8_t* target, int frames) override { alcCaptureSamples(device_, target, frames); }
    void Start() override { alcCaptureStart(device_); }
    void Stop() override { alcCaptureStop(device_); }
    void Close() override {
        if (device_ != nullptr) {
            alcCaptureCloseDevice(device_);
            device_ = nullptr;
        }
    }

private:
    ALCdevice* device_;
};

std::unique_ptr<OALRecorder::CaptureDevice> OpenDefaultCapture(int frequency, int format, int bufferSize) {
    // A null name asks OpenAL for the default capture device.
    ALCdevice* device = alcCaptureOpenDevice(nullptr, static_cast<ALCuint>(frequency), format, bufferSize);
    if (device == nullptr) {
        return nullptr;
    }
    return std::make_unique<OpenALCapture>(device);
}

}  // namespace

OALRecorder::OALRecorder(uint8_t channels, int frequency, int bits, const CaptureOpener& opener)
    : SoundRecorder(channels, frequency, bits) {
    MyLog::Info("SoundRecorder.Buffer.size: " + Helper::IntToString(static_cast<int64_t>(Buffer().size()), 0));
    format_ = OALAudioEngine::Format(channels, bits);
    if (format_ == 0) {
        // The throw comes before any buffer or device exists, so nothing is left open.
        throw Common::Error("Es werden nur 8/16 Bit und max. 2 Kanäle zur Soundaufnahme unterstützt");
    }
    // Kept for the life of the recorder and never used; only made with a context.
    if (alcGetCurrentContext() != nullptr) {
        ALuint name = 0;
        alGenBuffers(1, &name);
        alBuffer_ = name;
    }
    // For example, 16 bits, 44100 Hz and 2 channels give 2 * 44100 * 2 = 176400 bytes.
    const int bytesPerSecond = bits / 8 * frequency * channels;
    MyLog::Info("alcCaptureOpenDevice - intern buffer Size: " + Helper::IntToString(bytesPerSecond, 0));
    // A given opener, such as a scripted device in tests, replaces the OpenAL default.
    device_ = opener ? opener(frequency, format_, bytesPerSecond)
                     : OpenDefaultCapture(frequency, format_, bytesPerSecond);
    if (device_ == nullptr) {
        MyLog::Warning("Kein Aufnahmegerät: alcCaptureOpenDevice ist fehlgeschlagen");
    }
}

std::vector<uint8_t> OALRecorder::Read() {
    if (device_ == nullptr) {
        return {};
    }
    const int frameSize = Channels() * Bits() / 8;
    const int bufferLength = static_cast<int>(Buffer().size());
    // Capacity is counted in whole frames of Buffer(); a stereo 16-bit frame is 4 bytes.
    const int capacity = bufferLength / frameSize;
    const int available = device_->AvailableFrames();
    // A negative count from the device is treated as none.
    int frames = available > 0 ? available : 0;
    if (frames > capacity) {
        MyLog::Info("AudioRecordBuffer.size: " + Helper::IntToString(bufferLength, 0));
        MyLog::Info("Size recorded: " + Helper::IntToString(available, 0));
        // For example, with capacity 1000, 1200 frames available and 4-byte frames, this logs 800
        // bytes and reads 1000 frames.
        MyLog::Warning("Recorded data too big for estimated buffer (" +
                       Helper::IntToString(static_cast<int64_t>(frames - capacity) * frameSize, 0) +
                       " bytes lost)");
        frames = capacity;
    }
    if (frames == 0) {
        return {};
    }
    device_->Capture(MutableBuffer().data(), frames);
    // Only the filled bytes are copied out; the rest of Buffer() may hold data from earlier reads.
    return std::vector<uint8_t>(Buffer().begin(), Buffer().begin() + static_cast<std::ptrdiff_t>(frames) * frameSize);
}

void OALRecorder::Start() {
    // A second Start while recording is ignored.
    if (device_ == nullptr || IsRecording()) {
        return;
    }
    MyLog::Info("Start Audio Capture");
    SetRecording(true);
    device_->Start();
}

void OALRecorder::Stop() {
    if (device_ == nullptr) {
        return;
    }
    MyLog::Info("Stop Audio Capture");
    // Unlike Start, this also runs when not recording and stops the device anyway.
    SetRecording(false);
    device_->Stop();
}

void OALRecorder::Dispose() {
    if (IsDisposed()) {
        return;
    }
    if (IsRecording()) {
        Stop();
    }
    if (device_ != nullptr) {
        device_->Close();
        device_.reset();
    }
    if (alBuffer_ != 0) {
        ALuint name = alBuffer_;
        alDeleteBuffers(1, &name);
        alBuffer_ = 0;
    }
    SoundRecorder::Dispose();
}

}  // namespace GameEngine2D
