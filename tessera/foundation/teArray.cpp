/*
 * Manages a C-style growable array of Ref pointers whose slots own a reference: append retains,
 * removal and clearing release, and free releases everything before freeing the block. Slots are
 * allocated zeroed with calloc and grown by doubling through realloc, and lookups compare
 * pointers, not contents.
 */
#include "tessera/foundation/teArray.h"

#include <cstdlib>
#include <cstring>

#include "tessera/foundation/Ref.h"

namespace {
constexpr int kDefaultCapacity = 7;

tessera::Ref** allocateSlots(int capacity) {
    return static_cast<tessera::Ref**>(std::calloc(static_cast<size_t>(capacity), sizeof(tessera::Ref*)));
}
}  // namespace

teArray* teArrayNew(int capacity) {
    // Zero or a negative request falls back to the default, so capacity is always at least 1 and
    // each doubling adds room.
    if (capacity <= 0) {
        capacity = kDefaultCapacity;
    }
    auto* array = static_cast<teArray*>(std::malloc(sizeof(teArray)));
    array->count = 0;
    array->capacity = capacity;
    array->items = allocateSlots(capacity);
    return array;
}

void teArrayFree(teArray*& array) {
    if (array == nullptr) {
        return;
    }
    teArrayRemoveAllObjects(array);
    std::free(array->items);
    std::free(array);
    array = nullptr;
}

void teArrayRemoveAllObjects(teArray* array) {
    while (array->count > 0) {
        // Releases from the end, decrementing count first, so count never covers a slot whose
        // object is being destroyed.
        array->count--;
        array->items[array->count]->release();
    }
}

void teArrayDoubleCapacity(teArray* array) {
    array->capacity *= 2;
    auto* grown = static_cast<tessera::Ref**>(
        std::realloc(array->items, static_cast<size_t>(array->capacity) * sizeof(tessera::Ref*)));
    array->items = grown;
}

void teArrayEnsureExtraCapacity(teArray* array, int extra) {
    // Doubles until count + extra fits; with 4 of 4 slots used and extra 1, one doubling gives 8.
    while (array->capacity < array->count + extra) {
        teArrayDoubleCapacity(array);
    }
}

int teArrayGetIndexOfObject(teArray* array, tessera::Ref* object) {
    for (int index = 0; index < array->count; ++index) {
        if (array->items[index] == object) {
            return index;
        }
    }
    return -1;
}

bool teArrayContainsObject(teArray* array, tessera::Ref* object) {
    return teArrayGetIndexOfObject(array, object) != -1;
}

void teArrayAppendObject(teArray* array, tessera::Ref* object) {
    teArrayEnsureExtraCapacity(array, 1);
    object->retain();
    array->items[array->count] = object;
    array->count++;
}

void teArrayRemoveObjectAtIndex(teArray* array, int index, bool releaseObject) {
    tessera::Ref* removed = array->items[index];
    array->count--;
    // The number of entries after the removed slot: removing index 1 of 4 leaves count 3 and moves
    // 2 pointers down one place.
    int following = array->count - index;
    if (following > 0) {
        std::memmove(&array->items[index], &array->items[index + 1],
                     static_cast<size_t>(following) * sizeof(tessera::Ref*));
    }
    // Released only once its slot is gone, so a destructor that walks the
    // array never meets it.
    if (releaseObject && removed != nullptr) {
        removed->release();
    }
}
