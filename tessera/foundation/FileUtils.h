#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "tessera/foundation/Data.h"
#include "tessera/foundation/Value.h"

namespace tessera {

// Turns the names the engine and the game use for resources into full paths
// and reads files. A name goes through the lookup dictionary, then through
// every search path combined with every resolution directory; the first file
// that exists wins and is cached under the name as asked. The platform half
// (FileUtilsApple) answers whether a file exists and where, and reads and
// writes property lists. One instance per process. Main thread only.
class FileUtils {
public:
    // Made on first use as the platform's file utilities; null if their
    // initialisation fails.
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    virtual void purgeCachedEntries();

    // The file's text up to its first zero byte; empty when it cannot be read.
    virtual std::string getStringFromFile(const std::string& filename);
    // Every byte of the file; empty data when it cannot be read.
    virtual Data getDataFromFile(const std::string& filename);
    // The whole file read with the fopen mode, in a block from malloc that the
    // caller frees; null when it cannot be read. `size` gets the bytes read.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
    // One member of a ZIP archive, inflated and checked against its CRC, in a
    // block from malloc that the caller frees; null on any failure.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              ssize_t* size);

    // The full path of the first match, or the name itself when none exists.
    // An absolute name is answered unchanged.
    virtual std::string fullPathForFilename(const std::string& filename);

    // Reads a property list with "metadata" (holding "version" 1) and
    // "filenames" (name to replacement name) and installs the latter.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);

    // The relative file's directory part followed by the name after the
    // lookup dictionary.
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile);

    // Each entry gets a trailing "/"; the plain directory ("") is always
    // tried, last unless it was given.
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    // Keeps the cached paths.
    virtual void addSearchResolutionsOrder(const std::string& order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    // Relative entries are taken under the default root; the default root is
    // always searched, last unless it was given.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;

    // The folder the application may write to, ending in "/".
    virtual std::string getWritablePath() const = 0;

    // Whether the name resolves through the search; a hit is cached.
    virtual bool isFileFound(const std::string& filename);
    virtual bool isAbsolutePath(const std::string& path) const;

    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();

    virtual ValueMap getValueMapFromFile(const std::string& filename);
    // Writes the map as a property list. True only when the file was written.
    virtual bool writeToFile(ValueMap& dict, const std::string& fullPath);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    // Whether this one path exists: absolute, or relative to the resources.
    virtual bool isFileExist(const std::string& filePath) = 0;

    const std::unordered_map<std::string, std::string>& getFullPathCache() const { return _fullPathCache; }

protected:
    FileUtils();

    virtual bool init();
    virtual std::string getNewFilename(const std::string& filename);
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename);

    // The file's bytes with the fopen mode, or empty data (logged) when it
    // cannot be read.
    Data readFile(const std::string& filename, const char* mode);

    static FileUtils* s_sharedFileUtils;

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    std::unordered_map<std::string, std::string> _fullPathCache;

private:
    static bool s_popupNotify;
};

}  // namespace tessera
