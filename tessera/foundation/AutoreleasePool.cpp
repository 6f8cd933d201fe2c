/*
 * Collects objects that are owed a release and releases them in batches. Construction registers
 * the pool with the pool manager, and destruction clears it and then unregisters it.
 */
#include "tessera/foundation/AutoreleasePool.h"

#include <algorithm>

#include "tessera/foundation/PoolManager.h"
#include "tessera/foundation/Ref.h"

namespace tessera {

namespace {
constexpr size_t kReservedEntries = 150;
}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjects.reserve(kReservedEntries);
    _releasing.reserve(kReservedEntries);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    // No later clear will come for what the releases autorelease here.
    while (!_managedObjects.empty()) {
        clear();
    }
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) {
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear() {
    if (_isClearing) {
        return;
    }
    _isClearing = true;
    // Swapping lets releases autorelease into an empty list instead of the one being walked; the
    // flag makes a nested clear return at once.
    _releasing.swap(_managedObjects);
    for (Ref* object : _releasing) {
        object->release();
    }
    _releasing.clear();
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

}  // namespace tessera
