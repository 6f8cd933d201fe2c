#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>

#include "tessera/foundation/Ref.h"

namespace tessera {

class Image;
class Texture2D;

// Shares textures by the full path of their file, so that every sprite of one
// file draws with one GL texture. Files can also be decoded on a loading
// thread, their textures made on the main thread one per frame. Everything
// but the loading thread runs on the main thread.
class TextureCache : public Ref {
public:
    using AsyncCallback = std::function<void(Texture2D*)>;

    TextureCache() = default;
    ~TextureCache() override;

    virtual std::string description() const;

    // The cached texture of the file, else a new one, cached; null, logged,
    // when the file cannot be read, decoded or uploaded. The cache owns the
    // texture: keep it with a retain.
    Texture2D* addImage(const std::string& path);
    // The texture under the key as given, else a new one from the image,
    // cached under the key; null, logged, when the upload fails.
    Texture2D* addImage(Image* image, const std::string& key);
    // Calls back on the main thread with the file's texture, or null when it
    // cannot be made: at once when it is cached, else from a later frame.
    virtual void addImageAsync(const std::string& path, const AsyncCallback& callback);

    // Under the key as given, else under its full path; null when absent.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

    // Stops the loading thread, once it has decoded what was asked of it.
    void waitForQuit();

    // One line per texture, then the totals.
    std::string getCachedTextureInfo() const;

private:
    struct AsyncRequest {
        std::string fullPath;
        AsyncCallback callback;
    };
    struct AsyncResult {
        AsyncRequest request;
        // Null when the file was cached already or cannot be decoded.
        Image* image;
    };

    void loadImage();
    bool isCached(const std::string& fullPath) const;
    bool hasResultFor(const std::string& fullPath);
    void addImageAsyncCallback(float dt);
    Texture2D* textureFromAsyncResult(const AsyncResult& result);
    void storeTexture(const std::string& key, Texture2D* texture);
    // The key as given, else its full path, when either is cached.
    std::unordered_map<std::string, Texture2D*>::const_iterator findTexture(const std::string& key) const;

    std::unique_ptr<std::thread> _loadingThread;
    // Guards the requests and needQuit; the loading thread sleeps on it.
    std::mutex _requestMutex;
    std::condition_variable _sleepCondition;
    std::queue<AsyncRequest> _requests;
    bool _needQuit = false;
    std::mutex _resultMutex;
    std::deque<AsyncResult> _results;
    int _asyncRefCount = 0;
    // Changed on the main thread only, always under the lock; the loading
    // thread reads it under the lock too.
    mutable std::mutex _texturesMutex;
    std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace tessera
