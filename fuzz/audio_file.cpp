// Reads arbitrary bytes as an audio file every way the engine does: as
// stored linear PCM and converted to 16 bits, as an effect is loaded, and
// streamed from its middle, as the music is played; under a plain name and
// an ".mp3" one, which may change the decoder. Whatever is read must be
// sound OpenAL takes: 1 or 2 channels of 8 or 16 bits, whole frames, within
// the cap; a stream never gives more frames than asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/AudioFileReader.h"
#include "host/audio/SoundFile.h"
#include "input_file.h"

namespace {

constexpr int64_t kStreamFrames = 4096;
// Reads past the frames the header counts, before the stream is left.
constexpr int64_t kExtraReads = 16;

void checkPlayable(const host::DecodedAudio& audio) {
    const bool layout = (audio.channels == 1 || audio.channels == 2) &&
                        (audio.bitsPerSample == 8 || audio.bitsPerSample == 16) && audio.sampleRate > 0;
    const size_t frameBytes = static_cast<size_t>(audio.channels * audio.bitsPerSample / 8);
    if (!layout || audio.bytes.empty() || audio.bytes.size() % frameBytes != 0 ||
        audio.bytes.size() > host::kMaxDecodedAudioBytes) {
        __builtin_trap();
    }
}

void readWhole(const std::string& path) {
    for (auto read : {host::readPcmAudioFile, host::readConvertedAudioFile}) {
        host::DecodedAudio audio;
        std::string error;
        if (read(path, &audio, &error)) {
            checkPlayable(audio);
        } else if (error.empty()) {
            __builtin_trap();
        }
    }
}

void stream(const std::string& path) {
    std::string error;
    host::SoundFile file(path, &error);
    if (!file.isOpen() || !file.hasPlayableLayout(&error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return;
    }
    std::vector<short> samples(static_cast<size_t>(kStreamFrames * file.info().channels));
    file.seek(file.info().frames / 2);
    const int64_t reads = file.info().frames / 2 / kStreamFrames + kExtraReads;
    for (int64_t read = 0; read < reads; ++read) {
        const int64_t frames = file.readFrames(samples.data(), kStreamFrames, &error);
        if (frames > kStreamFrames || (frames < 0 && error.empty())) {
            __builtin_trap();
        }
        if (frames <= 0) {
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_file::makeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"input", "input.mp3"}) {
        const std::string inputPath = input_file::pathOf(name);
        input_file::write(inputPath, data, size);
        readWhole(inputPath);
        stream(inputPath);
    }
    return 0;
}
