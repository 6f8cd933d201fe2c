/*
 * Fills LaunchOptions from two sources in order: each environment variable first, then the command
 * line, so a flag overrides its variable. Both sources go through apply, which checks one value
 * against its setting and writes the matching field. The first invalid value stops parsing with a
 * message. soundOutput, eventLogPath and logRouting then fill in defaults that depend on the
 * backend.
 */
#include "host/app/LaunchOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/app/ServiceSettings.h"
#include "host/log/PrintableText.h"

namespace host {

namespace {

// A setting's flag and its environment variable; apply tells settings apart by comparing the flag
// text.
struct Setting {
    const char* flag;
    const char* variable;
};

constexpr Setting kBackend{"--backend", "TESSERA_BACKEND"};
constexpr Setting kDevice{"--device", "TESSERA_DEVICE"};
constexpr Setting kFrames{"--frames", "TESSERA_FRAMES"};
constexpr Setting kFrameRate{"--frame-rate", "TESSERA_FRAME_RATE"};
constexpr Setting kScript{"--script", "TESSERA_SCRIPT"};
constexpr Setting kFramesFolder{"--frames-dir", "TESSERA_FRAMES_DIR"};
constexpr Setting kLog{"--log", "TESSERA_LOG"};
constexpr Setting kCourse{"--course", "TESSERA_COURSE"};
constexpr Setting kServer{"--server", "TESSERA_SERVER"};
constexpr Setting kSound{"--sound", "TESSERA_SOUND"};
// A switch on the command line; 1 or 0 in the environment.
constexpr Setting kStats{"--stats", "TESSERA_STATS"};
constexpr Setting kVerbose{"--verbose", "TESSERA_VERBOSE"};
// Environment variables are read in this order, and any flag listed here is recognised on the
// command line.
constexpr Setting kSettings[] = {kBackend, kDevice, kFrames, kFrameRate, kScript, kFramesFolder,
                                 kLog,     kCourse, kServer, kSound,     kStats,  kVerbose};
// Refreshes a second a display may have.
constexpr long long kSlowestFrameRate = 1;
constexpr long long kFastestFrameRate = 240;

// Takes the whole string in base 10. Empty text, trailing characters such as "12x", overflow
// (reported through errno) and values outside the bounds all fail; strtoll accepts leading spaces
// and a sign. *number is written even when the check fails.
bool parseWholeNumber(const std::string& value, long long lowest, long long highest, long long* number) {
    char* end = nullptr;
    errno = 0;
    *number = std::strtoll(value.c_str(), &end, 10);
    return !value.empty() && *end == '\0' && errno == 0 && *number >= lowest && *number <= highest;
}

bool apply(const Setting& setting, const std::string& value, LaunchOptions* options, std::string* error) {
    const std::string flag = setting.flag;
    if (flag == kBackend.flag) {
        if (value != "headless" && value != "window") {
            *error = "unknown backend '" + printableText(value) + "' (headless or window)";
            return false;
        }
        options->backend = value;
    } else if (flag == kDevice.flag) {
        // The device profile is copied into the options.
        const DeviceProfile* device = DeviceProfile::named(value);
        if (device == nullptr) {
            *error = "unknown device '" + printableText(value) + "' (4-inch or 3.5-inch)";
            return false;
        }
        options->device = *device;
    } else if (flag == kFrames.flag) {
        long long frames = 0;
        // 0 frames is allowed; negative values fail the lower bound.
        if (!parseWholeNumber(value, 0, LLONG_MAX, &frames)) {
            *error = "the number of frames must be a whole number, 0 or more: '" + printableText(value) + "'";
            return false;
        }
        options->frames = frames;
    } else if (flag == kFrameRate.flag) {
        long long rate = 0;
        // The rate must be from 1 to 240 a second, so "0" and "241" both fail.
        if (!parseWholeNumber(value, kSlowestFrameRate, kFastestFrameRate, &rate)) {
            *error = "the frame rate must be a whole number of frames a second from 1 to 240: '" +
                     printableText(value) + "'";
            return false;
        }
        options->frameRate = static_cast<int>(rate);
    } else if (flag == kScript.flag) {
        options->scriptPath = value;
    } else if (flag == kFramesFolder.flag) {
        options->framesFolder = value;
    } else if (flag == kLog.flag) {
        options->logPath = value;
    } else if (flag == kCourse.flag) {
        // Only these single characters pass, so value[0] - '0' gives 0, 1 or 2.
        if (value != "0" && value != "1" && value != "2") {
            *error = "unknown course '" + printableText(value) + "' (0, 1 or 2)";
            return false;
        }
        options->course = value[0] - '0';
    } else if (flag == kServer.flag) {
        // An empty address passes and is stored; applicationMain then keeps the server address
        // that the settings already hold.
        if (!value.empty() && !isServerAddress(value)) {
            *error =
                "the server address must start with http:// or https://, end with '/' and hold no "
                "spaces or control characters: '" +
                printableText(value) + "'";
            return false;
        }
        options->serverAddress = value;
    } else if (flag == kSound.flag) {
        // SoundOutput::parse writes both the output and any message. soundChosen marks that
        // soundOutput must not fall back to the backend's default.
        if (!SoundOutput::parse(value, &options->sound, error)) {
            return false;
        }
        options->soundChosen = true;
    } else if (flag == kStats.flag) {
        // Reached only from the environment; on the command line, --stats is a switch that takes
        // no value.
        if (value != "0" && value != "1") {
            *error = "the statistics are on with 1 and off with 0, not '" + printableText(value) + "'";
            return false;
        }
        options->displayStats = value == "1";
    } else if (flag == kVerbose.flag) {
        if (value != "0" && value != "1") {
            *error = "the debug lines are on with 1 and off with 0, not '" + printableText(value) + "'";
            return false;
        }
        options->verbose = value == "1";
    }
    // A setting with no branch above is accepted and has no effect.
    return true;
}

}  // namespace

bool LaunchOptions::parse(const std::vector<std::string>& arguments, LaunchOptions* options,
                          std::string* error) {
    for (const Setting& setting : kSettings) {
        const char* value = std::getenv(setting.variable);
        // Unset and empty variables are both skipped. A bad value's message gets the variable's
        // name in front, for example "TESSERA_FRAMES: the number of frames ...".
        if (value != nullptr && value[0] != '\0' && !apply(setting, value, options, error)) {
            *error = std::string(setting.variable) + ": " + *error;
            return false;
        }
    }
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Help only sets a flag and parsing goes on, so a later bad option still fails.
        if (argument == "--help" || argument == "-h") {
            options->helpRequested = true;
            continue;
        }
        // These two switches are matched before the table, so on the command line they take no
        // value, unlike their environment variables.
        if (argument == kStats.flag) {
            options->displayStats = true;
            continue;
        }
        if (argument == kVerbose.flag) {
            options->verbose = true;
            continue;
        }
        const Setting* setting = nullptr;
        for (const Setting& candidate : kSettings) {
            if (argument == candidate.flag) {
                setting = &candidate;
            }
        }
        if (setting == nullptr) {
            *error = "unknown option '" + printableText(argument) + "'";
            return false;
        }
        // A flag in last place has no value to take.
        if (index + 1 == arguments.size()) {
            *error = argument + " needs a value";
            return false;
        }
        // The next argument is always taken as the value, even one starting with "--"; "--log
        // --frames" sets the log path to "--frames".
        if (!apply(*setting, arguments[++index], options, error)) {
            return false;
        }
    }
    return true;
}

