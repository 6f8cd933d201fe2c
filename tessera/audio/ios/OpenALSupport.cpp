/*
 * Decodes sound files into bytes plus the OpenAL format and sample rate that alBufferData needs.
 * The file's extension decides between the platform's plain PCM reader and its converting reader.
 * Both paths share loadWith, which logs failures and warnings.
 */
#include "tessera/audio/ios/OpenALSupport.h"

#include <AL/alc.h>
#include <strings.h>

#include "host/audio/AudioFileReader.h"
#include "host/log/PlatformLog.h"

namespace TesseraAudio {

namespace {

using MixerOutputRateFunction = ALvoid (*)(const ALdouble rate);

// A dot inside a directory name is no extension, so "sfx.d/boom" counts as having none. The match
// ignores case, so "a.WAV" passes, while "a." compares an empty suffix and fails.
bool hasWaveOrNoExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return true;
    }
    return strcasecmp(path.c_str() + dot + 1, "wav") == 0;
}

ALenum formatOf(const host::DecodedAudio& audio) {
    // Relies on the consecutive order of OpenAL's four basic formats: stereo adds 2 and 16 bits
    // add 1, so stereo 16-bit gives AL_FORMAT_STEREO16. Any other channel count counts as mono,
    // and any other depth as 8 bits.
    return static_cast<ALenum>(AL_FORMAT_MONO8 + (audio.channels == 2 ? 2 : 0) +
                               (audio.bitsPerSample == 16 ? 1 : 0));
}

using AudioFileReading = bool (*)(const std::string& path, host::DecodedAudio* audio, std::string* error);

bool loadWith(AudioFileReading read, const std::string& path, OpenALAudioData* data) {
    host::DecodedAudio audio;
    std::string error;
    if (!read(path, &audio, &error)) {
        host::platformLog("TASoundEngine: cannot load %s: %s", path.c_str(), error.c_str());
        return false;
    }
    // A warning is logged but does not fail the load.
    if (!audio.warning.empty()) {
        host::platformLog("TASoundEngine: %s: %s", path.c_str(), audio.warning.c_str());
    }
    data->format = formatOf(audio);
    data->frequency = audio.sampleRate;
    data->bytes = std::move(audio.bytes);
    return true;
}

}  // namespace

bool loadOpenALAudioData(const std::string& path, OpenALAudioData* data) {
    return hasWaveOrNoExtension(path) ? loadPcmAudioFileData(path, data)
                                      : loadConvertedAudioFileData(path, data);
}

bool loadPcmAudioFileData(const std::string& path, OpenALAudioData* data) {
    return loadWith(&host::readPcmAudioFile, path, data);
}

bool loadConvertedAudioFileData(const std::string& path, OpenALAudioData* data) {
    return loadWith(&host::readConvertedAudioFile, path, data);
}

void setOpenALMixerOutputRate(float rate) {
    // Looked up once; OpenAL Soft has no such extension, and then nothing is called.
    static const auto mixerOutputRate =
        reinterpret_cast<MixerOutputRateFunction>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    if (mixerOutputRate != nullptr) {
        mixerOutputRate(rate);
    }
}

}  // namespace TesseraAudio
