#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/SoundOutput.h"
#include "host/log/Log.h"
#include "host/ui/DeviceProfile.h"

namespace host {

// How the program was asked to run, from its command line, then the
// environment, then the defaults:
//   --backend headless|window   TESSERA_BACKEND   (headless)
//   --device 4-inch|3.5-inch    TESSERA_DEVICE    (4-inch)
//   --frames N                  TESSERA_FRAMES    (600; headless only)
//   --frame-rate N              TESSERA_FRAME_RATE (60; headless only)
//   --script FILE               TESSERA_SCRIPT    (none)
//   --frames-dir DIR            TESSERA_FRAMES_DIR (.)
//   --log FILE|-                TESSERA_LOG       (headless -, standard output;
//                               none in a window)
//   --course 0|1|2              TESSERA_COURSE    (none: the title)
//   --server URL                TESSERA_SERVER    (none: the game asks no server)
//   --sound system|null|wave:FILE|off  TESSERA_SOUND (system in a window,
//                               null headless)
//   --stats                     TESSERA_STATS=1   (off: no statistics drawn)
//   --verbose                   TESSERA_VERBOSE=1 (off: a window keeps the
//                               engine's debug lines off the terminal)
struct LaunchOptions {
    std::string backend = "headless";
    DeviceProfile device = DeviceProfile::fourInchPhone();
    int64_t frames = 600;
    // The headless display's refreshes a second: a slower one plays as a busy
    // desktop would, deterministically.
    int frameRate = 60;
    std::string scriptPath;
    std::string framesFolder = ".";
    // The event log's file, "-" for standard output; empty when not chosen.
    std::string logPath;
    // The course whose first card the game starts at instead of its title; -1
    // for the title.
    int course = -1;
    // Scheme and host, ending with "/"; empty for none.
    std::string serverAddress;
    // Where the sound goes; when not chosen, by the backend.
    SoundOutput sound;
    bool soundChosen = false;
    // The engine's statistics (frame rate, draw calls, vertices) over every frame.
    bool displayStats = false;
    // The engine's debug lines on the terminal in a window too.
    bool verbose = false;
    bool helpRequested = false;

    // The chosen output, else the system's in a window and none headless,
    // where no sound card may exist.
    SoundOutput soundOutput() const;
    // The chosen event log, else standard output headless, where the tests
    // read it, and none in a window, whose terminal it would fill; empty for none.
    std::string eventLogPath() const;
    // Every log line on standard output headless; in a window warnings on
    // standard error and debug lines only when verbose.
    LogRouting logRouting() const;

    // False, with the reason in `error`, for an unknown option or value.
    static bool parse(const std::vector<std::string>& arguments, LaunchOptions* options, std::string* error);

    static const char* usage();
};

}  // namespace host
