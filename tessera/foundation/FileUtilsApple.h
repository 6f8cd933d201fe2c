#pragma once

#include <string>

#include "tessera/foundation/FileUtils.h"

namespace tessera {

// The platform's file utilities: relative names are looked up in the resource
// folder that stands in for the application bundle, absolute ones in the file
// system; the writable path is the Documents folder; property lists are read
// and written as the engine's values. Made by FileUtils::getInstance.
//
// Property-list objects read as: string as STRING, boolean as INTEGER 1 or 0,
// integer as INTEGER (clamped to the int range), real as DOUBLE, dictionary
// as MAP, array as VECTOR; dates and data are left out. Written from: STRING,
// BOOLEAN (a boolean), INTEGER, FLOAT and DOUBLE (reals), MAP and VECTOR;
// NONE, BYTE and INT_KEY_MAP values are left out.
class FileUtilsApple : public FileUtils {
public:
    std::string getWritablePath() const override;
    bool isFileExist(const std::string& filePath) override;

    ValueMap getValueMapFromFile(const std::string& filename) override;
    // Writes XML, atomically.
    bool writeToFile(ValueMap& dict, const std::string& fullPath) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;

protected:
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) override;

private:
    friend class FileUtils;
    FileUtilsApple() = default;
};

}  // namespace tessera
