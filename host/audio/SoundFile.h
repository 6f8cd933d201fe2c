#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Mp3Decoder;

// An audio file open for reading: MPEG audio through libmpg123, anything
// else through libsndfile. Only regular files are opened, so that a FIFO or a
// device where a sound should be cannot block the reader.
class SoundFile {
public:
    // The sample rates played, as OpenAL Soft plays them.
    static constexpr int kLowestSampleRate = 1000;
    static constexpr int kHighestSampleRate = 192000;

    // Check isOpen; when it is false, `error` says why.
    SoundFile(const std::string& path, std::string* error);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool isOpen() const { return _file != nullptr || _mp3 != nullptr; }
    // For MPEG audio: its rate, channels and exact length, and the format
    // SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III.
    const SF_INFO& info() const { return _info; }

    int majorFormat() const { return _info.format & SF_FORMAT_TYPEMASK; }
    int subtype() const { return _info.format & SF_FORMAT_SUBMASK; }
    // Whether the samples are stored least significant byte first.
    bool isLittleEndian() const;
    // Whether the header describes sound the game can play: 1 or 2 channels,
    // a sample rate that is played and at least one frame. When not, `error`
    // says why.
    bool hasPlayableLayout(std::string* error) const;
    // What is wrong with a file that plays all the same, for the log; empty
    // when nothing is. An MP3 cut inside a frame plays its whole frames.
    std::string warning() const;

    // Up to `frames` frames, interleaved, as signed 16 bits (floating-point
    // samples scaled from -1..1, as a converter to integers does); fewer at
    // the end. -1 where the file is damaged, with the reason in `error`.
    int64_t readFrames(short* samples, int64_t frames, std::string* error);
    // The sound's bytes as stored; not for MPEG audio, which is compressed.
    int64_t readRaw(void* bytes, int64_t size);
    // To the frame, counted from the start; false where that fails.
    bool seek(int64_t frame);

private:
    bool isFloatingPoint() const;
    int64_t readFloatFrames(short* samples, int64_t frames);

    SF_INFO _info{};
    SNDFILE* _file = nullptr;
    std::unique_ptr<Mp3Decoder> _mp3;
    int _descriptor = -1;
    std::vector<float> _floats;
};

}  // namespace host
