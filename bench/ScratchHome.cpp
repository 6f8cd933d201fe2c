/*
 * Gives each bench process its own temporary folder with one subfolder per XDG variable. The
 * variables point there until destruction, which removes the whole tree.
 */
#include "ScratchHome.h"

#include <unistd.h>

#include <cstdlib>

ScratchHome::ScratchHome(const std::string& benchName)
    : _folder(std::filesystem::temp_directory_path() / (benchName + "_" + std::to_string(getpid()))) {
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const std::filesystem::path path = _folder / variable;
        std::filesystem::create_directories(path);
        // The overwrite flag replaces any value the user already had.
        setenv(variable, path.c_str(), 1);
    }
}

ScratchHome::~ScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}
