// For fuzz targets whose reader takes a file: each input is written to one
// file in a folder of its own, in memory where /dev/shm exists, and the
// folder goes when the run ends.

#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace input_file {

inline std::string& folder() {
    static std::string made;
    return made;
}

inline void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

// Makes the folder; from LLVMFuzzerInitialize.
inline void makeFolder() {
    std::error_code error;
    const std::string base = std::filesystem::is_directory("/dev/shm", error)
                                 ? std::string("/dev/shm")
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/tessera-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    folder() = pattern;
    std::atexit(removeFolder);
}

// The path of a file named `name` in the folder.
inline std::string pathOf(const std::string& name) {
    return folder() + "/" + name;
}

// Writes the input to the file; aborts the run when it cannot.
inline void write(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        std::abort();
    }
}

}  // namespace input_file
