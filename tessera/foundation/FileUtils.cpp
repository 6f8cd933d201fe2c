/*
 * Finds resource files by mapping a name through the lookup dictionary and then trying each search
 * path with each resolution directory, in that nesting, and caches each name it resolves. Changing
 * the search paths, the resolution order or the dictionary clears that cache. Reads resolve the
 * name first and refuse anything that did not become an absolute path; files and zip members come
 * back as malloc blocks. The shared instance pointer is freed by destroyInstance.
 */
#include "tessera/foundation/FileUtils.h"

#include <sys/stat.h>
#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "tessera/foundation/Log.h"

namespace tessera {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;
// Popup notification is on until setPopupNotify turns it off.
bool FileUtils::s_popupNotify = true;

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Closes the archive on every return path once unzOpen succeeded.
struct ZipCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// An empty path stays empty, which is how the plain resolution entry "" adds no directory.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// The whole file in a block from malloc (never null on success, even for an
// empty file), or null after one logged line. Only regular files are read,
// with the size from their status: a folder, a pipe or a device has no size
// to read, and opening a pipe would wait for a writer.
unsigned char* readWholeFile(const std::string& fullPath, const char* mode, size_t* bytesRead) {
    *bytesRead = 0;
    struct stat status;
    // When stat fails the file is still opened, so fopen's errno names the reason in the log.
    if (stat(fullPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        log("FileUtils: cannot load %s: not a regular file", fullPath.c_str());
        return nullptr;
    }
    FileHandle file(std::fopen(fullPath.c_str(), mode));
    if (!file) {
        log("FileUtils: cannot load %s: %s", fullPath.c_str(), std::strerror(errno));
        return nullptr;
    }
    // Checked again on the open handle, since the path may have been replaced between stat and
    // fopen.
    if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) {
        log("FileUtils: cannot load %s: not a regular file", fullPath.c_str());
        return nullptr;
    }
    auto size = static_cast<size_t>(status.st_size);
    // One byte for an empty file, so success is never a null pointer.
    auto* bytes = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    if (bytes == nullptr) {
        log("FileUtils: cannot load %s: no memory for %zu bytes", fullPath.c_str(), size);
        return nullptr;
    }
    *bytesRead = std::fread(bytes, 1, size, file.get());
    // bytesRead may be below the size if the file shrank; only a real read error fails.
    if (std::ferror(file.get())) {
        log("FileUtils: cannot load %s: read error", fullPath.c_str());
        std::free(bytes);
        *bytesRead = 0;
        return nullptr;
    }
    return bytes;
}

}  // namespace

FileUtils::FileUtils() = default;

FileUtils::~FileUtils() = default;

