#include "host/audio/SoundOutput.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include "host/audio/AlsaMessages.h"
#include "host/audio/LoopbackMixer.h"
#include "host/audio/WaveFileWriter.h"

namespace host {

namespace {

constexpr const char* kWavePrefix = "wave:";
// A name OpenAL Soft knows no backend by: with it, no device opens.
constexpr const char* kNoBackend = "none";
// OpenAL Soft's level that writes none of its own lines.
constexpr const char* kNoLibraryLines = "0";

std::atomic<bool> offChosen{false};

void setDrivers(const char* drivers) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
}

// OpenAL Soft writes its errors on standard error, such as the sound card it
// could not open, where the game says in its own line that sound is off. A
// level the user set still applies.
void quietOpenALSoft() {
    setenv("ALSOFT_LOGLEVEL", kNoLibraryLines, 0);
}

// The program's own mixing needs none of OpenAL Soft's outputs. Left to
// itself, OpenAL Soft would start each of them at its first call, its
// PulseAudio output among them, which connects to the desktop's sound server
// and starts a thread whose client library draws rand().
bool mixOurselves(SoundPace pace, std::unique_ptr<WaveFileWriter> capture, std::string* error) {
    setDrivers(kNoBackend);
    std::unique_ptr<LoopbackMixer> mixer = LoopbackMixer::create(pace, std::move(capture), error);
    if (mixer == nullptr) {
        return false;
    }
    LoopbackMixer::install(std::move(mixer));
    return true;
}

bool captureInto(const std::string& waveFile, SoundPace pace, std::string* error) {
    std::unique_ptr<WaveFileWriter> capture =
        WaveFileWriter::create(waveFile, LoopbackMixer::kSampleRate, error);
    if (capture == nullptr) {
        return false;
    }
    // A window's SIGINT and SIGTERM close it, and the program ends as usual;
    // headless, they end the program where it stands.
    if (pace == SoundPace::GameClock) {
        capture->completeOnTerminationSignals();
    }
    return mixOurselves(pace, std::move(capture), error);
}

}  // namespace

bool SoundOutput::parse(const std::string& text, SoundOutput* output, std::string* error) {
    const std::string prefix = kWavePrefix;
    if (text == "system") {
        output->kind = Kind::System;
    } else if (text == "null") {
        output->kind = Kind::Null;
    } else if (text == "off") {
        output->kind = Kind::Off;
    } else if (text.compare(0, prefix.size(), prefix) == 0 && text.size() > prefix.size()) {
        output->kind = Kind::Wave;
        output->waveFile = text.substr(prefix.size());
    } else {
        *error = "unknown sound output '" + text + "' (system, null, wave:FILE or off)";
        return false;
    }
    return true;
}

bool useSoundOutput(const SoundOutput& output, SoundPace pace, std::string* error) {
    quietOpenALSoft();
    offChosen.store(output.kind == SoundOutput::Kind::Off);
    switch (output.kind) {
        case SoundOutput::Kind::System:
            routeAlsaMessagesToDebugLog();
            return true;
        case SoundOutput::Kind::Null:
            if (pace == SoundPace::RealTime) {
                setDrivers("null");
                return true;
            }
            return mixOurselves(pace, nullptr, error);
        case SoundOutput::Kind::Off:
            setDrivers(kNoBackend);
            return true;
        case SoundOutput::Kind::Wave:
            return captureInto(output.waveFile, pace, error);
    }
    return true;
}

bool soundOutputIsOff() {
    return offChosen.load();
}

}  // namespace host
