#pragma once

#include <AL/al.h>

#include <string>
#include <vector>

namespace TesseraAudio {

// A sound decoded for OpenAL: its bytes and how alBufferData takes them.
struct OpenALAudioData {
    std::vector<unsigned char> bytes;
    ALenum format = 0;
    ALsizei frequency = 0;
};

// Decodes the file at the path: a ".wav" file, or one without an extension,
// as it is stored (little-endian linear PCM of 8 or 16 bits), any other
// through the converter to 16 bits. False, logged, when it cannot be read or
// has more than 2 channels.
bool loadOpenALAudioData(const std::string& path, OpenALAudioData* data);
bool loadPcmAudioFileData(const std::string& path, OpenALAudioData* data);
bool loadConvertedAudioFileData(const std::string& path, OpenALAudioData* data);

// Asks the OpenAL mixer for an output rate, where OpenAL offers a way to.
void setOpenALMixerOutputRate(float rate);

}  // namespace TesseraAudio
