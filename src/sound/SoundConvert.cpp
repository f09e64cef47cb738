/*
 * Converts a WAVE clip in several steps. ParseWave supplies the extra chunks and the sample count,
 * DecodeWave turns the sound into float samples, and those are matched to the destination's
 * channels and rate. The data chunk is then encoded and a new file is assembled with BuildWave.
 * PCM is encoded here, GSM 6.10 goes through libsndfile keeping only the data chunk, and MPEG
 * Layer-3 goes through libsndfile as a raw stream whose frames CollectMp3Frames gathers.
 * ConvertWave wraps it all and turns allocation failure into an error.
 */
#include "sound/SoundConvert.h"

#include "sound/Mp3Frames.h"
#include "sound/RiffBytes.h"
#include "sound/SndfileMemory.h"
#include "sound/WaveDecoder.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <samplerate.h>

namespace vmk {
namespace {

// GSM 6.10 at 22 050 Hz, mono: 65-byte blocks of 320 samples.
WaveFormat Gsm610Format()
{
    return WaveFormat{kWaveFormatGsm610, 1, 22050, 4478, 65, 0, {0x40, 0x01}};
}

// libsndfile's own WAVE container with GSM 6.10 data; only its data chunk is used.
constexpr int kSndfileGsm = SF_FORMAT_WAV | SF_FORMAT_GSM610;

// MPEG Layer-3 at 32 kbit/s, 22 050 Hz, mono (an MPEG-2 stream of 576-sample frames). The extra
// bytes: stream id 1, ISO padding (frames of 104 or 105 bytes), block size 104, one frame a
// block, the encoder's delay of 1105 samples.
constexpr Mp3Layout kMp3Layout{32000, 22050};

WaveFormat Mp3Format()
{
    return WaveFormat{kWaveFormatMpegLayer3,
                      1,
                      22050,
                      4000,
                      1,
                      0,
                      {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x01, 0x00, 0x51, 0x04}};
}

// libsndfile writes MPEG Layer-3 only as a raw stream; the frames are put into our own file.
constexpr int kSndfileMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
// The compression level at which this libsndfile's encoder gives 32 kbit/s at 22 050 Hz; every
// frame is checked, so another mapping is refused, not stored wrongly.
constexpr double kMp3CompressionLevel = 0.85;

// Asks libsndfile whether it can write this format, rate and channel count without opening
// anything. FindSoundFormats and Convert use it to learn what this build supports.
bool SndfileWrites(int format, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    return sf_format_check(&info) != 0;
}

// The decoded sound with the destination's channels: averaged down, or the mix repeated.
std::vector<float> WithChannels(const DecodedSound &sound, int channels)
{
    // With the same channel count, the samples are returned unchanged.
    if (sound.channels == channels)
        return sound.samples;
    const std::size_t frames = sound.frames();
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    // Each output frame gets the average of the input frame's channels in every channel: stereo
    // (0.5, -0.1) becomes 0.2 in mono, and mono 0.3 becomes (0.3, 0.3) in stereo.
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int c = 0; c < sound.channels; ++c)
            sum += sound.samples[frame * static_cast<std::size_t>(sound.channels) + c];
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(frame * channels), channels,
                    sum / static_cast<float>(sound.channels));
    }
    return out;
}

bool Resample(std::vector<float> &samples, int channels, int from, int to, std::string &error)
{
    // Equal rates or no samples need no work, and src_simple is not called.
    if (from == to || samples.empty())
        return true;
    const double ratio = static_cast<double>(to) / from;
    const long framesIn = static_cast<long>(samples.size() / static_cast<std::size_t>(channels));
    // Allows one frame more than the rounded-up estimate: 1000 frames from 11 025 Hz to 22 050 Hz
    // get a 2001-frame buffer, which is trimmed later to what src_simple really produced.
    const long framesOut = static_cast<long>(std::ceil(framesIn * ratio)) + 1;
    std::vector<float> out(static_cast<std::size_t>(framesOut)
                           * static_cast<std::size_t>(channels));
    SRC_DATA data{};
    data.data_in = samples.data();
    data.input_frames = framesIn;
    data.data_out = out.data();
    data.output_frames = framesOut;
    data.src_ratio = ratio;
    // src_simple converts the whole interleaved buffer in one call; a nonzero result is an error
    // code, turned into text.
    if (const int failure = src_simple(&data, SRC_SINC_MEDIUM_QUALITY, channels)) {
        error = src_strerror(failure);
        return false;
    }
    out.resize(static_cast<std::size_t>(data.output_frames_gen)
               * static_cast<std::size_t>(channels));
    samples = std::move(out);
    return true;
}

