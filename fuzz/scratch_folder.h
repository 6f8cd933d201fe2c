// A folder of the fuzz target's own for the files it reads, in memory where
// the system offers it (every settings write is flushed to the disk), removed
// when the target ends.

#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace scratch_folder {

inline std::string& path() {
    static std::string folder;
    return folder;
}

inline void remove() {
    std::error_code ignored;
    std::filesystem::remove_all(path(), ignored);
}

// Makes the folder; aborts the target when it cannot.
inline const std::string& make() {
    std::error_code error;
    const std::string base = std::filesystem::is_directory("/dev/shm", error)
                                 ? std::string("/dev/shm")
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/tessera-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path() = pattern;
    std::atexit(remove);
    return path();
}

// Writes the bytes to the file, making its folder; aborts the target when it
// cannot.
inline void write(const std::string& file, const uint8_t* data, size_t size) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    std::FILE* output = std::fopen(file.c_str(), "wb");
    if (output == nullptr) {
        std::abort();
    }
    const bool written = std::fwrite(data, 1, size, output) == size;
    if (std::fclose(output) != 0 || !written) {
        std::abort();
    }
}

}  // namespace scratch_folder
