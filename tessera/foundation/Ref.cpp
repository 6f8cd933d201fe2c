/*
 * Reference counting for engine objects. The count starts at 1, retain adds one, and release
 * deletes the object when the last reference goes. Autorelease hands the object to the current
 * pool, and the destructor informs the script engine.
 */
#include "tessera/foundation/Ref.h"

#include "tessera/foundation/PoolManager.h"
#include "tessera/foundation/ScriptEngineManager.h"

namespace tessera {

namespace {
// Gives each object a distinct id starting at 1; atomic so that objects built on different threads
// do not share one.
std::atomic<unsigned int> objectCount{0};
}

Ref::Ref() : _referenceCount(1), _id(++objectCount), _scriptId(0) {}

Ref::~Ref() {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine == nullptr) {
        return;
    }
    // Only objects bound to a script are reported, unless the engine asks to hear about every
    // object.
    if (_scriptId != 0 || engine->getScriptType() == kScriptTypeWantsEveryObject) {
        engine->removeScriptObjectByObject(this);
    }
}

// Relaxed order is enough: the caller already holds a reference, so the object cannot vanish
// meanwhile.
void Ref::retain() { _referenceCount.fetch_add(1, std::memory_order_relaxed); }

void Ref::release() {
    // fetch_sub returns the previous count, so 1 means this was the last reference. acq_rel makes
    // the other threads' writes visible before the delete.
    if (_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace tessera
