#pragma once

#include <string>

#include "host/audio/SoundPace.h"

namespace host {

// Where the program's sound goes. The choice must be made before the first
// OpenAL call.
//   system     OpenAL Soft's own choice: PipeWire, PulseAudio or ALSA, as its
//              configuration and ALSOFT_DRIVERS say
//   null       mixed and thrown away: no sound card needed
//   wave:FILE  written to FILE, named exactly so, as a WAV file
//   off        no output is opened: the game runs silent
struct SoundOutput {
    enum class Kind { System, Null, Wave, Off };

    Kind kind = Kind::System;
    // For Wave.
    std::string waveFile;

    // False, with the reason in `error`, for an unknown choice.
    static bool parse(const std::string& text, SoundOutput* output, std::string* error);
};

// Sets the output up: null and wave are mixed by the program itself (see
// LoopbackMixer.h) at the given pace, with none of OpenAL Soft's outputs
// started, except null in real time, which is OpenAL Soft's own null output;
// system and off go to OpenAL Soft through its environment. OpenAL Soft and
// ALSA keep their own messages off standard error. False, with the reason in
// `error`, when the output cannot be had (the WAV file cannot be written).
bool useSoundOutput(const SoundOutput& output, SoundPace pace, std::string* error);

// Whether the output set up is off: the player chose silence, so a sound
// engine that opens no device has nothing to report.
bool soundOutputIsOff();

}  // namespace host
