/*
 * Construction only caps the mapping's load factor at one.
 */
#include "tessera/2d/GroupCommandManager.h"

namespace tessera {

GroupCommandManager::GroupCommandManager() {
    _groupMapping.max_load_factor(1.0f);
}

}  // namespace tessera
