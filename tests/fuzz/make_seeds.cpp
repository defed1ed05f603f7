// Writes the sound seeds of the fuzz targets with the tests' own fixture
// makers: make_seeds <tests/fuzz/seeds>. The seeds are committed; run this
// only to change them.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "visualiser/Data/WaveFixtures.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "can't write %s\n", path.c_str());
        std::exit(1);
    }
}

// Returns the whole file as raw bytes. A file that can't be opened gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The period is counted in samples and the peak is 20000, which stays inside the int16 range. With
// period 16, sample 4 is 20000 * sin(pi / 2) = 20000.
std::vector<int16_t> Sine16(size_t count, double period) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(20000.0 * std::sin(i * 2.0 * M_PI / period));
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes exactly one argument. Write creates no folders, so the seed subfolders must already
    // exist.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <seeds folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    using WaveFixtures::Wave;

    // The sound buffer needs at least one chunk (1/25 s) to read anything.
    const std::string tone8 = AudioTestFixtures::Tone8(1000, 0.08, 125.0);
    Write(root + "/wave_sound/mono8.wav", Wave(1, 1000, 8, tone8));
    Write(root + "/wave_sound/stereo16.wav", Wave(2, 500, 16, WaveFixtures::Bytes16(Sine16(160, 16.0))));
    Write(root + "/wave_sound/declared_longer.wav", Wave(1, 1000, 8, tone8.substr(0, 50), 4000));

    // A session needs 512 samples at 16000 Hz.
    Write(root + "/wave_session/mono8_16000.wav", Wave(1, 16000, 8, AudioTestFixtures::Tone8(16000, 0.04, 400.0)));
    Write(root + "/wave_session/mono16_8000.wav", Wave(1, 8000, 16, WaveFixtures::Bytes16(Sine16(300, 20.0))));
    Write(root + "/wave_session/stereo8.wav", Wave(2, 16000, 8, std::string(1200, '\x80')));

    // A channel's frequency grows with its index: channel 1 runs at twice the rate of channel 0.
    const auto sine = [](long frame, int channel) { return 0.5 * std::sin(frame * 0.05 * (channel + 1)); };
    // The Ogg writer takes a path, so each file is made in a hidden temporary and copied through
    // Write, which adds the failure check. The temporary is removed at the end.
    const std::string temp = root + "/ogg/.tmp.ogg";
    AudioTestFixtures::WriteOgg(temp, 1, 8000, 400, sine);
    Write(root + "/ogg/mono.ogg", Read(temp));
    AudioTestFixtures::WriteOgg(temp, 2, 8000, 400, sine);
    Write(root + "/ogg/stereo.ogg", Read(temp));
    std::remove(temp.c_str());
    return 0;
}