std::vector<std::uint8_t> EncodePcm(const std::vector<float> &samples, int bits)
{
    std::vector<std::uint8_t> out;
    out.reserve(samples.size() * static_cast<std::size_t>(bits / 8));
    for (const float sample : samples) {
        // Clamped to -1..1 before scaling, so the rounded values stay near the target range.
        const double x = std::clamp(static_cast<double>(sample), -1.0, 1.0);
        if (bits == 8) {
            // 8-bit PCM is unsigned around 128: -1 gives 0, 0 gives 128, and 1 would give 256 and
            // is clamped to 255.
            out.push_back(
                static_cast<std::uint8_t>(std::clamp(std::lround(x * 128) + 128, 0L, 255L)));
        } else {
            // 16-bit PCM is signed: 1 would give 32768 and is clamped to 32767, while -1 gives
            // -32768.
            const long v = std::clamp(std::lround(x * 32768), -32768L, 32767L);
            riff::PutU16(out, static_cast<std::uint16_t>(v));
        }
    }
    return out;
}

// The file libsndfile writes for the samples in the given format.
bool WriteWithSndfile(const std::vector<float> &samples, int rate, int channels, int format,
                      std::vector<std::uint8_t> &bytes, std::string &error)
{
    SndfileMemory memory;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // libsndfile writes into memory through the virtual I/O callbacks. A failed open yields no
    // handle, so the reason comes from sf_strerror(nullptr).
    SNDFILE *file = sf_open_virtual(&SndfileMemoryIo(), SFM_WRITE, &info, &memory);
    if (file == nullptr) {
        error = sf_strerror(nullptr);
        return false;
    }
    bool written = true;
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        // A constant bit rate is the encoder's default here and its answer to being asked for
        // one is not reliable; the frames are checked after encoding instead.
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        // Unlike the bit rate mode, the compression level must be accepted, or nothing is written.
        double level = kMp3CompressionLevel;
        written = sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) == SF_TRUE;
    }
    // Frames are the interleaved samples divided by channels; a short write counts as a failure.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    written = written && sf_writef_float(file, samples.data(), frames) == frames;
    if (!written)
        error = sf_strerror(file);
    // A close failure after a good write also fails the whole write, while an earlier error
    // message is kept.
    if (sf_close(file) != 0 && written) {
        error = sf_strerror(nullptr);
        written = false;
    }
    if (!written)
        return false;
    // The bytes are taken only when both the write and the close succeeded.
    bytes = std::move(memory.bytes);
    return true;
}

// The frames of the MPEG Layer-3 stream libsndfile encodes, each checked against the format.
bool EncodeMp3(const std::vector<float> &samples, std::vector<std::uint8_t> &data,
               std::string &error)
{
    std::vector<std::uint8_t> stream;
    std::size_t frames = 0;
    // The stream is always mono at kMp3Layout's rate, as Mp3Format declares, and CollectMp3Frames
    // turns it into the data chunk's bytes.
    if (!WriteWithSndfile(samples, kMp3Layout.sampleRate, 1, kSndfileMp3, stream, error)
        || !CollectMp3Frames(stream, kMp3Layout, data, frames, error)) {
        // A failure in either step gets the same prefix.
        error = "cannot write MPEG Layer-3: " + error;
        return false;
    }
    return true;
}

// The data chunk libsndfile writes for the samples in the given WAVE format.
bool EncodeWithSndfile(const std::vector<float> &samples, int rate, int channels, int format,
                       std::vector<std::uint8_t> &data, std::string &error)
{
    std::vector<std::uint8_t> file;
    if (!WriteWithSndfile(samples, rate, channels, format, file, error))
        return false;
    // The libsndfile file is parsed like any clip. Only its data chunk is copied, because Convert
    // writes its own "fmt " and "fact" around it.
    const WaveParse parse = ParseWave(file);
    if (parse.error != kWaveOk || !parse.info.hasData) {
        error = "libsndfile wrote no readable WAVE file";
        return false;
    }
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(parse.info.dataOffset);
    // ParseWave keeps the data chunk inside the bytes, so offset plus size stays in range.
    data.assign(begin, begin + parse.info.dataSize);
    return true;
}

std::span<const std::uint8_t> ChunkBytes(std::span<const std::uint8_t> file,
                                         const ChunkPlace &place)
{
    // The place comes from ParseWave over the same bytes, so the subspan lies inside them; an
    // absent chunk gives an empty span.
    return place.present ? file.subspan(static_cast<std::size_t>(place.offset), place.size)
                         : std::span<const std::uint8_t>();
}

