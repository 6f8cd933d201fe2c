/*
 * Writes a 44-byte PCM WAV header when the file is created, appends signed 16-bit stereo frames
 * after it, and after each append rewrites the two size fields in place with pwrite, so the header
 * matches the data already on disk. Appending ends for good once the data reaches kMaxDataBytes or
 * a write fails, and stop logs the reason once. completeOnTerminationSignals points a process-wide
 * handler at one writer's descriptor through signalledDescriptor, which the destructor clears. On
 * the signal, the handler sizes the header from the file's length, puts back the earlier action
 * and raises the signal again.
 */
#include "host/audio/WaveFileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/log/PlatformLog.h"
#include "host/storage/WriteAll.h"

namespace host {

namespace {

constexpr uint32_t kBitsPerSample = 16;
constexpr uint32_t kFormatChunkBytes = 16;
constexpr uint16_t kLinearPcm = 1;
// Byte offsets of the two size fields that header lays out: the RIFF size after "RIFF", and the
// data size after "data".
constexpr off_t kRiffSizeOffset = 4;
constexpr off_t kDataSizeOffset = 40;
// The RIFF size counts the header after its own field, and must fit 32 bits.
constexpr uint64_t kHeaderAfterRiffSize = WaveFileWriter::kHeaderBytes - 8;
// Worked: 36 header bytes follow the RIFF size field, so (4294967295 - 36) / 4 * 4 = 4294967256
// data bytes, and 4294967256 + 36 = 4294967292 still fits 32 bits; the multiple of 4 keeps the
// limit on a whole stereo frame.
constexpr uint64_t kMaxDataBytes = (uint64_t{0xFFFFFFFF} - kHeaderAfterRiffSize) / 4 * 4;

// earlierActions is indexed in step with this table; signalledDescriptor is -1 while no writer has
// the signals.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM};
std::atomic<int> signalledDescriptor{-1};
struct sigaction earlierActions[sizeof kTerminationSignals / sizeof kTerminationSignals[0]];
// Set after the first installation, so a later call cannot record the program's own handler as the
// earlier action, which would keep the signal from ever reaching the action it had before.
bool handlersInstalled = false;

// Lowest byte first, as WAV requires: 44 in 4 bytes becomes 2C 00 00 00.
void putLittleEndian(unsigned char* to, uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index) {
        to[index] = static_cast<unsigned char>(value >> (8 * index));
    }
}

// Both sizes from the data's byte count; safe in a signal handler.
bool writeSizesOf(int descriptor, uint64_t dataBytes) {
    unsigned char riffSize[4];
    unsigned char dataSize[4];
    // Both callers keep dataBytes at or below kMaxDataBytes, so neither cast drops bits.
    putLittleEndian(riffSize, static_cast<uint32_t>(dataBytes + kHeaderAfterRiffSize), 4);
    putLittleEndian(dataSize, static_cast<uint32_t>(dataBytes), 4);
    // pwrite leaves the file offset alone, so the next append still writes at the end of the data.
    return pwrite(descriptor, riffSize, sizeof riffSize, kRiffSizeOffset) == sizeof riffSize &&
           pwrite(descriptor, dataSize, sizeof dataSize, kDataSizeOffset) == sizeof dataSize;
}

// Sizes the header after the whole frames the file holds, then lets the
// signal go where it went before, which for these two ends the program.
void completeAndPassOn(int signalNumber) {
    // -1 once the writer that took the signals is destroyed; the header is then left as it is.
    const int descriptor = signalledDescriptor.load();
    struct stat status {};
    if (descriptor >= 0 && fstat(descriptor, &status) == 0 &&
        static_cast<uint64_t>(status.st_size) >= WaveFileWriter::kHeaderBytes) {
        // Worked: a file of 1074 bytes holds 1030 past the header, which sizes the header for
        // 1028, 257 whole frames; a half-written frame at the end is left out of the count.
        const uint64_t held = static_cast<uint64_t>(status.st_size) - WaveFileWriter::kHeaderBytes;
        writeSizesOf(descriptor, held < kMaxDataBytes ? held / 4 * 4 : kMaxDataBytes);
    }
    for (size_t index = 0; index < sizeof kTerminationSignals / sizeof kTerminationSignals[0]; ++index) {
        if (kTerminationSignals[index] == signalNumber) {
            sigaction(signalNumber, &earlierActions[index], nullptr);
        }
    }
    // The signal stays blocked while its own handler runs, so the raised one waits and arrives
    // after return under the action put back above.
    raise(signalNumber);
}

// Sizes start as for an empty capture: RIFF size 36, data size 0. At 44100 Hz the byte rate is
// 44100 * 2 * 16 / 8 = 176400 and the block align 4.
void header(unsigned char* bytes, int sampleRate) {
    const auto rate = static_cast<uint32_t>(sampleRate);
    std::memcpy(bytes, "RIFF", 4);
    putLittleEndian(bytes + 4, static_cast<uint32_t>(kHeaderAfterRiffSize), 4);
    std::memcpy(bytes + 8, "WAVEfmt ", 8);
    putLittleEndian(bytes + 16, kFormatChunkBytes, 4);
    putLittleEndian(bytes + 20, kLinearPcm, 2);
    putLittleEndian(bytes + 22, WaveFileWriter::kChannels, 2);
    putLittleEndian(bytes + 24, rate, 4);
    putLittleEndian(bytes + 28, rate * WaveFileWriter::kChannels * kBitsPerSample / 8, 4);
    putLittleEndian(bytes + 32, WaveFileWriter::kChannels * kBitsPerSample / 8, 2);
    putLittleEndian(bytes + 34, kBitsPerSample, 2);
    std::memcpy(bytes + 36, "data", 4);
    putLittleEndian(bytes + 40, 0, 4);
}

}  // namespace

