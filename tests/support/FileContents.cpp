/*
 * Reads the whole file in binary mode; a file that cannot be opened yields an empty range, hence
 * an empty string.
 */
#include "support/FileContents.h"

#include <fstream>
#include <iterator>

namespace testing_support {

std::string fileContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
