/*
 * Exercises host::readPcmAudioFile, which hands back a file's own unsigned 8-bit or signed 16-bit
 * little-endian PCM bytes, and host::readConvertedAudioFile, which decodes WAV, AIFF, CAF,
 * floating-point and MPEG audio to signed 16 bits. Each test gets a fresh per-process folder, and
 * tone writes sound files into it through testing_support::writeTone at 22050 Hz. The byte helpers
 * patch those files' headers to build bad rates, cut lengths and false sizes. Refusals are checked
 * for their exact reason text and an empty result, and MPEG decoding for exact length, level, a
 * warning when cut and silence on standard error.
 */
#include "host/audio/AudioFileReader.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/audio/SoundFixtures.h"

namespace {

using host::DecodedAudio;
using ReadFunction = std::function<bool(const std::string&, DecodedAudio*, std::string*)>;

class AudioFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removing first clears anything a previous run with the same process id left behind, such
        // as the FIFO made in the refusal test.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The rate is always 22050 Hz, so the default 0.1 s is 2205 frames; an empty returned path
    // means writing failed, which is flagged but still returned.
    std::string tone(const std::string& name, int format, int channels, double seconds = 0.1) {
        const std::string path =
            testing_support::writeTone(folder + "/" + name, format, channels, 22050, seconds);
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }

    // The process id in the name keeps test processes running at once from sharing, and removing,
    // one another's folder.
    const std::string folder = ::testing::TempDir() + "audio-file-reader-" + std::to_string(getpid());
};

// Reads the bytes as native-order signed 16-bit samples and returns the largest magnitude; a
// trailing odd byte is skipped by the offset + 1 bound.
int16_t loudestSample(const DecodedAudio& audio) {
    int16_t loudest = 0;
    for (size_t offset = 0; offset + 1 < audio.bytes.size(); offset += 2) {
        int16_t sample = 0;
        std::memcpy(&sample, audio.bytes.data() + offset, sizeof sample);
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(sample)));
    }
    return loudest;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The WAV file with its format chunk's sample rate replaced; libsndfile
// writes that chunk first, so the rate is at byte 24.
std::string withWaveSampleRate(std::string wave, uint32_t rate) {
    // The rate is stored low byte first, as WAV keeps it; for UINT32_MAX all four bytes become
    // 0xFF.
    for (size_t index = 0; index < 4; ++index) {
        wave[24 + index] = static_cast<char>(rate >> (8 * index));
    }
    return wave;
}

// The 80-bit extended float an AIFF header gives its sample rate in.
std::string extendedFloat(double value) {
    // Ten bytes: a sign bit and 15-bit exponent in the first two, then a 64-bit mantissa whose top
    // bit is an explicit integer bit; zero is all ten bytes zero.
    std::string bytes(10, '\0');
    if (std::isnan(value) || std::isinf(value)) {
        // The exponent is all ones; a top mantissa byte of 0x80 alone is infinity, and 0xC0 adds
        // the bit that makes it a NaN.
        bytes[0] = '\x7F';
        bytes[1] = '\xFF';
        bytes[2] = std::isnan(value) ? '\xC0' : '\x80';
        return bytes;
    }
    if (value == 0.0) {
        return bytes;
    }
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1) with value = fraction × 2^exponent, so the 1.x form needs
    // exponent − 1; 22050 is 0.6729 × 2^15, biased to 14 + 16383 = 16397.
    const double fraction = std::frexp(value, &exponent);
    const int biased = exponent - 1 + 16383;
    bytes[0] = static_cast<char>(biased >> 8);
    bytes[1] = static_cast<char>(biased & 0xFF);
    // Scaling the fraction by 2^64 puts its leading 1 in the mantissa's top bit, which is the
    // integer bit the format keeps explicitly.
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    for (int index = 0; index < 8; ++index) {
        bytes[2 + index] = static_cast<char>(mantissa >> (56 - 8 * index));
    }
    return bytes;
}

struct Layout {
    const char* name;
    int format;
    int channels;
    // What the raw reader is expected to report for this layout; the converter reports 16
    // regardless.
    int bitsPerSample;
};

