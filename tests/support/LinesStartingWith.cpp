/*
 * compare(0, prefix.size(), prefix) is zero only when the line begins with the prefix, so a
 * shorter line never matches; an empty prefix keeps every line.
 */
#include "support/LinesStartingWith.h"

namespace testing_support {

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

}  // namespace testing_support
