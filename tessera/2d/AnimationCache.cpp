/*
 * A lazily made, process-wide map from names to animations. getInstance creates the cache on first
 * use; destroyInstance releases it and clears the pointer, so a later getInstance builds a fresh,
 * empty one. The destructor releases every stored animation.
 */
#include "tessera/2d/AnimationCache.h"

#include "tessera/2d/Animation.h"

namespace tessera {

namespace {
// Null until the first call to getInstance.
AnimationCache* sharedAnimationCache = nullptr;
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (sharedAnimationCache == nullptr) {
        sharedAnimationCache = new AnimationCache();
    }
    return sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    if (sharedAnimationCache != nullptr) {
        // Releases the reference that came from new in getInstance.
        sharedAnimationCache->release();
        sharedAnimationCache = nullptr;
    }
}

AnimationCache::AnimationCache() {
    // The table rehashes once its elements outnumber its buckets.
    _animations.max_load_factor(1.0f);
}

AnimationCache::~AnimationCache() {
    for (auto& entry : _animations) {
        // Each stored animation counts as holding one reference that belongs to the cache.
        entry.second->release();
    }
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    // find, unlike operator[], never inserts anything, which lets this lookup be const and return
    // null for an unknown name.
    auto found = _animations.find(name);
    return found == _animations.end() ? nullptr : found->second;
}

}  // namespace tessera
