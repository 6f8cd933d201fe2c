// Reads arbitrary bytes as an audio file both ways the engine does: as stored
// linear PCM and converted to 16 bits. Whatever is read must be sound OpenAL
// takes: 1 or 2 channels of 8 or 16 bits, whole frames, within the cap.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/audio/AudioFileReader.h"

namespace {

std::string folder;
std::string inputPath;

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool writeInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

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
    std::error_code error;
    const std::string base = std::filesystem::is_directory("/dev/shm", error)
                                 ? std::string("/dev/shm")
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/tessera-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    folder = pattern;
    inputPath = folder + "/input";
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeInput(data, size)) {
        std::abort();
    }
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
