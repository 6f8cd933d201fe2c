/*
 * Builds a resource folder whose entries are symbolic links to each built entry except the damaged
 * one, which is written as a plain file; create_symlink throws if a link already exists, so the
 * folder must start without them.
 */
#include "support/DamagedResources.h"

#include <filesystem>
#include <fstream>

namespace testing_support {

std::string resourcesDamaging(const std::string& built, const std::string& folder, const std::string& damaged,
                              const std::string& contents) {
    const std::filesystem::path copy = folder + "/resources";
    std::filesystem::create_directories(copy);
    for (const auto& entry : std::filesystem::directory_iterator(built)) {
        if (entry.path().filename() != damaged) {
            std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
        }
    }
    std::ofstream(copy / damaged) << contents;
    return copy.string();
}

}  // namespace testing_support
