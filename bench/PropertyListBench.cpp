// Reads a small hostile binary property list through the engine's file
// utilities, as a lookup dictionary or settings file would be read, and
// prints the time per read. The list is a few hundred bytes: nested to the
// deepest level accepted, its bottom arrays each refer twice to the next, so
// that it expands to thousands of values. Building the values by copying
// each level's contents into the next costs depth x size; building them in
// place costs size.
//
//   property_list_bench [--reads N]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/storage/PropertyList.h"
#include "tessera/foundation/FileUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultReads = 20;
// 2^13 leaves and as many arrays above them, within the expansion limit.
constexpr int kDoublingLevels = 13;

// A binary property list of the given objects (one-byte references, two-byte
// offsets), the first object on top.
std::string binaryPlist(const std::vector<std::vector<unsigned char>>& objects) {
    std::string bytes = "bplist00";
    std::vector<size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(bytes.size());
        bytes.append(object.begin(), object.end());
    }
    const size_t offsetTable = bytes.size();
    for (size_t offset : offsets) {
        bytes += static_cast<char>(offset >> 8);
        bytes += static_cast<char>(offset & 0xFF);
    }
    std::string trailer(32, '\0');
    trailer[6] = 2;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[30] = static_cast<char>(offsetTable >> 8);
    trailer[31] = static_cast<char>(offsetTable & 0xFF);
    return bytes + trailer;
}

std::string deepSharedList() {
    std::vector<std::vector<unsigned char>> objects;
    const int singleLevels = host::kMaxPlistDepth - kDoublingLevels;
    for (int level = 0; level < host::kMaxPlistDepth; ++level) {
        const auto next = static_cast<unsigned char>(level + 1);
        if (level < singleLevels) {
            objects.push_back({0xA1, next});
        } else {
            objects.push_back({0xA2, next, next});
        }
    }
    objects.push_back({0x51, 'x'});
    return binaryPlist(objects);
}

int readsAsked(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--reads") == 0 && std::atoi(argv[2]) > 0) {
        return std::atoi(argv[2]);
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: property_list_bench [--reads N]\n");
        std::exit(2);
    }
    return kDefaultReads;
}

}  // namespace

int main(int argc, char** argv) {
    const int reads = readsAsked(argc, argv);
    const std::string path =
        std::filesystem::temp_directory_path().string() + "/property-list-bench-" + std::to_string(getpid());
    const std::string list = deepSharedList();
    std::ofstream(path, std::ios::binary) << list;

    tessera::FileUtils* fileUtils = tessera::FileUtils::getInstance();
    size_t values = 0;
    const Clock::time_point start = Clock::now();
    for (int read = 0; read < reads; ++read) {
        values += fileUtils->getValueVectorFromFile(path).size();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove(path);
    if (values != static_cast<size_t>(reads)) {
        std::fprintf(stderr, "property_list_bench: the list was not read\n");
        return 1;
    }
    std::printf("a %zu-byte list, %d levels deep, expanding to %d values: %.3f ms a read\n", list.size(),
                host::kMaxPlistDepth, (2 << kDoublingLevels) + host::kMaxPlistDepth - kDoublingLevels - 1,
                seconds * 1000.0 / reads);
    return 0;
}
