/*
 * Keeps one lazily made, process-wide table of sprite frames by name and a map from alias names to
 * frame names, and looks frames up through either one.
 */
#include "tessera/2d/SpriteFrameCache.h"

#include "tessera/2d/SpriteFrame.h"

namespace tessera {

namespace {
constexpr size_t kReservedEntries = 20;
SpriteFrameCache* sharedSpriteFrameCache = nullptr;
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (sharedSpriteFrameCache == nullptr) {
        sharedSpriteFrameCache = new SpriteFrameCache();
    }
    return sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    if (sharedSpriteFrameCache != nullptr) {
        sharedSpriteFrameCache->release();
        // Cleared so that the next getInstance makes a fresh cache.
        sharedSpriteFrameCache = nullptr;
    }
}

SpriteFrameCache::SpriteFrameCache() {
    _spriteFramesAliases.reserve(kReservedEntries);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    if (SpriteFrame* frame = _spriteFrames.at(name)) {
        return frame;
    }
    auto alias = _spriteFramesAliases.find(name);
    if (alias == _spriteFramesAliases.end()) {
        return nullptr;
    }
    // Only one step of aliasing: the alias's value is looked up among the frames, never among the
    // aliases again.
    const std::string frameName = alias->second.asString();
    return frameName.empty() ? nullptr : _spriteFrames.at(frameName);
}

}  // namespace tessera
