#pragma once

#include <unordered_map>

#include "tessera/foundation/Ref.h"

namespace tessera {

// Which render-queue numbers are in use by group commands; owned by the renderer.
class GroupCommandManager : public Ref {
public:
    GroupCommandManager();

private:
    std::unordered_map<int, bool> _groupMapping;
};

}  // namespace tessera
