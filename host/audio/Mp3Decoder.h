#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace host {

// Decodes MPEG audio (MP3) with libmpg123 to signed 16 bits, at the file's
// own rate and channels. libmpg123 is told to keep quiet: what it finds wrong
// with a file comes back as a reason, for the program's log.
class Mp3Decoder {
public:
    // Reads the stream's format and exact length from the open file, which
    // the caller keeps open while the decoder lives. Null, with the reason in
    // `error`, when the file holds no MPEG audio that can be decoded.
    static std::unique_ptr<Mp3Decoder> open(int descriptor, std::string* error);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }
    int64_t frames() const { return _frames; }
    // Whether the file ends inside a frame, cut short: its whole frames are
    // what plays.
    bool endsInsideAFrame() const { return _endsInsideAFrame; }

    // Up to `frames` frames into `samples`, interleaved; fewer at the end,
    // which is the end of the frames counted when the file was opened. -1
    // where the stream is damaged before that, with the reason in `error`.
    int64_t read(short* samples, int64_t frames, std::string* error);
    // To the frame, counted from the start; false where libmpg123 cannot.
    bool seek(int64_t frame);

private:
    explicit Mp3Decoder(mpg123_handle_struct* handle);
    bool readFormat(int descriptor, std::string* error);
    bool isCutInsideAFrame(int descriptor);
    std::string problem() const;

    mpg123_handle_struct* const _handle;
    int _sampleRate = 0;
    int _channels = 0;
    int64_t _frames = 0;
    bool _endsInsideAFrame = false;
};

}  // namespace host
