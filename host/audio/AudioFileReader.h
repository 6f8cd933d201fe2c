#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// Samples read from an audio file, interleaved, as OpenAL takes them:
// unsigned 8-bit or signed 16-bit in the machine's byte order.
struct DecodedAudio {
    std::vector<unsigned char> bytes;
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    // What is wrong with the file although it was read, for the log; empty
    // when nothing is.
    std::string warning;
};

// More decoded sound than this is refused: the game's effects are a second
// or two, and a header that claims more must not make the reader allocate it.
constexpr size_t kMaxDecodedAudioBytes = size_t{64} << 20;

// Reads little-endian linear PCM (the WAV family) of unsigned 8 or signed 16
// bits, 1 or 2 channels, as stored. False, with the reason in `error`, for a
// file that cannot be opened or holds anything else.
bool readPcmAudioFile(const std::string& path, DecodedAudio* audio, std::string* error);

// Reads any file libsndfile decodes (AIFF, WAV, CAF, ...), or MPEG audio, of
// 1 or 2 channels, converted to signed 16 bits (floating-point samples
// scaled from -1..1). False, with the reason in `error`, for a file that
// cannot be opened or decoded.
bool readConvertedAudioFile(const std::string& path, DecodedAudio* audio, std::string* error);

}  // namespace host
