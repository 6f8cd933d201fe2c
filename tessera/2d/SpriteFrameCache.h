#pragma once

#include <string>

#include "tessera/foundation/Ref.h"
#include "tessera/foundation/RefMap.h"
#include "tessera/foundation/Value.h"

namespace tessera {

class SpriteFrame;

// The process-wide sprite frames by name, with aliases of names. Nothing fills
// it: the game makes its frames from files. Main thread only.
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Looks the name up among the frames, then among the aliases; null when
    // neither knows it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

private:
    SpriteFrameCache();

    RefMap<SpriteFrame> _spriteFrames;
    ValueMap _spriteFramesAliases;
};

}  // namespace tessera
