/*
 * Streams Base64 text into a temporary file beside its target and renames it over the target once
 * complete. open makes the temporary file, append decodes whole four-character groups and writes
 * them while the decoded size stays within kMaxBytes, and finish closes the file and either
 * renames or removes it. The destructor removes the temporary file only when finish never ran.
 */
#include "tessera/foundation/ConsoleUpload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/storage/WriteAll.h"
#include "tessera/foundation/Base64.h"

namespace tessera {

namespace {

constexpr size_t kGroupSize = 4;
constexpr size_t kGroupBytes = 3;
// The characters a name may not hold, besides the zero byte.
constexpr char kForbiddenNameCharacters[] = ":/\\?%*<>\"|\r\n\t";

}  // namespace

bool ConsoleUpload::isValidName(const std::string& name) {
    // Any "..", not only a whole one, is refused: "a..b" fails as well as "..".
    if (name.empty() || name == "." || name.find("..") != std::string::npos) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char character) {
        return character == '\0' || std::strchr(kForbiddenNameCharacters, character) != nullptr;
    });
}

ConsoleUpload::~ConsoleUpload() {
    if (_file >= 0) {
        ::close(_file);
        ::unlink(_temporaryPath.c_str());
    }
}

bool ConsoleUpload::open(const std::string& folder, const std::string& name) {
    _name = name;
    // The folder is joined with no separator added, so it must end in one for both paths to lie
    // inside it.
    _temporaryPath = folder + ".upload-XXXXXX";
    _finalPath = folder + name;
    // mkostemp rewrites the six X characters in the string itself, so _temporaryPath afterwards
    // names the file actually made.
    _file = ::mkostemp(_temporaryPath.data(), O_CLOEXEC);
    return _file >= 0;
}

// Past the largest size, or once a write has failed, the rest is only counted.
void ConsoleUpload::append(const char* data, size_t size) {
    if (!_written || _size > kMaxBytes) {
        return;
    }
    // Room for every group this call can complete plus one spare group: with 2 characters pending
    // and 7 received, 9 / 4 = 2 groups give 6 bytes, sized 10.
    std::vector<unsigned char> decoded((_pending + size) / kGroupSize * kGroupBytes + kGroupSize);
    size_t decodedLength = 0;
    for (size_t index = 0; index < size; ++index) {
        _group[_pending++] = static_cast<unsigned char>(data[index]);
        if (_pending == kGroupSize) {
            _pending = 0;
            decodedLength += static_cast<size_t>(
                std::max(0, base64DecodeInto(_group, kGroupSize, decoded.data() + decodedLength)));
        }
    }
    _size += decodedLength;
    // Once the size passes kMaxBytes, this call's bytes are not written and later calls return at
    // once; finish then reports TooLarge.
    _written = _size > kMaxBytes || host::writeAll(_file, decoded.data(), decodedLength);
}

ConsoleUpload::Result ConsoleUpload::finish() {
    // close is checked because a write error can first show when the file is closed.
    const bool closed = ::close(_file) == 0;
    _file = -1;
    if (_size <= kMaxBytes && _written && closed &&
        std::rename(_temporaryPath.c_str(), _finalPath.c_str()) == 0) {
        return Result::Written;
    }
    ::unlink(_temporaryPath.c_str());
    return _size > kMaxBytes ? Result::TooLarge : Result::Failed;
}

}  // namespace tessera