// Both readers give OpenAL what it takes: the raw reader the file's own
// bytes (8-bit WAV is unsigned, as OpenAL's 8-bit formats are), the
// converter signed 16 bits, of any layout of 1 or 2 channels.
TEST_F(AudioFileReaderTest, BothReadersGiveMonoAndStereoAtTheirSizeAndRate) {
    const Layout layouts[] = {
        {"u8-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8},
        {"u8-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8},
        {"s16-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 16},
        {"s16-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 16},
    };
    const struct {
        const char* name;
        ReadFunction read;
        bool converts;
    } readers[] = {{"raw", host::readPcmAudioFile, false}, {"converted", host::readConvertedAudioFile, true}};
    for (const auto& reader : readers) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(reader.name) + " " + layout.name);
            DecodedAudio audio;
            std::string error;
            ASSERT_TRUE(reader.read(tone(layout.name, layout.format, layout.channels), &audio, &error))
                << error;
            // The converter always gives 16 bits, the raw reader the file's own width.
            const int bits = reader.converts ? 16 : layout.bitsPerSample;
            EXPECT_EQ(audio.channels, layout.channels);
            EXPECT_EQ(audio.bitsPerSample, bits);
            EXPECT_EQ(audio.sampleRate, 22050);
            // 2205 frames × channels × bits / 8, e.g. 8820 bytes for 16-bit stereo and 2205 for
            // 8-bit mono.
            EXPECT_EQ(audio.bytes.size(), 2205u * layout.channels * bits / 8);
        }
    }
    // The tone's first samples: silence, then rising, in each form.
    DecodedAudio unsigned8;
    std::string error;
    ASSERT_TRUE(host::readPcmAudioFile(folder + "/u8-mono.wav", &unsigned8, &error));
    // This rereads a file the loop above left in the folder; unsigned 8-bit silence is the
    // midpoint 128, and the third sample has risen above it.
    EXPECT_EQ(unsigned8.bytes[0], 128);
    EXPECT_GT(unsigned8.bytes[2], 128);
    DecodedAudio converted;
    ASSERT_TRUE(host::readConvertedAudioFile(folder + "/u8-mono.wav", &converted, &error));
    int16_t second = 0;
    // Offset 4 is the third 16-bit mono sample, which must be positive once the unsigned midpoint
    // has become zero.
    std::memcpy(&second, converted.bytes.data() + 4, sizeof second);
    EXPECT_GT(second, 0);
}

TEST_F(AudioFileReaderTest, TheConverterReadsAiffAndMp3AsSixteenBits) {
    for (const auto& [name, format] :
         {std::pair<const char*, int>{"tone.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
          {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}}) {
        SCOPED_TRACE(name);
        DecodedAudio audio;
        std::string error;
        ASSERT_TRUE(host::readConvertedAudioFile(tone(name, format, 1, 0.5), &audio, &error)) << error;
        EXPECT_EQ(audio.bitsPerSample, 16);
        EXPECT_EQ(audio.channels, 1);
        // Half a second at 22050 Hz is 11025 frames of 2 bytes; only a minimum is required here.
        EXPECT_GE(audio.bytes.size(), 2u * 11025);
    }
}

// Every refusal names its reason, and neither reader allocates what a
// header merely claims.
TEST_F(AudioFileReaderTest, FilesThatCannotBePlayedAreRefusedWithTheReason) {
    const std::string cut = tone("cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    // 30 bytes stops inside the 44-byte WAV header; the reason text for this case is left to the
    // reader and only has to be non-empty.
    std::filesystem::resize_file(cut, 30);
    // A 200 MB sound that takes no room on the disk: a sparse file behind a real header.
    const std::string huge = tone("huge.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    {
        std::fstream file(huge, std::ios::binary | std::ios::in | std::ios::out);
        // 200 << 20 is 209715200 bytes of data; the RIFF size counts everything after its own 8
        // bytes, so the data plus the 36 header bytes before it. Offsets 4 and 40 are the RIFF
        // size and data-chunk size fields of the 44-byte header, written in host byte order.
        const uint32_t dataBytes = 200u << 20;
        const uint32_t riffBytes = dataBytes + 36;
        file.seekp(4);
        file.write(reinterpret_cast<const char*>(&riffBytes), 4);
        file.seekp(40);
        file.write(reinterpret_cast<const char*>(&dataBytes), 4);
    }
    // Extending the file to the length its header claims makes the header truthful, so only the 64
    // MiB limit can refuse it.
    std::filesystem::resize_file(huge, (200u << 20) + 44);
    // Opening a FIFO for reading blocks until a writer appears, so this case would hang unless the
    // reader refuses it by its type first.
    ASSERT_EQ(mkfifo((folder + "/fifo.wav").c_str(), 0600), 0);
    const std::string wave = readBytes(tone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1));
    const std::string rateless = folder + "/rate-0.wav";
    writeBytes(rateless, withWaveSampleRate(wave, 0));
    const std::string beyondInt = folder + "/rate-max.wav";
    // UINT32_MAX is beyond the range of int, and the expected reason prints it unsigned, as
    // 4294967295.
    writeBytes(beyondInt, withWaveSampleRate(wave, UINT32_MAX));

    const struct {
        const char* name;
        std::string path;
        ReadFunction read;
        const char* reason;
    } cases[] = {
        {"five channels", tone("five.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 5),
         host::readConvertedAudioFile, "5 channels; at most 2 are played"},
        {"five channels, raw", folder + "/five.wav", host::readPcmAudioFile,
         "5 channels; at most 2 are played"},
        {"cut in its header", cut, host::readConvertedAudioFile, nullptr},
        {"cut in its header, raw", cut, host::readPcmAudioFile, nullptr},
        {"big-endian", tone("big.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1),
         host::readPcmAudioFile, "not little-endian"},
        {"AIFF, raw", tone("tone.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1), host::readPcmAudioFile,
         "not little-endian"},
        {"floating point, raw", tone("float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1), host::readPcmAudioFile,
         "not linear PCM of unsigned 8 or signed 16 bits"},
        {"a rate of 0", rateless, host::readConvertedAudioFile,
         "a sample rate of 0 Hz; 1000 to 192000 Hz are played"},
        {"a rate of 0, raw", rateless, host::readPcmAudioFile,
         "a sample rate of 0 Hz; 1000 to 192000 Hz are played"},
        {"a rate past 2^31", beyondInt, host::readConvertedAudioFile,
         "a sample rate of 4294967295 Hz; 1000 to 192000 Hz are played"},
        {"too big", huge, host::readConvertedAudioFile, "more than 64 MiB of sound"},
        {"too big, raw", huge, host::readPcmAudioFile, "more than 64 MiB of sound"},
        {"missing", folder + "/gone.wav", host::readPcmAudioFile, "No such file or directory"},
        {"a FIFO", folder + "/fifo.wav", host::readConvertedAudioFile, "not a regular file"},
        {"a folder", folder, host::readConvertedAudioFile, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedAudio audio;
        std::string error;
        EXPECT_FALSE(c.read(c.path, &audio, &error));
        // A refusal must leave nothing in the output, not even part of the sound.
        EXPECT_TRUE(audio.bytes.empty());
        // A null reason accepts any non-empty text.
        if (c.reason != nullptr) {
            EXPECT_EQ(error, c.reason);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace

namespace {

// Floating-point samples keep their level: the tone at half scale reads at
// half of 16 bits, however its file is called, where libsndfile's own
// integer reading gave silence.
TEST_F(AudioFileReaderTest, FloatingPointFilesAreReadAtTheirLevel) {
    // float-wav.aif is a WAV file under an AIFF name, so the format has to be taken from the
    // content.
    const struct {
        const char* name;
        int format;
    } files[] = {
        {"fl32.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},    {"fl64.aifc", SF_FORMAT_AIFF | SF_FORMAT_DOUBLE},
        {"float.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},     {"double.caf", SF_FORMAT_CAF | SF_FORMAT_DOUBLE},
        {"float-wav.aif", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        DecodedAudio audio;
        std::string error;
        ASSERT_TRUE(host::readConvertedAudioFile(tone(file.name, file.format, 2), &audio, &error)) << error;
        EXPECT_EQ(audio.bitsPerSample, 16);
        // 2205 stereo frames of 16 bits are 2205 × 2 × 2 = 8820 bytes.
        EXPECT_EQ(audio.bytes.size(), 2205u * 2 * 2);
        // Half of 16-bit full scale is 16383, with 2 allowed for rounding.
        EXPECT_NEAR(loudestSample(audio), 16383, 2);
    }
}

// A header's rate of 0 is read as 1 Hz, one that is not a number or
// infinite as 67 MHz: only what OpenAL Soft plays is taken.
TEST_F(AudioFileReaderTest, SampleRatesOutsideWhatIsPlayedAreRefused) {
    const std::string aiff = readBytes(tone("tone.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1));
    // The rate sits 16 bytes past the "COMM" tag: 4 for the chunk size, then 2 for channels, 4 for
    // the frame count and 2 for the sample size.
    const size_t rateAt = aiff.find("COMM") + 16;
    const struct {
        const char* name;
        double rate;
        const char* reason;
    } rates[] = {
        {"zero", 0.0, "a sample rate of 1 Hz; 1000 to 192000 Hz are played"},
        {"not a number", NAN, "a sample rate of 67108864 Hz; 1000 to 192000 Hz are played"},
        {"infinite", INFINITY, "a sample rate of 67108864 Hz; 1000 to 192000 Hz are played"},
        {"1e30", 1e30, "a sample rate of 800000000 Hz; 1000 to 192000 Hz are played"},
        {"999", 999.0, "a sample rate of 999 Hz; 1000 to 192000 Hz are played"},
        {"192001", 192001.0, "a sample rate of 192001 Hz; 1000 to 192000 Hz are played"},
        {"1000", 1000.0, nullptr},
        {"192000", 192000.0, nullptr},
    };
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.name);
        std::string bytes = aiff;
        // Each case overwrites the whole 10-byte rate and reuses one path, so each read sees only
        // that case's header.
        bytes.replace(rateAt, 10, extendedFloat(rate.rate));
        const std::string path = folder + "/rate.aif";
        writeBytes(path, bytes);
        DecodedAudio audio;
        std::string error;
        // Only the two bounds, 1000 and 192000 Hz, must succeed, and then the error must stay
        // empty.
        EXPECT_EQ(host::readConvertedAudioFile(path, &audio, &error), rate.reason == nullptr);
        EXPECT_EQ(error, rate.reason == nullptr ? "" : rate.reason);
    }
}

// MPEG audio is told by its content, under any name, and decoded to its
// exact length; what is not MPEG audio stays with libsndfile even under an
// ".mp3" name.
TEST_F(AudioFileReaderTest, MpegAudioIsToldByItsContentAndReadToItsExactLength) {
    const std::string mp3 = readBytes(tone("tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 0.5));
    // MP3 bytes under a .wav name and AIFF bytes under an .mp3 name check that the reader goes by
    // content, not by extension.
    writeBytes(folder + "/mp3-named.wav", mp3);
    const std::string aiff = readBytes(tone("tone.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 0.5));
    writeBytes(folder + "/aiff-named.mp3", aiff);
    for (const char* name : {"tone.mp3", "mp3-named.wav", "aiff-named.mp3"}) {
        SCOPED_TRACE(name);
        DecodedAudio audio;
        std::string error;
        ASSERT_TRUE(host::readConvertedAudioFile(folder + "/" + name, &audio, &error)) << error;
        // 0.5 s at 22050 Hz is exactly 11025 16-bit mono samples, 22050 bytes, for every file.
        EXPECT_EQ(audio.bytes.size(), 11025u * 2);
        // The wide margin allows for the lossy encoding of the half-scale tone.
        EXPECT_NEAR(loudestSample(audio), 16383, 1500);
    }
    DecodedAudio raw;
    std::string error;
    EXPECT_FALSE(host::readPcmAudioFile(folder + "/mp3-named.wav", &raw, &error));
    // Raw reading takes only linear PCM, so MPEG content is refused even inside a .wav name.
    EXPECT_EQ(error, "not linear PCM of unsigned 8 or signed 16 bits");
}

// An MP3 cut inside a frame gives its whole frames and says it was cut
// short; what may follow the last frame of a whole one (padding, a tag) ends
// its sound without a word.
TEST_F(AudioFileReaderTest, AnMp3CutInsideAFrameGivesItsWholeFramesAndSaysSo) {
    const std::string mp3 = readBytes(tone("tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 1.0));
    // 3000 zero bytes of padding and a 128-byte "TAG" block must end the sound without a warning.
    // Dropping one byte, cutting to two thirds, or appending the first two bytes again as a
    // partial frame header must each give the cut-short warning.
    const struct {
        const char* name;
        std::string bytes;
        bool cut;
        double seconds;
    } files[] = {
        {"whole.mp3", mp3, false, 1.0},
        {"padded.mp3", mp3 + std::string(3000, '\0'), false, 1.0},
        {"tagged.mp3", mp3 + "TAG" + std::string(125, ' '), false, 1.0},
        {"last-byte-gone.mp3", mp3.substr(0, mp3.size() - 1), true, 1.0},
        {"two-thirds.mp3", mp3.substr(0, mp3.size() * 2 / 3), true, 0.67},
        {"cut-in-a-header.mp3", mp3 + mp3.substr(0, 2), true, 1.0},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        writeBytes(folder + "/" + file.name, file.bytes);
        DecodedAudio audio;
        std::string error;
        ::testing::internal::CaptureStderr();
        // Even cut files are read successfully; the cut is reported only through audio.warning.
        ASSERT_TRUE(host::readConvertedAudioFile(folder + "/" + file.name, &audio, &error)) << error;
        // Nothing may reach standard error, whether the file is cut or not.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        // The decoded sound is mono 16-bit, so bytes / 2 / rate gives seconds; the same value at
        // two decimals is expected in the warning.
        const double seconds = static_cast<double>(audio.bytes.size()) / 2 / audio.sampleRate;
        if (file.cut) {
            char expected[96];
            std::snprintf(expected, sizeof expected,
                          "cut short: it ends inside a frame; its whole frames, %.2f s, are played", seconds);
            EXPECT_EQ(audio.warning, expected);
        } else {
            EXPECT_EQ(audio.warning, "");
        }
        // Give or take a frame, and the encoder's delay libmpg123 no longer
        // trims once the length its header gives is wrong.
        EXPECT_NEAR(seconds, file.seconds, 0.1);
        // Every file, cut or not, keeps its level near half scale.
        EXPECT_GT(loudestSample(audio), 16383 - 1500);
    }
}

// What is wrong with an MP3 is said in the reason, and libmpg123 itself
// says nothing on standard error.
TEST_F(AudioFileReaderTest, AnMp3ThatCannotBeDecodedIsNamedAsSuchAndNothingIsPrinted) {
    const std::string mp3 = readBytes(tone("tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 0.5));
    // The bytes after this file's 44-byte header are its raw PCM, 11025 samples × 2 = 22050 bytes,
    // with no MPEG frame in them.
    const std::string wav = readBytes(tone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.5));
    // "ID3", a version byte and 6 zero bytes form a 10-byte tag header, followed by 300 more
    // bytes: 310 in all.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } files[] = {
        {"short.mp3", mp3.substr(0, 100),
         "not an MP3, or cut short: no whole frame of MPEG audio in its 100 bytes"},
        {"tag-only.mp3", "ID3\x03" + std::string(6, '\0') + std::string(300, '\x55'),
         "not an MP3, or cut short: no whole frame of MPEG audio in its 310 bytes"},
        {"text.mp3", std::string(2000, 'x'),
         "not an MP3, or cut short: no whole frame of MPEG audio in its 2000 bytes"},
        {"wave-data.mp3", wav.substr(44),
         "not an MP3, or cut short: no whole frame of MPEG audio in its 22050 bytes"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        writeBytes(folder + "/" + file.name, file.bytes);
        DecodedAudio audio;
        std::string error;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(host::readConvertedAudioFile(folder + "/" + file.name, &audio, &error));
        // libmpg123's own messages must not reach standard error; the reason is given only through
        // error.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        // Each reason states the file's whole size in bytes.
        EXPECT_EQ(error, file.reason);
    }
}

}  // namespace
