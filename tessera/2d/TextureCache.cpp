/*
 * Keeps one reference to each texture under its key, normally a file's full path. addImage decodes
 * and uploads on the calling thread. addImageAsync queues a request for the loading thread,
 * started on first use, which turns it into an AsyncResult holding a decoded Image. A scheduled
 * main-thread callback takes one result a frame, makes or finds the texture and calls back.
 * _asyncRefCount counts requests not yet answered and keeps that callback scheduled while any
 * remain, and _texturesMutex lets the loading thread check the cache while the main thread changes
 * it.
 */
#include "tessera/2d/TextureCache.h"

#include <cstdio>

#include "tessera/2d/Image.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Scheduler.h"
#include "tessera/foundation/StringUtils.h"

namespace tessera {

namespace {

// snprintf cuts any longer line, such as one with a very long path, to this size.
constexpr size_t kInfoLineLength = 4096;

std::string fullPathOf(const std::string& path) {
    FileUtils* fileUtils = FileUtils::getInstance();
    return fileUtils != nullptr ? fileUtils->fullPathForFilename(path) : std::string();
}

}  // namespace

TextureCache::~TextureCache() {
    // The thread is joined first, so no result arrives while the leftovers are released; their
    // callbacks are not called.
    waitForQuit();
    for (AsyncResult& result : _results) {
        if (result.image != nullptr) {
            result.image->release();
        }
    }
    for (auto& entry : _textures) {
        // The cache holds one reference per texture, given up here.
        entry.second->release();
    }
}

std::string TextureCache::description() const {
    return StringUtils::format("<TextureCache | Number of textures = %d>",
                               static_cast<int>(_textures.size()));
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = fullPathOf(path);
    // An empty full path is treated as a file that was not found.
    if (fullPath.empty()) {
        log("TextureCache::addImage: no file named \"%s\"", path.c_str());
        return nullptr;
    }
    // A hit is returned without a retain, as is every texture this method returns.
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        return cached->second;
    }

    auto* image = new Image();
    if (!image->initWithImageFile(fullPath)) {
        log("TextureCache::addImage: cannot decode %s", fullPath.c_str());
        image->release();
        return nullptr;
    }
    auto* texture = new Texture2D();
    // The reference from new becomes the cache's; on failure it is given up.
    if (texture->initWithImage(image)) {
        storeTexture(fullPath, texture);
    } else {
        log("TextureCache::addImage: cannot make a texture of %s", fullPath.c_str());
        texture->release();
        texture = nullptr;
    }
    // The image is released on both paths.
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    // The key is used as given and is not resolved to a full path.
    const auto cached = _textures.find(key);
    if (cached != _textures.end()) {
        return cached->second;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        log("TextureCache::addImage: cannot make a texture for the key \"%s\"", key.c_str());
        texture->release();
        return nullptr;
    }
    storeTexture(key, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, const AsyncCallback& callback) {
    const std::string fullPath = fullPathOf(path);
    // Unlike addImage, an empty full path is not refused here; it is queued like any other.
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        callback(cached->second);
        return;
    }

    // The loading thread starts on first use, or again after waitForQuit; the quit flag is cleared
    // so the new thread does not stop at once.
    if (_loadingThread == nullptr) {
        _needQuit = false;
        _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImage, this);
    }
    // The per-frame callback is scheduled when the first pending request arrives and stays
    // scheduled until addImageAsyncCallback brings the count back to zero.
    if (_asyncRefCount == 0) {
        Director::getInstance()->getScheduler()->schedule(
            static_cast<SEL_SCHEDULE>(&TextureCache::addImageAsyncCallback), this, 0.0f, false);
    }
    ++_asyncRefCount;

    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requests.push({fullPath, callback});
    }
    // The notify comes after the lock is released, so the woken thread can take the mutex at once.
    _sleepCondition.notify_one();
}

void TextureCache::loadImage() {
    for (;;) {
        AsyncRequest request;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            // The predicate covers spurious wakeups and a notify sent before the wait began.
            _sleepCondition.wait(lock, [this] { return _needQuit || !_requests.empty(); });
            // Quitting returns only once the queue is empty, so every request already queued is
            // still decoded.
            if (_requests.empty()) {
                return;
            }
            request = std::move(_requests.front());
            _requests.pop();
        }

        Image* image = nullptr;
        // A path already cached, or with a result still waiting, is not decoded again. Its result
        // carries a null image, and the callback finds the texture stored by then because results
        // are handled in order.
        if (!isCached(request.fullPath) && !hasResultFor(request.fullPath)) {
            image = new Image();
            // The thread-safe decoder is used because this runs on the loading thread.
            if (!image->initWithImageFileThreadSafe(request.fullPath)) {
                image->release();
                image = nullptr;
            }
        }

        std::lock_guard<std::mutex> lock(_resultMutex);
        // Every request taken from the queue yields one result, which is what lets the pending
        // count reach zero.
        _results.push_back({std::move(request), image});
    }
}

