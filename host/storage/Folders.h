#pragma once

#include <string>

namespace host {

// The folders that stand in for the phone's application bundle and its
// Documents and Caches directories. The environment is read on every call,
// so tests can point them at temporary folders.

// The resource folder, standing in for the application bundle:
// $TESSERA_RESOURCES when set, else the build's generated resource folder.
// Always absolute, without a trailing "/".
std::string resourceFolder();

// The bundle's resource lookup: the full path of `fileName` inside
// `directory` (empty, or relative and ending in "/") of the resource folder,
// or the empty string when nothing exists there.
std::string pathForResource(const std::string& fileName, const std::string& directory);

// Whether anything (file or folder) exists at the absolute path.
bool fileExists(const std::string& path);

// $XDG_DATA_HOME/tessera (by default ~/.local/share/tessera), made when
// missing as the phone's Documents directory always exists. No trailing "/".
std::string documentsFolder();

// $XDG_CACHE_HOME/tessera (by default ~/.cache/tessera), made when missing.
std::string cachesFolder();

// $XDG_CONFIG_HOME/tessera (by default ~/.config/tessera); not made here.
std::string settingsFolder();

// Makes the folder and any missing parents (mkdir -p). False, logged, when
// one cannot be made.
bool makeFolders(const std::string& path);

}  // namespace host
