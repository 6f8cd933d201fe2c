#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tessera {

// A vector of object pointers that owns one reference to each element.
// Elements leave the vector before they are released, so a destructor run by
// the release never sees a dangling slot.
template <class T>
class RefVector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& other) : _data(other._data) { retainAll(); }
    RefVector(RefVector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~RefVector() { clear(); }

    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            RefVector taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    void reserve(size_t capacity) { _data.reserve(capacity); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    T* at(size_t index) const { return _data.at(index); }
    T* front() const { return _data.front(); }
    T* back() const { return _data.back(); }
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    // The index of the first slot holding the object, or -1.
    ptrdiff_t getIndex(T* object) const {
        auto found = std::find(_data.begin(), _data.end(), object);
        return found == _data.end() ? -1 : found - _data.begin();
    }
    bool contains(T* object) const { return getIndex(object) >= 0; }

    void pushBack(T* object) {
        object->retain();
        _data.push_back(object);
    }

    void erase(size_t index) {
        T* object = _data[index];
        _data.erase(_data.begin() + static_cast<ptrdiff_t>(index));
        object->release();
    }

    // Erases the first slot holding the object; nothing when it is absent.
    void eraseObject(T* object) {
        ptrdiff_t index = getIndex(object);
        if (index >= 0) {
            erase(static_cast<size_t>(index));
        }
    }

    // Retains the new object before releasing the old one, so replacing an
    // element with itself keeps it alive.
    void replace(size_t index, T* object) {
        object->retain();
        T* old = _data[index];
        _data[index] = object;
        old->release();
    }

    void clear() {
        std::vector<T*> released;
        released.swap(_data);
        for (T* object : released) {
            object->release();
        }
    }

    void swap(RefVector& other) noexcept { _data.swap(other._data); }

private:
    void retainAll() {
        for (T* object : _data) {
            object->retain();
        }
    }

    std::vector<T*> _data;
};

}  // namespace tessera
