/*
 * Derives the program's folders from environment variables on each call, falling back to the home
 * folder and the build's resource folder. The data and cache getters create their folder; the
 * settings getter does not.
 */
#include "host/storage/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/log/Log.h"

namespace host {

namespace {

constexpr const char* kAppFolderName = "tessera";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// HOME wins even when it is not absolute. The password database comes next, and "/tmp" is used
// when neither gives a folder.
std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') {
        return entry->pw_dir;
    }
    return "/tmp";
}

// The XDG base directory rule: the variable when it holds an absolute path,
// else the default under the home folder.
std::string xdgFolder(const char* variable, const char* defaultUnderHome) {
    std::string folder = environment(variable);
    // A relative value such as "cfg" is ignored like an unset one, giving
    // "<home>/.config/tessera".
    if (folder.empty() || folder[0] != '/') {
        folder = homeFolder() + "/" + defaultUnderHome;
    }
    return folder + "/" + kAppFolderName;
}

std::string withoutTrailingSlashes(std::string path) {
    // The loop stops at one character so "/" stays "/"; "/res//" becomes "/res".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::string resourceFolder() {
    std::string folder = environment("TESSERA_RESOURCES");
    if (folder.empty()) {
        folder = TESSERA_DEFAULT_RESOURCE_DIR;
    }
    std::error_code error;
    // If absolute fails, the path is kept as given.
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (!error) {
        folder = absolute.string();
    }
    return withoutTrailingSlashes(folder);
}

std::string pathForResource(const std::string& fileName, const std::string& directory) {
    if (fileName.empty()) {
        return "";
    }
    // directory is joined as given, so it must end in "/" itself: "img/" and "a.png" give
    // "<resources>/img/a.png".
    std::string path = resourceFolder() + "/" + directory + fileName;
    return fileExists(path) ? path : "";
}

bool fileExists(const std::string& path) {
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0;
}

std::string documentsFolder() {
    std::string folder = xdgFolder("XDG_DATA_HOME", ".local/share");
    // A failure is only logged; the path is returned anyway.
    makeFolders(folder);
    return folder;
}

std::string cachesFolder() {
    std::string folder = xdgFolder("XDG_CACHE_HOME", ".cache");
    makeFolders(folder);
    return folder;
}

std::string settingsFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

bool makeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        log("cannot make the folder %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace host