void FileUtils::destroyInstance() {
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

// Search starts with the default root alone and the plain directory as the only resolution.
bool FileUtils::init() {
    _searchPathArray.push_back(_defaultResRootPath);
    _searchResolutionsOrderArray.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries() {
    _fullPathCache.clear();
}

// An empty file, like a missing one, gives an empty Data; the one-byte block is freed.
Data FileUtils::readFile(const std::string& filename, const char* mode) {
    Data data;
    if (filename.empty()) {
        return data;
    }
    ssize_t size = 0;
    unsigned char* bytes = getFileData(filename, mode, &size);
    if (size == 0) {
        std::free(bytes);
        return data;
    }
    data.fastSet(bytes, size);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    Data data = readFile(filename, "rt");
    if (data.isNull()) {
        return "";
    }
    const char* text = reinterpret_cast<const char*>(data.getBytes());
    // strnlen stops at the first NUL byte, so text after it is dropped.
    return std::string(text, strnlen(text, static_cast<size_t>(data.getSize())));
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    return readFile(filename, "rb");
}

// size may be null; when given it is 0 on any failure.
unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) {
    if (size != nullptr) {
        *size = 0;
    }
    // fullPathForFilename hands back the name unchanged when nothing matches, and a relative name
    // is refused below.
    std::string fullPath = fullPathForFilename(filename);
    // An unresolved relative name would otherwise be opened in whatever the
    // working directory happens to be.
    if (!isAbsolutePath(fullPath)) {
        log("FileUtils: cannot load \"%s\": no such file among the resources", filename.c_str());
        return nullptr;
    }
    size_t bytesRead = 0;
    unsigned char* bytes = readWholeFile(fullPath, mode, &bytesRead);
    if (size != nullptr) {
        *size = static_cast<ssize_t>(bytesRead);
    }
    return bytes;
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             ssize_t* size) {
    if (size != nullptr) {
        *size = 0;
    }
    // An empty archive name fails without logging.
    if (zipFilePath.empty()) {
        return nullptr;
    }
    std::string archivePath = fullPathForFilename(zipFilePath);
    if (!isAbsolutePath(archivePath)) {
        log("FileUtils: cannot open the archive \"%s\": no such file among the resources",
            zipFilePath.c_str());
        return nullptr;
    }
    // minizip would open a pipe and wait for a writer, for ever.
    struct stat status;
    if (stat(archivePath.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        log("FileUtils: cannot open the archive %s: not a regular file", archivePath.c_str());
        return nullptr;
    }
    ZipHandle archive(unzOpen(archivePath.c_str()));
    if (!archive) {
        log("FileUtils: cannot open the archive %s", archivePath.c_str());
        return nullptr;
    }
    constexpr int kCaseSensitive = 1;
    // Member names are matched case-sensitively.
    if (unzLocateFile(archive.get(), filename.c_str(), kCaseSensitive) != UNZ_OK) {
        log("FileUtils: the archive %s holds no \"%s\"", archivePath.c_str(), filename.c_str());
        return nullptr;
    }
    char memberName[260];
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive.get(), &info, memberName, sizeof memberName, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        unzOpenCurrentFile(archive.get()) != UNZ_OK) {
        log("FileUtils: cannot open \"%s\" in the archive %s", filename.c_str(), archivePath.c_str());
        return nullptr;
    }

    // The size is what the member really inflates to: the header's figure is
    // only checked against it, never trusted for the allocation or the result.
    std::vector<unsigned char> contents;
    unsigned char chunk[65536];
    int count = 0;
    // A member too large to hold ends like an inflation error instead of throwing out of this
    // function.
    try {
        while ((count = unzReadCurrentFile(archive.get(), chunk, sizeof chunk)) > 0) {
            contents.insert(contents.end(), chunk, chunk + count);
        }
    } catch (const std::bad_alloc&) {
        count = UNZ_INTERNALERROR;
    }
    // Closed only after the whole member was read, which is when minizip reports a CRC mismatch.
    int closed = unzCloseCurrentFile(archive.get());
    const char* failure = nullptr;
    // Checked in this order: read failure, then the size against the header, then the CRC, then
    // the close.
    if (count < 0) {
        failure = "it cannot be inflated";
    } else if (contents.size() != info.uncompressed_size) {
        failure = "its size differs from the archive's record";
    } else if (closed == UNZ_CRCERROR) {
        failure = "its CRC does not match";
    } else if (closed != UNZ_OK) {
        failure = "it cannot be closed";
    }
    if (failure != nullptr) {
        log("FileUtils: \"%s\" in the archive %s is corrupt: %s", filename.c_str(), archivePath.c_str(),
            failure);
        return nullptr;
    }

    // One byte for an empty member, as for empty files; the caller frees the block with free.
    auto* bytes = static_cast<unsigned char*>(std::malloc(contents.empty() ? 1 : contents.size()));
    if (bytes == nullptr) {
        log("FileUtils: no memory for \"%s\" of the archive %s", filename.c_str(), archivePath.c_str());
        return nullptr;
    }
    if (!contents.empty()) {
        std::memcpy(bytes, contents.data(), contents.size());
    }
    if (size != nullptr) {
        *size = static_cast<ssize_t>(contents.size());
    }
    return bytes;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    // Absolute names are neither looked up nor cached.
    if (isAbsolutePath(filename)) {
        return filename;
    }
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) {
        return cached->second;
    }
    // The dictionary maps the name first; the cache is keyed by the original name.
    std::string newFilename = getNewFilename(filename);
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    // Unresolved names come back unchanged and are not cached, so each later call searches again.
    return filename;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) {
        return;
    }
    // The whole file is dropped unless its metadata version is exactly 1.
    ValueMap dictionary = getValueMapFromFile(fullPath);
    if (dictionary.empty()) {
        return;
    }
    const ValueMap& lookupFile = dictionary;
    auto metadata = lookupFile.find("metadata");
    int version = 0;
    if (metadata != lookupFile.end()) {
        const ValueMap& metadataMap = metadata->second.asValueMap();
        auto versionEntry = metadataMap.find("version");
        if (versionEntry != metadataMap.end()) {
            version = versionEntry->second.asInt();
        }
    }
    if (version != 1) {
        return;
    }
    auto filenames = lookupFile.find("filenames");
    // A version-1 file without filenames installs an empty dictionary, so names are no longer
    // mapped.
    setFilenameLookupDictionary(filenames != lookupFile.end() ? filenames->second.asValueMap() : ValueMap());
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    _fullPathCache.clear();
    _filenameLookupDict = filenameLookupDict;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) {
    // Keeps relativeFile up to its last slash: "ui/a.plist" with "b.png" gives "ui/b.png"; with no
    // slash, npos plus one is 0 and only the mapped name remains.
    return relativeFile.substr(0, relativeFile.rfind('/') + 1) + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    _fullPathCache.clear();
    _searchResolutionsOrderArray.clear();
    // An empty entry means the plain directory; when none is given it is searched last.
    bool plainDirectoryGiven = false;
    for (const std::string& order : searchResolutionsOrder) {
        if (order.empty()) {
            plainDirectoryGiven = true;
        }
        _searchResolutionsOrderArray.push_back(withTrailingSlash(order));
    }
    // With {"hd"} the order becomes "hd/" then "", so each search path tries its hd folder before
    // itself.
    if (!plainDirectoryGiven) {
        _searchResolutionsOrderArray.push_back("");
    }
}

