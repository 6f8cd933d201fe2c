#pragma once

#include <atomic>
#include <cstdint>

namespace tessera {

// Base of every engine object: reference-counted, destroyed when the count
// falls to zero. The count and the id counter are atomic because the HTTP
// worker retains and releases its requests and responses on its own thread.
class Ref {
public:
    virtual ~Ref();

    void retain();
    void release();
    // Hands one release to the current autorelease pool; the count is unchanged.
    Ref* autorelease();

    unsigned int getReferenceCount() const { return _referenceCount.load(std::memory_order_relaxed); }
    unsigned int getId() const { return _id; }
    int getScriptId() const { return _scriptId; }

protected:
    Ref();

    std::atomic<unsigned int> _referenceCount;
    unsigned int _id;
    int _scriptId;

private:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
};

// The factories' common ending: an initialised object is handed to the
// current pool, one whose initialisation failed is deleted.
template <class T>
T* autoreleaseIfInitialised(T* object, bool initialised) {
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Points a retaining field at another object: the new one is retained
// before the old one is released, so giving the same object is safe.
template <class T>
void setRetained(T*& field, T* object) {
    if (object == field) {
        return;
    }
    if (object != nullptr) {
        object->retain();
    }
    if (field != nullptr) {
        field->release();
    }
    field = object;
}

}  // namespace tessera
