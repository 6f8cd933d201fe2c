/*
 * Creates the single manager on first call through thread-safe static initialisation; it is never
 * deleted.
 */
#include "tessera/foundation/ScriptEngineManager.h"

namespace tessera {

ScriptEngineManager* ScriptEngineManager::getInstance() {
    static ScriptEngineManager* instance = new ScriptEngineManager();
    return instance;
}

}  // namespace tessera
