#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "tessera/2d/ExtraAction.h"
#include "tessera/2d/FiniteTimeAction.h"
#include "tessera/foundation/Log.h"

namespace tessera {

// Folds the list given to Sequence::create or Spawn::create from the left
// into pairs made by makePair: (a, b, c) becomes ((a, b), c), and a lone
// action is paired with an ExtraAction. The list may end with a null. Any
// other null (an unsupported reverse, say) gives null and a log line: ending
// the list there would silently drop the actions after it.
template <class Pair>
Pair* foldActionList(std::initializer_list<FiniteTimeAction*> list,
                     Pair* (*makePair)(FiniteTimeAction*, FiniteTimeAction*), const char* caller) {
    FiniteTimeAction* const* actions = list.begin();
    size_t count = list.size();
    if (count > 0 && actions[count - 1] == nullptr) {
        --count;
    }
    FiniteTimeAction* const* firstNull = std::find(actions, actions + count, nullptr);
    if (count == 0 || firstNull != actions + count) {
        log("%s: action %zu of the list is null; making nothing", caller,
            static_cast<size_t>(firstNull - actions) + 1);
        return nullptr;
    }
    if (count == 1) {
        return makePair(actions[0], ExtraAction::create());
    }
    Pair* folded = makePair(actions[0], actions[1]);
    for (size_t index = 2; index < count; ++index) {
        folded = makePair(folded, actions[index]);
    }
    return folded;
}

}  // namespace tessera