bool Convert(std::span<const std::uint8_t> source, const WaveFormat &destination,
             std::vector<std::uint8_t> &out, std::string &error)
{
    // PCM is accepted at 8 or 16 bits with any rate or channel count. A compressed destination
    // must equal one of the fixed formats field for field, extra bytes included.
    const bool pcm = destination.formatTag == kWaveFormatPcm
        && (destination.bitsPerSample == 8 || destination.bitsPerSample == 16);
    const bool gsm = destination == Gsm610Format();
    const bool mp3 = destination == Mp3Format();
    // Checked first, so a build without the encoder reports that instead of an unsupported format.
    if (mp3 && !SndfileWrites(kSndfileMp3, kMp3Layout.sampleRate, 1)) {
        error = "cannot write MPEG Layer-3: this libsndfile has no MPEG encoder";
        return false;
    }
    if (!pcm && !gsm && !mp3) {
        error = "cannot write " + WaveFormatName(destination.formatTag)
            + ": not a format clips are stored in";
        return false;
    }
    // Parsed before decoding for the display, playlist and fact details carried into the result; a
    // damaged file stops here with ParseWave's problem.
    const WaveParse parse = ParseWave(source);
    if (parse.error != kWaveOk) {
        error = parse.problem;
        return false;
    }
    DecodedSound sound;
    if (!DecodeWave(source, sound, error))
        return false;
    // Compressed data is coded in whole blocks; the "fact" count says how many samples are real.
    if (parse.info.hasFact && parse.info.sampleCount != 0
        && parse.info.sampleCount < sound.frames())
        sound.samples.resize(std::size_t{parse.info.sampleCount}
                             * static_cast<std::size_t>(sound.channels));
    // Channels are matched before resampling, so the resampler works on the destination's channel
    // count.
    const int channels = destination.channels;
    const int rate = static_cast<int>(destination.samplesPerSec);
    std::vector<float> samples = WithChannels(sound, channels);
    if (!Resample(samples, channels, sound.sampleRate, rate, error))
        return false;

    std::vector<std::uint8_t> data;
    // At most one branch encodes, because the three cases exclude each other through their
    // different format tags.
    if (pcm)
        data = EncodePcm(samples, destination.bitsPerSample);
    else if (mp3 && !EncodeMp3(samples, data, error))
        return false;
    else if (gsm && !EncodeWithSndfile(samples, rate, channels, kSndfileGsm, data, error))
        return false;

    // Built from the destination itself, so the written "fmt " is exactly the one requested.
    const std::vector<std::uint8_t> format = destination.chunkBytes();
    std::vector<std::uint8_t> fact;
    riff::PutU32(fact, parse.info.sampleCount);
    std::vector<RiffChunk> chunks;
    // Display and playlist chunks come first, copied byte for byte when the source has them,
    // followed by the three chunks of the new sound.
    if (parse.info.display.present)
        chunks.push_back({"DISP", ChunkBytes(source, parse.info.display)});
    if (parse.info.playlist.present)
        chunks.push_back({"plst", ChunkBytes(source, parse.info.playlist)});
    chunks.push_back({"fmt ", format});
    chunks.push_back({"fact", fact});
    chunks.push_back({"data", data});
    out = BuildWave(chunks);
    // An empty result from BuildWave is taken as the size limit being passed.
    if (out.empty()) {
        error = "the converted clip would pass 4 GB";
        return false;
    }
    return true;
}

} // namespace

bool FindSoundFormats(SoundFormats &formats)
{
    // Reset first, so a format this libsndfile cannot write stays empty.
    formats = {};
    formats.plain = PlainWaveFormat();
    // Probed at the rate and channel count the fixed formats use.
    if (SndfileWrites(kSndfileGsm, 22050, 1))
        formats.gsm610 = Gsm610Format();
    if (SndfileWrites(kSndfileMp3, kMp3Layout.sampleRate, 1))
        formats.mpegLayer3 = Mp3Format();
    return true;
}

bool ConvertWave(std::span<const std::uint8_t> source, const WaveFormat &destination,
                 std::vector<std::uint8_t> &out, std::string &error)
{
    out.clear();
    // An allocation failure anywhere in the conversion becomes an error instead of an exception.
    try {
        if (Convert(source, destination, out, error))
            return true;
    } catch (const std::bad_alloc &) {
        error = "out of memory";
    }
    // Cleared again, so a failed or half-finished conversion never leaves bytes in out.
    out.clear();
    return false;
}

std::vector<std::uint8_t> PcmWave(const DecodedSound &sound, std::uint16_t bits)
{
    const auto channels = static_cast<std::uint16_t>(sound.channels);
    const auto rate = static_cast<std::uint32_t>(sound.sampleRate);
    // Block alignment is bytes per frame: stereo at 16 bits gives 4, and at 22 050 Hz that makes
    // 88 200 bytes a second.
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const WaveFormat format{kWaveFormatPcm, channels, rate, rate * blockAlign,
                            blockAlign,     bits,     {}};
    const std::vector<std::uint8_t> formatBytes = format.chunkBytes();
    const std::vector<std::uint8_t> data = EncodePcm(sound.samples, bits);
    // No "fact" chunk is written, because ParseWave derives a PCM sample count from the data size.
    const RiffChunk chunks[] = {{"fmt ", formatBytes}, {"data", data}};
    return BuildWave(chunks);
}

} // namespace vmk