SoundOutput LaunchOptions::soundOutput() const {
    // An explicit --sound or TESSERA_SOUND wins; otherwise the output is the system's in a window
    // and null when headless.
    if (soundChosen) {
        return sound;
    }
    SoundOutput byBackend;
    byBackend.kind = backend == "window" ? SoundOutput::Kind::System : SoundOutput::Kind::Null;
    return byBackend;
}

std::string LaunchOptions::eventLogPath() const {
    // With no log path, a window keeps no event log (the empty string) and headless logs to "-",
    // standard output.
    if (!logPath.empty()) {
        return logPath;
    }
    return backend == "window" ? "" : "-";
}

LogRouting LaunchOptions::logRouting() const {
    // Headless runs always route to standard output, whatever verbose says.
    if (backend != "window") {
        return LogRouting::StandardOutput;
    }
    return verbose ? LogRouting::Verbose : LogRouting::Quiet;
}

// applicationMain prints this to standard output for --help and to standard error after a parse
// error.
const char* LaunchOptions::usage() {
    return "usage: tessera-game [options]\n"
           "  --backend headless|window  how to run (TESSERA_BACKEND; default headless)\n"
           "  --device 4-inch|3.5-inch   the phone's screen: 1136x640 or 960x640 (TESSERA_DEVICE)\n"
           "  --frames N                 headless: frames to run (TESSERA_FRAMES; 600)\n"
           "  --frame-rate N             headless: frames a second, 1 to 240 (TESSERA_FRAME_RATE; 60)\n"
           "  --script FILE              headless: the input script (TESSERA_SCRIPT)\n"
           "  --frames-dir DIR           headless: where saved frames go (TESSERA_FRAMES_DIR; .)\n"
           "  --log FILE|-               the event log (TESSERA_LOG; - is standard output, the\n"
           "                             default headless; none by default in a window)\n"
           "  --course 0|1|2             start that course at its first card, not at the title\n"
           "                             (TESSERA_COURSE)\n"
           "  --server URL               the maker's server, ending with '/' (TESSERA_SERVER; none)\n"
           "  --sound OUTPUT             where the sound goes: system, null (thrown away), wave:FILE\n"
           "                             (written to FILE) or off (TESSERA_SOUND; system in a window,\n"
           "                             null headless)\n"
           "  --stats                    draw the frame rate, draw calls and vertices in the\n"
           "                             bottom-left corner (TESSERA_STATS=1)\n"
           "  --verbose                  in a window, the engine's debug lines on standard output\n"
           "                             too (TESSERA_VERBOSE=1; headless always shows them)\n";
}

}  // namespace host
