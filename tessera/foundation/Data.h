#pragma once

#include <sys/types.h>

namespace tessera {

// An owned byte buffer, as file reads return it. Copies copy the bytes,
// moves hand them over.
class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data();

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    // Replaces the bytes with a copy of the given ones.
    void copy(const unsigned char* bytes, ssize_t size);
    // Takes ownership of a block from malloc, without copying it.
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

}  // namespace tessera
