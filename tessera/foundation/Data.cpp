/*
 * Owns one malloc block and its size. Copies duplicate the bytes through copy, moves take the
 * pointer and leave the source empty, and clear and the destructor free the block, so every block
 * handed in must come from malloc.
 */
#include "tessera/foundation/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "tessera/foundation/Log.h"

namespace tessera {

// An empty buffer, shared as a null result.
const Data Data::Null;

Data::Data(const Data& other) {
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data& Data::operator=(const Data& other) {
    if (this != &other) {
        copy(other._bytes, other._size);
    }
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = std::exchange(other._bytes, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

Data::~Data() {
    clear();
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    // The new block is filled before the old one is freed, so the source may
    // lie inside the bytes being replaced.
    unsigned char* copied = nullptr;
    if (size > 0) {
        copied = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (copied == nullptr) {
            log("Data: cannot allocate %zd bytes", size);
        } else {
            std::memcpy(copied, bytes, static_cast<size_t>(size));
        }
    }
    // When allocation fails the old bytes are still cleared, so the buffer ends empty rather than
    // keeping its earlier contents.
    clear();
    if (copied != nullptr) {
        _bytes = copied;
        _size = size;
    }
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    // Handing back the block already held does not free it; only the size changes.
    if (bytes != _bytes) {
        std::free(_bytes);
    }
    _bytes = bytes;
    _size = size;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

}  // namespace tessera
