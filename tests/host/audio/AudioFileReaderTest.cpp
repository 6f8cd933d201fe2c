#include "host/audio/AudioFileReader.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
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
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string tone(const std::string& name, int format, int channels, double seconds = 0.1) {
        const std::string path =
            testing_support::writeTone(folder + "/" + name, format, channels, 22050, seconds);
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }

    const std::string folder = ::testing::TempDir() + "audio-file-reader-" + std::to_string(getpid());
};

struct Layout {
    const char* name;
    int format;
    int channels;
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
            const int bits = reader.converts ? 16 : layout.bitsPerSample;
            EXPECT_EQ(audio.channels, layout.channels);
            EXPECT_EQ(audio.bitsPerSample, bits);
            EXPECT_EQ(audio.sampleRate, 22050);
            EXPECT_EQ(audio.bytes.size(), 2205u * layout.channels * bits / 8);
        }
    }
    // The tone's first samples: silence, then rising, in each form.
    DecodedAudio unsigned8;
    std::string error;
    ASSERT_TRUE(host::readPcmAudioFile(folder + "/u8-mono.wav", &unsigned8, &error));
    EXPECT_EQ(unsigned8.bytes[0], 128);
    EXPECT_GT(unsigned8.bytes[2], 128);
    DecodedAudio converted;
    ASSERT_TRUE(host::readConvertedAudioFile(folder + "/u8-mono.wav", &converted, &error));
    int16_t second = 0;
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
        EXPECT_GE(audio.bytes.size(), 2u * 11025);
    }
}

// Every refusal names its reason, and neither reader allocates what a
// header merely claims.
TEST_F(AudioFileReaderTest, FilesThatCannotBePlayedAreRefusedWithTheReason) {
    const std::string cut = tone("cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    std::filesystem::resize_file(cut, 30);
    // A 200 MB sound that takes no room on the disk: a sparse file behind a real header.
    const std::string huge = tone("huge.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    {
        std::fstream file(huge, std::ios::binary | std::ios::in | std::ios::out);
        const uint32_t dataBytes = 200u << 20;
        const uint32_t riffBytes = dataBytes + 36;
        file.seekp(4);
        file.write(reinterpret_cast<const char*>(&riffBytes), 4);
        file.seekp(40);
        file.write(reinterpret_cast<const char*>(&dataBytes), 4);
    }
    std::filesystem::resize_file(huge, (200u << 20) + 44);
    ASSERT_EQ(mkfifo((folder + "/fifo.wav").c_str(), 0600), 0);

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
        EXPECT_TRUE(audio.bytes.empty());
        if (c.reason != nullptr) {
            EXPECT_EQ(error, c.reason);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
