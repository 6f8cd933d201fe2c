/*
 * Runs a batch of buffer loads for the sound engine on whichever thread calls main, reporting
 * progress through the engine and announcing the end by notification.
 */
#include "tessera/audio/ios/TAAsynchBufferLoader.h"

#include "host/app/NotificationCenter.h"
#include "tessera/audio/ios/TAAudioNotifications.h"
#include "tessera/audio/ios/TASoundEngine.h"

namespace TesseraAudio {

TAAsynchBufferLoader::TAAsynchBufferLoader(const std::vector<TABufferLoadRequest*>& loadRequests,
                                           TASoundEngine* soundEngine)
    : _soundEngine(soundEngine) {
    for (TABufferLoadRequest* request : loadRequests) {
        _loadRequests.pushBack(request);
    }
}

void TAAsynchBufferLoader::main() {
    _soundEngine->setAsynchLoadProgress(0.0f);
    // Each file adds an equal share: with four requests the progress reads 0.25, 0.5, 0.75 and
    // then 1.
    const float share = 1.0f / static_cast<float>(_loadRequests.size());
    for (TABufferLoadRequest* request : _loadRequests) {
        _soundEngine->loadBuffer(request->soundId(), request->filePath());
        _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() + share);
    }
    // Set exactly to 1, since summed float shares such as three thirds may end just short of it.
    _soundEngine->setAsynchLoadProgress(1.0f);
    host::NotificationCenter::defaultCenter().postNotification(kTAN_AsynchLoadComplete);
}

}  // namespace TesseraAudio
