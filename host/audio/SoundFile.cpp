#include "host/audio/SoundFile.h"

#include <unistd.h>

#include "host/storage/RegularFile.h"

namespace host {

namespace {
constexpr int kMaxChannels = 2;
}  // namespace

SoundFile::SoundFile(const std::string& path, std::string* error) {
    if (openRegularFile(path, &_descriptor, error) != FileRead::Read) {
        return;
    }
    _file = sf_open_fd(_descriptor, SFM_READ, &_info, SF_FALSE);
    if (_file == nullptr) {
        *error = sf_strerror(nullptr);
    }
}

SoundFile::~SoundFile() {
    if (_file != nullptr) {
        sf_close(_file);
    }
    if (_descriptor >= 0) {
        ::close(_descriptor);
    }
}

bool SoundFile::isLittleEndian() const {
    switch (_info.format & SF_FORMAT_ENDMASK) {
        case SF_ENDIAN_LITTLE:
            return true;
        case SF_ENDIAN_BIG:
            return false;
        default:
            break;
    }
    // The file's own order: little-endian in the RIFF family.
    const int major = majorFormat();
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_W64 ||
           major == SF_FORMAT_RF64;
}

bool SoundFile::hasPlayableLayout(std::string* error) const {
    if (_info.channels < 1 || _info.channels > kMaxChannels) {
        *error = std::to_string(_info.channels) + " channels; at most 2 are played";
        return false;
    }
    if (_info.samplerate <= 0) {
        *error = "no sample rate";
        return false;
    }
    if (_info.frames <= 0) {
        *error = "no sound in it";
        return false;
    }
    return true;
}

}  // namespace host
