/*
 * Decodes an audio file into DecodedAudio through SoundFile, either copying linear PCM bytes as
 * stored or having them converted to signed 16-bit. Both paths open the file and check its layout.
 * They work out the decoded size against kMaxDecodedAudioBytes before allocating anything, then
 * read. `audio` is filled only once everything has succeeded, so a refused file leaves it
 * unchanged.
 */
#include "host/audio/AudioFileReader.h"

#include "host/audio/SoundFile.h"

namespace host {

namespace {

constexpr int kConvertedBitsPerSample = 16;

// Stores the reason and returns false, so that a caller can return its result directly.
bool refuse(std::string* error, const std::string& reason) {
    *error = reason;
    return false;
}

// The bytes that `frames` frames decode to; refused when that overflows or
// passes the cap, whatever the header claims.
bool decodedSize(sf_count_t frames, int bytesPerFrame, size_t* size, std::string* error) {
    const auto limit = static_cast<sf_count_t>(kMaxDecodedAudioBytes);
    // Dividing the limit instead of multiplying the frames keeps the test itself from overflowing.
    // With 16-bit stereo (4 bytes a frame), 16777216 frames fit in 64 MiB and one more is refused.
    if (frames > limit / bytesPerFrame) {
        return refuse(error, "more than " + std::to_string(kMaxDecodedAudioBytes >> 20) + " MiB of sound");
    }
    *size = static_cast<size_t>(frames * bytesPerFrame);
    return true;
}

}  // namespace

bool readPcmAudioFile(const std::string& path, DecodedAudio* audio, std::string* error) {
    SoundFile file(path, error);
    if (!file.isOpen() || !file.hasPlayableLayout(error)) {
        return false;
    }
    const int subtype = file.subtype();
    if (subtype != SF_FORMAT_PCM_U8 && subtype != SF_FORMAT_PCM_16) {
        return refuse(error, "not linear PCM of unsigned 8 or signed 16 bits");
    }
    // The bytes are copied without conversion, so the stored byte order must already be the one
    // the reader hands on.
    if (!file.isLittleEndian()) {
        return refuse(error, "not little-endian");
    }
    // The frame size is channels times bytes per sample: for example, 8-bit stereo gives 2 bytes a
    // frame.
    const int bitsPerSample = subtype == SF_FORMAT_PCM_U8 ? 8 : 16;
    size_t size = 0;
    if (!decodedSize(file.info().frames, file.info().channels * bitsPerSample / 8, &size, error)) {
        return false;
    }
    std::vector<unsigned char> bytes(size);
    // A short raw read is refused rather than padded.
    if (file.readRaw(bytes.data(), static_cast<sf_count_t>(size)) != static_cast<sf_count_t>(size)) {
        return refuse(error, "its sound ends early");
    }
    audio->bytes = std::move(bytes);
    audio->channels = file.info().channels;
    audio->bitsPerSample = bitsPerSample;
    audio->sampleRate = file.info().samplerate;
    return true;
}

bool readConvertedAudioFile(const std::string& path, DecodedAudio* audio, std::string* error) {
    SoundFile file(path, error);
    if (!file.isOpen() || !file.hasPlayableLayout(error)) {
        return false;
    }
    const int channels = file.info().channels;
    size_t size = 0;
    if (!decodedSize(file.info().frames, channels * kConvertedBitsPerSample / 8, &size, error)) {
        return false;
    }
    // Zero-filled: where a compressed file delivers fewer frames than its
    // header announced, the rest stays silent.
    std::vector<unsigned char> bytes(size);
    // Only a negative count is taken as failure; a short positive count is accepted, and the
    // unread tail stays zero.
    if (file.readFrames(reinterpret_cast<short*>(bytes.data()), file.info().frames, error) < 0) {
        return false;
    }
    audio->bytes = std::move(bytes);
    audio->channels = channels;
    audio->bitsPerSample = kConvertedBitsPerSample;
    audio->sampleRate = file.info().samplerate;
    audio->warning = file.warning();
    return true;
}

}  // namespace host
