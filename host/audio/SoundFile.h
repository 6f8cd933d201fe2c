#pragma once

#include <sndfile.h>

#include <string>

namespace host {

// An audio file open for reading through libsndfile. Only regular files are
// opened, so that a FIFO or a device where a sound should be cannot block
// the reader.
class SoundFile {
public:
    // Check isOpen; when it is false, `error` says why.
    SoundFile(const std::string& path, std::string* error);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool isOpen() const { return _file != nullptr; }
    const SF_INFO& info() const { return _info; }
    SNDFILE* handle() const { return _file; }

    int majorFormat() const { return _info.format & SF_FORMAT_TYPEMASK; }
    int subtype() const { return _info.format & SF_FORMAT_SUBMASK; }
    // Whether the samples are stored least significant byte first.
    bool isLittleEndian() const;
    // Whether the header describes sound the game can play: 1 or 2 channels,
    // a sample rate and at least one frame. When not, `error` says why.
    bool hasPlayableLayout(std::string* error) const;

private:
    SF_INFO _info{};
    SNDFILE* _file = nullptr;
    int _descriptor = -1;
};

}  // namespace host
