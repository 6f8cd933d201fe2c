// Reads a hostile binary property list through the engine's file utilities,
// as a lookup dictionary or settings file would be read, and prints the time
// per read. The list is nested to the deepest level accepted, and its bottom
// arrays each hold the one below twice, so that it holds thousands of
// values. Building the values by copying each level's contents into the next
// costs depth x size; building them in place costs size.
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
#include <utility>

#include "host/storage/PropertyList.h"
#include "tessera/foundation/FileUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultReads = 20;
// 2^13 leaves and as many arrays above them, within the expansion limit.
constexpr int kDoublingLevels = 13;

// Written by libplist, which writes equal objects once: each of the bottom
// arrays holds the one below it twice, and the file holds each of them once.
std::string deepSharedList() {
    host::PlistObject list = host::PlistObject::makeString("x");
    for (int level = 0; level < host::kMaxPlistDepth; ++level) {
        host::PlistObject outer = host::PlistObject::makeArray();
        outer.elements.push_back(list);
        if (level < kDoublingLevels) {
            outer.elements.push_back(list);
        }
        list = std::move(outer);
    }
    return host::serializePlist(list, host::PlistFormat::Binary);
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
    std::printf("a %zu-byte list, %d levels deep, holding %d values: %.3f ms a read\n", list.size(),
                host::kMaxPlistDepth, (2 << kDoublingLevels) + host::kMaxPlistDepth - kDoublingLevels - 1,
                seconds * 1000.0 / reads);
    return 0;
}
