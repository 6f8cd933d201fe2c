#pragma once

#include <deque>

#include "tessera/foundation/AutoreleasePool.h"

namespace tessera {

// The stack of autorelease pools. The default pool sits twice at the bottom,
// so a pool pushed later and then destroyed leaves the default one current.
class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _currentPool; }
    void push(AutoreleasePool* pool);
    void pop();

    size_t getStackSize() const { return _poolStack.size(); }

private:
    PoolManager() = default;
    ~PoolManager();

    static PoolManager* s_instance;

    std::deque<AutoreleasePool*> _poolStack;
    AutoreleasePool* _currentPool = nullptr;
};

}  // namespace tessera
