#include "tessera/foundation/PoolManager.h"

namespace tessera {

PoolManager* PoolManager::s_instance = nullptr;

PoolManager* PoolManager::getInstance() {
    if (s_instance == nullptr) {
        // Published before the default pool exists: its constructor pushes
        // itself through this very instance.
        s_instance = new PoolManager();
        auto* defaultPool = new AutoreleasePool("tessera autorelease pool");
        s_instance->_currentPool = defaultPool;
        s_instance->push(defaultPool);
    }
    return s_instance;
}

void PoolManager::destroyInstance() {
    // The instance stays published while the pools are deleted, because their
    // destructors pop through getInstance().
    delete s_instance;
    s_instance = nullptr;
}

PoolManager::~PoolManager() {
    while (!_poolStack.empty()) {
        AutoreleasePool* pool = _poolStack.back();
        _poolStack.pop_back();
        // A pool deleted before may still be the current one (its pop kept the
        // current pool when one entry was left); objects that destructors
        // autorelease while this pool clears must go into this one.
        _currentPool = pool;
        delete pool;
    }
    _currentPool = nullptr;
}

void PoolManager::push(AutoreleasePool* pool) {
    _poolStack.push_back(pool);
    _currentPool = pool;
}

void PoolManager::pop() {
    if (_poolStack.empty()) {
        return;
    }
    _poolStack.pop_back();
    if (_poolStack.size() > 1) {
        _currentPool = _poolStack.back();
    }
}

}  // namespace tessera
