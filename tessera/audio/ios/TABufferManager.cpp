/*
 * Maps file paths to sound ids for the engine: a lookup returns a loaded file's id, or else loads
 * the file under a freed or fresh id, and a release unloads the buffer and frees its id.
 */
#include "tessera/audio/ios/TABufferManager.h"

#include "tessera/audio/ios/TASoundEngine.h"

namespace TesseraAudio {

TABufferManager::TABufferManager(TASoundEngine* soundEngine) : _soundEngine(soundEngine) {}

int TABufferManager::bufferForFile(const std::string& filePath, bool create) {
    const auto loaded = _loadedBuffers.find(filePath);
    if (loaded != _loadedBuffers.end()) {
        return loaded->second;
    }
    if (!create) {
        return -1;
    }
    const int soundId = takeFreeId();
    if (!_soundEngine->loadBuffer(soundId, filePath)) {
        // The failed id goes back to the free list and the path stays unrecorded, so no id is lost
        // and the next request tries the file again.
        _freedBuffers.push_back(soundId);
        return -1;
    }
    _loadedBuffers[filePath] = soundId;
    return soundId;
}

void TABufferManager::releaseBufferForFile(const std::string& filePath) {
    const int soundId = bufferForFile(filePath, false);
    if (soundId == -1) {
        return;
    }
    _soundEngine->unloadBuffer(soundId);
    _loadedBuffers.erase(filePath);
    _freedBuffers.push_back(soundId);
}

int TABufferManager::takeFreeId() {
    if (_freedBuffers.empty()) {
        // Fresh ids count up from 0 only when no freed id is waiting; after ids 3 and then 5 are
        // released, the next two loads take 5, then 3.
        return _nextBufferId++;
    }
    const int soundId = _freedBuffers.back();
    _freedBuffers.pop_back();
    return soundId;
}

}  // namespace TesseraAudio
