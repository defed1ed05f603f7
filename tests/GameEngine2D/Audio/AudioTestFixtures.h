/*
 * Builds test sounds in memory or on disk and analyses sampled sound for the audio tests. WavBytes
 * wraps raw PCM data in a WAV header, and Tone8 makes unsigned 8-bit sine samples for it. Goertzel
 * and DominantFrequency find the strongest frequency in decoded samples. WriteOgg encodes frames
 * from a callback into an Ogg Vorbis file with libvorbis and libogg.
 */
#pragma once

// Sounds that the audio tests make for themselves.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace AudioTestFixtures {

// Appends the low bytes of value, least significant first, which is the little-endian order RIFF
// fields use.
inline void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A canonical 44-byte-header WAV file around data; dataSize overrides the
// size field when not negative.
inline std::string WavBytes(int channels, uint32_t rate, int bits, const std::string& data, int64_t dataSize = -1) {
    // A non-negative dataSize lets a test write a header whose size disagrees with the data
    // actually appended.
    const uint32_t size = dataSize >= 0 ? static_cast<uint32_t>(dataSize) : static_cast<uint32_t>(data.size());
    std::string out = "RIFF";
    // The RIFF size counts everything after its own 8-byte tag and length: the 36 remaining header
    // bytes plus the data.
    PutLe(out, 36 + size, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    // A fmt chunk of 16 bytes with format 1, that is plain PCM.
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(channels), 2);
    PutLe(out, rate, 4);
    // Byte rate and block align come from channels and bits. For mono 8-bit at 22050 Hz that gives
    // 22050 bytes per second and 1 byte per frame.
    PutLe(out, rate * static_cast<uint32_t>(channels * bits / 8), 4);
    PutLe(out, static_cast<uint32_t>(channels * bits / 8), 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    PutLe(out, size, 4);
    return out + data;
}

// Unsigned 8-bit mono samples of a sine tone.
inline std::string Tone8(uint32_t rate, double seconds, double frequency, double amplitude = 100.0) {
    // The sample count is rounded, so 22050 Hz for 0.2 s gives 4410 samples.
    const size_t count = static_cast<size_t>(std::llround(rate * seconds));
    std::string out(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        // Unsigned 8-bit audio is centred on 128, so the default amplitude of 100 keeps the values
        // between 28 and 228.
        const double value = 128.0 + amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate);
        out[i] = static_cast<char>(static_cast<uint8_t>(std::lround(value)));
    }
    return out;
}

// Power of one frequency in samples (centred on mid), by the Goertzel recurrence.
template <typename Sample>
double Goertzel(const std::vector<Sample>& samples, double mid, double frequency, double rate) {
    // Uses the standard Goertzel form, with a coefficient of 2cos(2πf/rate) and a two-term
    // recurrence over the samples.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double s1 = 0.0;
    double s2 = 0.0;
    for (const Sample sample : samples) {
        // Subtracting mid removes the offset of unsigned formats, 128 for 8-bit, so a constant
        // level does not add power.
        const double s0 = (static_cast<double>(sample) - mid) + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude at that frequency, derived from the last two states of the recurrence.
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The strongest frequency of a scan from step to below rate / 2.
template <typename Sample>
double DominantFrequency(const std::vector<Sample>& samples, double mid, double rate, double step = 50.0) {
    double best = 0.0;
    double bestPower = -1.0;
    // Scans step, 2 * step and so on while below half the rate. With rate 22050 and step 50 it
    // tries 50 up to 11000 Hz. If no step fits, the result is 0.
    for (double f = step; f < rate / 2.0; f += step) {
        const double power = Goertzel(samples, mid, f, rate);
        // The comparison is strict, so on equal power the lower frequency wins.
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

// Encodes frames sample frames, value(frame, channel) in -1 to 1, as Ogg Vorbis.
inline void WriteOgg(const std::string& path, int channels, long rate, long frames,
                     const std::function<float(long, int)>& value) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) throw std::runtime_error("cannot write " + path);
    vorbis_info info;
    vorbis_info_init(&info);
    // Variable-bitrate encoding at quality 0.5; the rate and channel count must be ones libvorbis
    // accepts.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The integer is the Ogg stream serial number stamped on every page of this file.
    ogg_stream_init(&stream, 4711);
    ogg_page page;
    ogg_packet packet;
    const auto writePage = [&] {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
    };
    {
        ogg_packet header, headerComment, headerCode;
        // The three Vorbis header packets must come before any audio. Flushing writes them to
        // pages of their own before the first audio data.
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        while (ogg_stream_flush(&stream, &page) != 0) writePage();
    }
    // Drains every block the analyser has ready, sends the finished packets into the stream and
    // writes each page that fills.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage();
            }
        }
    };
    const long step = 1024;
    // Feeds at most 1024 frames per buffer; the last chunk takes whatever is left. Channels are
    // planar, one float array per channel.
    for (long start = 0; start < frames; start += step) {
        const long n = std::min(step, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) buffer[c][i] = value(start + i, c);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // A write of zero frames marks the end of the stream, so the final drain and flush emit the
    // last packets and the end page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    // Releases the libvorbis and libogg state in the reverse order of its setup, then closes the
    // file.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    std::fclose(out);
}

}  // namespace AudioTestFixtures
