#include "host/audio/SoundOutput.h"

#include <cstdlib>
#include <filesystem>

#include "host/storage/AtomicFile.h"
#include "host/storage/Folders.h"

namespace host {

namespace {

constexpr const char* kWavePrefix = "wave:";
// A name OpenAL Soft knows no backend by: with it, no device opens.
constexpr const char* kNoBackend = "none";

void setDrivers(const char* drivers) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
}

// OpenAL Soft takes the wave writer's file from a configuration file only.
bool configureWaveWriter(const std::string& waveFile, std::string* error) {
    std::error_code failure;
    const std::filesystem::path file = std::filesystem::absolute(waveFile, failure);
    if (failure) {
        *error = "cannot place the sound file " + waveFile + ": " + failure.message();
        return false;
    }
    const std::string configuration = cachesFolder() + "/openal-wave.conf";
    if (!writeFileAtomically(configuration,
                             "[general]\ndrivers=wave\n[wave]\nfile=" + file.string() + "\n")) {
        *error = "cannot write " + configuration;
        return false;
    }
    setenv("ALSOFT_CONF", configuration.c_str(), 1);
    setDrivers("wave");
    return true;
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
        const std::string file = text.substr(prefix.size());
        // A line break would end the configuration line it goes into.
        if (file.find_first_of("\r\n") != std::string::npos) {
            *error = "the sound file's name has a line break";
            return false;
        }
        output->kind = Kind::Wave;
        output->waveFile = file;
    } else {
        *error = "unknown sound output '" + text + "' (system, null, wave:FILE or off)";
        return false;
    }
    return true;
}

bool useSoundOutput(const SoundOutput& output, std::string* error) {
    switch (output.kind) {
        case SoundOutput::Kind::System:
            return true;
        case SoundOutput::Kind::Null:
            setDrivers("null");
            return true;
        case SoundOutput::Kind::Off:
            setDrivers(kNoBackend);
            return true;
        case SoundOutput::Kind::Wave:
            return configureWaveWriter(output.waveFile, error);
    }
    return true;
}

}  // namespace host