bool TextureCache::isCached(const std::string& fullPath) const {
    // This locks because the loading thread calls it while the main thread may be storing or
    // removing textures.
    std::lock_guard<std::mutex> lock(_texturesMutex);
    return _textures.count(fullPath) != 0;
}

bool TextureCache::hasResultFor(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(_resultMutex);
    for (const AsyncResult& result : _results) {
        if (result.request.fullPath == fullPath) {
            return true;
        }
    }
    return false;
}

// It handles at most one result per call, so at most one texture is made per frame.
void TextureCache::addImageAsyncCallback(float /*dt*/) {
    AsyncResult result;
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        if (_results.empty()) {
            return;
        }
        // The result is moved out under the lock and the texture made after it, so the upload does
        // not hold up the loading thread.
        result = std::move(_results.front());
        _results.pop_front();
    }

    Texture2D* texture = textureFromAsyncResult(result);
    // The callback gets the cache's texture without a retain, or null.
    result.request.callback(texture);
    if (result.image != nullptr) {
        result.image->release();
    }

    // Once the last pending request is answered, the per-frame callback is removed; the next
    // addImageAsync schedules it again.
    --_asyncRefCount;
    if (_asyncRefCount == 0) {
        Director::getInstance()->getScheduler()->unschedule(
            static_cast<SEL_SCHEDULE>(&TextureCache::addImageAsyncCallback), this);
    }
}

// A texture stored meanwhile for the same path (by addImage, or by an earlier
// result decoded twice) is handed over instead of a second one.
Texture2D* TextureCache::textureFromAsyncResult(const AsyncResult& result) {
    const std::string& fullPath = result.request.fullPath;
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        return cached->second;
    }
    // This is reached when the path is not cached and its image is null.
    if (result.image == nullptr) {
        log("TextureCache::addImageAsync: cannot decode %s", fullPath.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(result.image)) {
        log("TextureCache::addImageAsync: cannot make a texture of %s", fullPath.c_str());
        texture->release();
        return nullptr;
    }
    storeTexture(fullPath, texture);
    return texture;
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        // The flag is set under the request lock so the waiting thread's predicate cannot miss it.
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    if (_loadingThread != nullptr) {
        // join returns after the thread has drained the queue; results still waiting are handed
        // out in later frames.
        _loadingThread->join();
        _loadingThread.reset();
    }
}

void TextureCache::storeTexture(const std::string& key, Texture2D* texture) {
    std::lock_guard<std::mutex> lock(_texturesMutex);
    // emplace leaves an existing entry untouched, so callers check for the key first.
    _textures.emplace(key, texture);
}

std::unordered_map<std::string, Texture2D*>::const_iterator TextureCache::findTexture(
    const std::string& key) const {
    const auto asGiven = _textures.find(key);
    if (asGiven != _textures.end()) {
        return asGiven;
    }
    // The second lookup resolves the key through FileUtils, so a bare file name finds a texture
    // that addImage stored under its full path.
    return _textures.find(fullPathOf(key));
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto found = findTexture(key);
    return found != _textures.end() ? found->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    const auto found = findTexture(key);
    if (found == _textures.end()) {
        return;
    }
    Texture2D* texture = found->second;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        // The entry is erased under the lock for the loading thread's reads, and the release
        // follows outside it.
        _textures.erase(found);
    }
    texture->release();
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> removed;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        // Swapping empties the cache in one step under the lock, and the releases run after the
        // lock is dropped.
        removed.swap(_textures);
    }
    for (auto& entry : removed) {
        entry.second->release();
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    char line[kInfoLineLength];
    unsigned long totalBytes = 0;
    long count = 0;
    for (const auto& entry : _textures) {
        const Texture2D* texture = entry.second;
        // Example: 256 x 256 at 32 bits per pixel is 262,144 bytes, shown as 256 KB.
        const unsigned long bytes = static_cast<unsigned long>(texture->getPixelsWide()) *
                                    static_cast<unsigned long>(texture->getPixelsHigh()) *
                                    static_cast<unsigned long>(texture->getBitsPerPixelForFormat()) / 8;
        std::snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n",
                      entry.first.c_str(), static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()),
                      static_cast<unsigned long>(texture->getPixelsWide()),
                      static_cast<unsigned long>(texture->getPixelsHigh()),
                      static_cast<long>(texture->getBitsPerPixelForFormat()), bytes / 1024);
        info += line;
        ++count;
        totalBytes += bytes;
    }
    std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  count, totalBytes / 1024, static_cast<double>(totalBytes / 1048576.0f));
    info += line;
    return info;
}

}  // namespace tessera