std::unique_ptr<WaveFileWriter> WaveFileWriter::create(const std::string& path, int sampleRate,
                                                       std::string* error) {
    // O_TRUNC empties a file already there; O_CLOEXEC keeps the descriptor out of any program this
    // process executes.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        *error = "cannot write the sound to " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    unsigned char bytes[kHeaderBytes];
    header(bytes, sampleRate);
    // Leaves the file offset at byte 44, where the first append's samples go.
    if (!writeAll(descriptor, bytes, sizeof bytes)) {
        *error = "cannot write the sound to " + path + ": " + std::strerror(errno);
        close(descriptor);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<WaveFileWriter>(new WaveFileWriter(descriptor, path));
}

WaveFileWriter::WaveFileWriter(int descriptor, std::string path)
    : _descriptor(descriptor), _path(std::move(path)) {}

WaveFileWriter::~WaveFileWriter() {
    // Clears the descriptor only if it is still this writer's, so a later writer that took the
    // signals keeps them.
    int expected = _descriptor;
    signalledDescriptor.compare_exchange_strong(expected, -1);
    close(_descriptor);
}

void WaveFileWriter::append(const int16_t* samples, size_t frames) {
    if (_stopped || frames == 0) {
        return;
    }
    // Both counts stay multiples of 4, so the room left when full is always whole frames: with 8
    // bytes left, 10 frames (40 bytes) write 2 frames, then the capture stops.
    uint64_t bytes = uint64_t{frames} * kBytesPerFrame;
    const bool full = _dataBytes + bytes > kMaxDataBytes;
    if (full) {
        bytes = kMaxDataBytes - _dataBytes;
    }
    if (!writeAll(_descriptor, samples, bytes)) {
        stop(std::strerror(errno));
        return;
    }
    // Counted only after the write succeeded, so the header never claims bytes a failed write left
    // out.
    _dataBytes += bytes;
    if (!writeSizes()) {
        stop(std::strerror(errno));
        return;
    }
    if (full) {
        stop("a WAV file holds no more");
    }
}

bool WaveFileWriter::writeSizes() {
    return writeSizesOf(_descriptor, _dataBytes);
}

// _stopped makes every later append return at once, so the reason is logged only once.
void WaveFileWriter::stop(const std::string& why) {
    _stopped = true;
    platformLog("sound capture: %s: %s; the rest of the sound is not written", _path.c_str(), why.c_str());
}

void WaveFileWriter::completeOnTerminationSignals() {
    // Stored on every call so the most recent writer's file is the one completed, while the
    // handlers themselves are set up only once.
    signalledDescriptor.store(_descriptor);
    if (handlersInstalled) {
        return;
    }
    for (size_t index = 0; index < sizeof kTerminationSignals / sizeof kTerminationSignals[0]; ++index) {
        struct sigaction action {};
        action.sa_handler = completeAndPassOn;
        // No flags: without SA_NODEFER the signal is blocked during the handler, which the raise
        // in completeAndPassOn relies on.
        sigemptyset(&action.sa_mask);
        sigaction(kTerminationSignals[index], &action, &earlierActions[index]);
    }
    handlersInstalled = true;
}

}  // namespace host
