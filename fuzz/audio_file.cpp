// Reads arbitrary bytes as an audio file both ways the engine does: as stored
// linear PCM and converted to 16 bits. Whatever is read must be sound OpenAL
// takes: 1 or 2 channels of 8 or 16 bits, whole frames, within the cap.

#include <cstdint>
#include <string>

#include "host/audio/AudioFileReader.h"
#include "input_file.h"

namespace {

void checkPlayable(const host::DecodedAudio& audio) {
    const bool layout = (audio.channels == 1 || audio.channels == 2) &&
                        (audio.bitsPerSample == 8 || audio.bitsPerSample == 16) && audio.sampleRate > 0;
    const size_t frameBytes = static_cast<size_t>(audio.channels * audio.bitsPerSample / 8);
    if (!layout || audio.bytes.empty() || audio.bytes.size() % frameBytes != 0 ||
        audio.bytes.size() > host::kMaxDecodedAudioBytes) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_file::makeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string inputPath = input_file::pathOf("input");
    input_file::write(inputPath, data, size);
    for (auto read : {host::readPcmAudioFile, host::readConvertedAudioFile}) {
        host::DecodedAudio audio;
        std::string error;
        if (read(inputPath, &audio, &error)) {
            checkPlayable(audio);
        } else if (error.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
