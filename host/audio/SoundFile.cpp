#include "host/audio/SoundFile.h"

#include <strings.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/audio/Mp3Decoder.h"
#include "host/storage/RegularFile.h"

namespace host {

namespace {

constexpr int kMaxChannels = 2;
constexpr size_t kMagicBytes = 4;
constexpr float kSixteenBitScale = 32767.0f;

// The containers libsndfile knows by their first bytes, kept from libmpg123
// even under an ".mp3" name.
constexpr const char* kContainerMagics[] = {"RIFF", "RIFX", "RF64", "FORM", "caff", "fLaC", "OggS", ".snd"};

bool hasMp3Extension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
           strcasecmp(path.c_str() + dot + 1, "mp3") == 0;
}

// MPEG audio starts with an ID3 tag or a frame's sync bits; under an ".mp3"
// name anything but another container counts as MPEG audio too. libsndfile
// would hand such files to a libmpg123 of its own, which speaks on standard
// error.
bool isMpegAudio(int descriptor, const std::string& path) {
    unsigned char head[kMagicBytes] = {};
    const ssize_t read = pread(descriptor, head, sizeof head, 0);
    if (read >= 3 && std::memcmp(head, "ID3", 3) == 0) {
        return true;
    }
    if (read >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) {
        return true;
    }
    if (!hasMp3Extension(path)) {
        return false;
    }
    for (const char* magic : kContainerMagics) {
        if (read == static_cast<ssize_t>(kMagicBytes) && std::memcmp(head, magic, kMagicBytes) == 0) {
            return false;
        }
    }
    return true;
}

std::string unplayedSampleRate(int64_t rate) {
    return "a sample rate of " + std::to_string(rate) + " Hz; " +
           std::to_string(SoundFile::kLowestSampleRate) + " to " +
           std::to_string(SoundFile::kHighestSampleRate) + " Hz are played";
}

// libsndfile refuses a header whose sample rate is 0 (or, read from 32
// unsigned bits, past 2^31) as an "incomplete SF_INFO" only; the rate it read
// is in the summary that ends the log it keeps of the failed open.
std::string whyNotOpened() {
    std::string reason = sf_strerror(nullptr);
    char log[4096] = {};
    sf_command(nullptr, SFC_GET_LOG_INFO, log, sizeof log);
    const char* summary = std::strstr(log, "\n Sample rate :");
    long long rate = 0;
    if (summary != nullptr && std::sscanf(summary, " Sample rate : %lld", &rate) == 1 && rate < 1) {
        reason = unplayedSampleRate(static_cast<uint32_t>(rate));
    }
    return reason;
}

short sixteenBitsOf(float sample) {
    if (std::isnan(sample)) {
        return 0;
    }
    return static_cast<short>(std::lrint(std::fmax(-1.0f, std::fmin(sample, 1.0f)) * kSixteenBitScale));
}

}  // namespace

SoundFile::SoundFile(const std::string& path, std::string* error) {
    if (openRegularFile(path, &_descriptor, error) != FileRead::Read) {
        return;
    }
    if (isMpegAudio(_descriptor, path)) {
        _mp3 = Mp3Decoder::open(_descriptor, error);
        if (_mp3 != nullptr) {
            _info.samplerate = _mp3->sampleRate();
            _info.channels = _mp3->channels();
            _info.frames = _mp3->frames();
            _info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        }
        return;
    }
    _file = sf_open_fd(_descriptor, SFM_READ, &_info, SF_FALSE);
    if (_file == nullptr) {
        *error = whyNotOpened();
    }
}

SoundFile::~SoundFile() {
    _mp3.reset();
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
    if (_info.samplerate < kLowestSampleRate || _info.samplerate > kHighestSampleRate) {
        *error = unplayedSampleRate(_info.samplerate);
        return false;
    }
    if (_info.frames <= 0) {
        *error = "no sound in it";
        return false;
    }
    return true;
}

std::string SoundFile::warning() const {
    if (_mp3 == nullptr || !_mp3->endsInsideAFrame()) {
        return "";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(_info.frames) / _info.samplerate);
    return std::string("cut short: it ends inside a frame; its whole frames, ") + seconds + " s, are played";
}

int64_t SoundFile::readFrames(short* samples, int64_t frames, std::string* error) {
    if (_mp3 != nullptr) {
        return _mp3->read(samples, frames, error);
    }
    const int64_t read =
        isFloatingPoint() ? readFloatFrames(samples, frames) : sf_readf_short(_file, samples, frames);
    if (sf_error(_file) != SF_ERR_NO_ERROR) {
        *error = sf_strerror(_file);
        return -1;
    }
    return read;
}

int64_t SoundFile::readRaw(void* bytes, int64_t size) {
    return _file != nullptr ? sf_read_raw(_file, bytes, size) : -1;
}

bool SoundFile::seek(int64_t frame) {
    if (_mp3 != nullptr) {
        return _mp3->seek(frame);
    }
    return sf_seek(_file, frame, SEEK_SET) >= 0;
}

bool SoundFile::isFloatingPoint() const {
    return subtype() == SF_FORMAT_FLOAT || subtype() == SF_FORMAT_DOUBLE;
}

// libsndfile's own scaling of floating-point samples to integers measures
// each file's peak and raises it to full scale, so a quiet sound would play
// loud: the samples are read as they are and scaled here.
int64_t SoundFile::readFloatFrames(short* samples, int64_t frames) {
    _floats.resize(static_cast<size_t>(frames * _info.channels));
    const sf_count_t read = sf_readf_float(_file, _floats.data(), frames);
    for (sf_count_t index = 0; index < read * _info.channels; ++index) {
        samples[index] = sixteenBitsOf(_floats[static_cast<size_t>(index)]);
    }
    return read;
}

}  // namespace host
