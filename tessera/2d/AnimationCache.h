#pragma once

#include <string>
#include <unordered_map>

#include "tessera/foundation/Ref.h"

namespace tessera {

class Animation;

// The process-wide animations by name. Nothing fills it: the game builds its
// animations in code. Main thread only.
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    ~AnimationCache() override;

    // Null when the name is unknown.
    Animation* getAnimation(const std::string& name) const;

private:
    AnimationCache();

    std::unordered_map<std::string, Animation*> _animations;
};

}  // namespace tessera
