#include "host/audio/SoundOutput.h"

#include <cstdlib>
#include <memory>

#include "host/audio/LoopbackMixer.h"
#include "host/audio/WaveFileWriter.h"

namespace host {

namespace {

constexpr const char* kWavePrefix = "wave:";
// A name OpenAL Soft knows no backend by: with it, no device opens.
constexpr const char* kNoBackend = "none";

void setDrivers(const char* drivers) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
}

bool mixOurselves(SoundPace pace, std::unique_ptr<WaveFileWriter> capture, std::string* error) {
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
    switch (output.kind) {
        case SoundOutput::Kind::System:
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

}  // namespace host
