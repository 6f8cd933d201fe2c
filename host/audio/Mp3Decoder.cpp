#include "host/audio/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace host {

namespace {

constexpr int kSixteenBits = MPG123_ENC_SIGNED_16;
constexpr size_t kHeaderBytes = 4;
// The header fields every frame of one stream shares: the sync bits, the
// MPEG version, the layer and the sample rate.
constexpr uint32_t kSharedHeaderBits = 0xFFFE0C00;
// All set, the bitrate field marks a header that starts no frame.
constexpr uint32_t kBitrateBits = 0x0000F000;

bool librarySetUp() {
    // Needed by libmpg123 before 1.27; a no-op since.
    static const bool setUp = mpg123_init() == MPG123_OK;
    return setUp;
}

std::string fileSize(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 ? std::to_string(status.st_size) + " bytes" : "bytes";
}

std::string secondsText(int64_t frames, int sampleRate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / sampleRate);
    return text;
}

bool isFrame(int parsed) {
    return parsed == MPG123_OK || parsed == MPG123_NEW_FORMAT;
}

// Whether the bytes, the first up to four of them, could start a frame of the
// stream whose header is `header`.
bool startsFrameOf(const unsigned char* bytes, size_t count, unsigned long header) {
    uint32_t head = 0;
    uint32_t present = 0;
    for (size_t index = 0; index < count && index < kHeaderBytes; ++index) {
        const int shift = static_cast<int>(8 * (kHeaderBytes - 1 - index));
        head |= static_cast<uint32_t>(bytes[index]) << shift;
        present |= uint32_t{0xFF} << shift;
    }
    if (((head ^ header) & kSharedHeaderBits & present) != 0) {
        return false;
    }
    return (present & kBitrateBits) == 0 || (head & kBitrateBits) != kBitrateBits;
}

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(int descriptor, std::string* error) {
    int made = MPG123_OK;
    mpg123_handle* handle = librarySetUp() ? mpg123_new(nullptr, &made) : nullptr;
    if (handle == nullptr) {
        *error = std::string("libmpg123 cannot start: ") + mpg123_plain_strerror(made);
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(handle));
    if (!decoder->readFormat(descriptor, error)) {
        return nullptr;
    }
    return decoder;
}

Mp3Decoder::Mp3Decoder(mpg123_handle* handle) : _handle(handle) {
    mpg123_param(_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Any rate, mono or stereo as the file has it, always 16 bits.
    mpg123_format_none(_handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t index = 0; index < rateCount; ++index) {
        mpg123_format(_handle, rates[index], MPG123_MONO | MPG123_STEREO, kSixteenBits);
    }
}

Mp3Decoder::~Mp3Decoder() {
    mpg123_close(_handle);
    mpg123_delete(_handle);
}

bool Mp3Decoder::readFormat(int descriptor, std::string* error) {
    if (mpg123_open_fd(_handle, descriptor) != MPG123_OK) {
        *error = "libmpg123 cannot read it: " + problem();
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    const int found = mpg123_getformat(_handle, &rate, &channels, &encoding);
    if (found == MPG123_DONE) {
        *error = "not an MP3, or cut short: no whole frame of MPEG audio in its " + fileSize(descriptor);
        return false;
    }
    if (found != MPG123_OK) {
        *error = "not MPEG audio that can be decoded: " + problem();
        return false;
    }
    // The length the frames add up to, not the estimate a header may carry.
    const off_t length = mpg123_scan(_handle) == MPG123_OK ? mpg123_length(_handle) : off_t{-1};
    if (length < 0) {
        *error = "its length cannot be found: " + problem();
        return false;
    }
    _sampleRate = static_cast<int>(rate);
    _channels = channels;
    _frames = length;
    _endsInsideAFrame = isCutInsideAFrame(descriptor);
    return true;
}

// After the last whole frame a file may hold padding or a tag, which end the
// sound as well; a frame's header there, of the stream's own kind, starts a
// frame the file was cut inside.
bool Mp3Decoder::isCutInsideAFrame(int descriptor) {
    off_t wholeFramesEnd = -1;
    unsigned long header = 0;
    if (mpg123_seek_frame(_handle, mpg123_framelength(_handle) - 1, SEEK_SET) >= 0) {
        while (isFrame(mpg123_framebyframe_next(_handle))) {
            mpg123_frameinfo frame{};
            mpg123_info(_handle, &frame);
            wholeFramesEnd = mpg123_framepos(_handle) + frame.framesize;
            mpg123_framedata(_handle, &header, nullptr, nullptr);
        }
    }
    mpg123_seek(_handle, 0, SEEK_SET);
    if (wholeFramesEnd < 0) {
        return false;
    }
    unsigned char after[kHeaderBytes] = {};
    const ssize_t count = pread(descriptor, after, sizeof after, wholeFramesEnd);
    return count > 0 && startsFrameOf(after, static_cast<size_t>(count), header);
}

int64_t Mp3Decoder::read(short* samples, int64_t frames, std::string* error) {
    const size_t bytesPerFrame = sizeof(short) * static_cast<size_t>(_channels);
    auto* bytes = reinterpret_cast<unsigned char*>(samples);
    const size_t wanted = static_cast<size_t>(frames) * bytesPerFrame;
    size_t got = 0;
    while (got < wanted) {
        size_t done = 0;
        const int result = mpg123_read(_handle, bytes + got, wanted - got, &done);
        got += done;
        if (result == MPG123_OK) {
            continue;
        }
        // What follows the last frame the scan counted is not sound: padding
        // or a tag libmpg123 cannot place.
        const off_t at = mpg123_tell(_handle);
        if (result == MPG123_DONE || at >= _frames) {
            break;
        }
        *error = "damaged at " + secondsText(at, _sampleRate) + ": " +
                 (result == MPG123_NEW_FORMAT ? "its rate or channels change there" : problem());
        return -1;
    }
    return static_cast<int64_t>(got / bytesPerFrame);
}

bool Mp3Decoder::seek(int64_t frame) {
    return mpg123_seek(_handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

std::string Mp3Decoder::problem() const {
    return mpg123_plain_strerror(mpg123_errcode(_handle));
}

}  // namespace host
