/*
 * Starts the program. It parses the options from the environment and the command line, sets log
 * routing and sound output, builds the window or headless backend, opens the event log and loads
 * the service settings. A platform holding all of these then runs the delegate. Each failure
 * before the run returns an exit status; once the run starts, its own result becomes the exit
 * status.
 */
#include "host/app/ApplicationMain.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/app/LaunchOptions.h"
#include "host/app/Platform.h"
#include "host/headless/HeadlessBackend.h"
#include "host/log/EventLog.h"
#include "host/storage/StateDirectory.h"
#include "host/window/WindowBackend.h"

namespace host {

namespace {

// The window's title, and the name the desktop shows on the game's notifications.
constexpr const char* kApplicationName = "tessera";
constexpr int kUsageError = 2;
// No display to open the window on.
constexpr int kNoWindow = 1;

// The build puts the dialog program beside the game's.
std::string dialogProgram() {
    // When the link to the running program cannot be read, the dialog program is looked for in the
    // current directory instead.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / "tessera-dialog";
}

std::unique_ptr<Backend> createBackend(const LaunchOptions& options, std::string* error) {
    // Any backend name other than "window" runs headless; LaunchOptions::parse accepts only these
    // two names.
    if (options.backend == "window") {
        return WindowBackend::create(kApplicationName, dialogProgram(), error);
    }
    HeadlessBackend::Options headless;
    headless.frames = options.frames;
    headless.framesFolder = options.framesFolder;
    headless.framesPerSecond = options.frameRate;
    // A script is loaded only when a path was given; if loading fails, its message stays in error
    // and no backend is made.
    if (!options.scriptPath.empty() &&
        !Script::load(options.scriptPath, &headless.script, error, options.frameRate)) {
        return nullptr;
    }
    return std::make_unique<HeadlessBackend>(std::move(headless));
}

}  // namespace

int applicationMain(
    int argc, char** argv,
    const std::function<std::unique_ptr<ApplicationDelegate>(const LaunchOptions&)>& makeDelegate) {
    LaunchOptions options;
    std::string error;
    // argv[0], the program's own path, is skipped.
    if (!LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "tessera-game: %s\n%s", error.c_str(), LaunchOptions::usage());
        return kUsageError;
    }
    // Checked only after a successful parse, so --help given beside a bad option still exits with
    // 2.
    if (options.helpRequested) {
        std::fputs(LaunchOptions::usage(), stdout);
        return 0;
    }
    setLogRouting(options.logRouting());
    // In a window, sound plays in real time; headless runs pace it by the game clock.
    const SoundPace soundPace = options.backend == "window" ? SoundPace::RealTime : SoundPace::GameClock;
    if (!useSoundOutput(options.soundOutput(), soundPace, &error)) {
        std::fprintf(stderr, "tessera-game: %s\n", error.c_str());
        return kUsageError;
    }
    std::unique_ptr<Backend> backend = createBackend(options, &error);
    if (backend == nullptr) {
        std::fprintf(stderr, "tessera-game: %s\n", error.c_str());
        // Only the window backend can fail for lack of a display, which gives exit 1; a headless
        // failure comes from its script and gives exit 2.
        return options.backend == "window" ? kNoWindow : kUsageError;
    }
    const std::string eventLogPath = options.eventLogPath();
    // An empty path, the window default, means no event log is kept.
    if (!eventLogPath.empty() && !EventLog::shared().open(eventLogPath)) {
        return kUsageError;
    }
    ServiceSettings settings = ServiceSettings::load();
    // An empty server option leaves the stored address in place.
    if (!options.serverAddress.empty()) {
        settings.serverAddress = options.serverAddress;
    }
    auto* platform = new Platform(std::move(backend), options.device);
    platform->setServices(Services::local(stateDirectory(), kApplicationName));
    platform->setSettings(std::move(settings));
    ApplicationDelegate* delegate = makeDelegate(options).release();
    return platform->run(*delegate);
}

}  // namespace host