// Appended after everything, plain directory included, and the cache is kept.
void FileUtils::addSearchResolutionsOrder(const std::string& order) {
    _searchResolutionsOrderArray.push_back(withTrailingSlash(order));
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() {
    return _searchResolutionsOrderArray;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    _fullPathCache.clear();
    _searchPathArray.clear();
    bool defaultRootGiven = false;
    for (const std::string& searchPath : searchPaths) {
        // Relative entries go under the default root, so "hd" becomes the root followed by "hd/".
        std::string path =
            withTrailingSlash((isAbsolutePath(searchPath) ? "" : _defaultResRootPath) + searchPath);
        if (path == _defaultResRootPath) {
            defaultRootGiven = true;
        }
        _searchPathArray.push_back(path);
    }
    // The default root is always searched, last unless given in the list.
    if (!defaultRootGiven) {
        _searchPathArray.push_back(_defaultResRootPath);
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return _searchPathArray;
}

bool FileUtils::isFileFound(const std::string& filename) {
    if (isAbsolutePath(filename)) {
        return isFileExist(filename);
    }
    // A cached name counts as found without checking that the file still exists.
    if (_fullPathCache.count(filename) != 0) {
        return true;
    }
    std::string newFilename = getNewFilename(filename);
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                _fullPathCache.emplace(filename, fullPath);
                return true;
            }
        }
    }
    return false;
}

// Only a leading slash makes a path absolute; an empty path is relative.
bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

void FileUtils::setPopupNotify(bool notify) {
    s_popupNotify = notify;
}

bool FileUtils::isPopupNotify() {
    return s_popupNotify;
}

ValueMap FileUtils::getValueMapFromFile(const std::string&) {
    return ValueMap();
}

bool FileUtils::writeToFile(ValueMap&, const std::string&) {
    return false;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string&) {
    return ValueVector();
}

std::string FileUtils::getNewFilename(const std::string& filename) {
    auto entry = _filenameLookupDict.find(filename);
    return entry != _filenameLookupDict.end() ? entry->second.asString() : filename;
}

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) {
    // The resolution directory goes between the name's own folders and its file: "ui/button.png"
    // with "hd/" under "/res/" gives "/res/ui/hd/button.png".
    size_t slash = filename.rfind('/');
    std::string directoryPart = slash == std::string::npos ? "" : filename.substr(0, slash + 1);
    std::string filePart = slash == std::string::npos ? filename : filename.substr(slash + 1);
    return getFullPathForDirectoryAndFilename(searchPath + directoryPart + resolutionDirectory, filePart);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) {
    // An empty result means the file does not exist there, which the search loops use to try the
    // next pair.
    std::string fullPath = withTrailingSlash(directory) + filename;
    return isFileExist(fullPath) ? fullPath : "";
}

}  // namespace tessera
