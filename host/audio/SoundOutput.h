#pragma once

#include <string>

namespace host {

// Where the program's sound goes. OpenAL Soft is told through its own
// environment (ALSOFT_DRIVERS, ALSOFT_CONF), so the choice must be made
// before the first OpenAL call.
//   system     OpenAL Soft's own choice: PipeWire, PulseAudio or ALSA, as its
//              configuration and ALSOFT_DRIVERS say
//   null       mixed and thrown away: no sound card needed
//   wave:FILE  written to FILE as a WAV file, in real time
//   off        no output is opened: the game runs silent
struct SoundOutput {
    enum class Kind { System, Null, Wave, Off };

    Kind kind = Kind::System;
    // For Wave.
    std::string waveFile;

    // False, with the reason in `error`, for an unknown choice.
    static bool parse(const std::string& text, SoundOutput* output, std::string* error);
};

// Points OpenAL Soft at the output. False, with the reason in `error`, when
// the wave writer's configuration cannot be written.
bool useSoundOutput(const SoundOutput& output, std::string* error);

}  // namespace host
