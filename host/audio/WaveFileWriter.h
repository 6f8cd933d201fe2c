#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// Writes a capture of the program's sound: a WAV file of signed 16-bit
// stereo. The header's sizes are brought up to date after every append, so
// the file is whole whenever the program stops, however it stops.
class WaveFileWriter {
public:
    static constexpr int kChannels = 2;
    static constexpr size_t kHeaderBytes = 44;

    // Creates (or empties) the file, named exactly as given. Null, with the
    // reason in `error`, when it cannot be written.
    static std::unique_ptr<WaveFileWriter> create(const std::string& path, int sampleRate,
                                                  std::string* error);
    ~WaveFileWriter();
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

    // Appends interleaved frames. A failure to write, or a file that has
    // reached the 4 GiB a WAV file can describe, is logged once, and the
    // frames after it are dropped.
    void append(const int16_t* samples, size_t frames);
    // The frames written so far.
    uint64_t frames() const { return _dataBytes / kBytesPerFrame; }

    // On SIGINT or SIGTERM, sizes the header after what the file holds, then
    // lets the signal end the program as it would have. For the capture the
    // program lives for; a later call takes the signals for its own file.
    void completeOnTerminationSignals();

private:
    static constexpr uint32_t kBytesPerFrame = 2 * kChannels;

    WaveFileWriter(int descriptor, std::string path);
    bool writeSizes();
    void stop(const std::string& why);

    const int _descriptor;
    const std::string _path;
    uint64_t _dataBytes = 0;
    bool _stopped = false;
};

}  // namespace host
