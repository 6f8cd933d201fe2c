/*
 * Builds the reference-counted pairing of a sound id and a file path that an asynchronous batch
 * loads.
 */
#include "tessera/audio/ios/TABufferLoadRequest.h"

namespace TesseraAudio {

TABufferLoadRequest* TABufferLoadRequest::create(int soundId, const std::string& filePath) {
    return tessera::autoreleaseIfInitialised(new TABufferLoadRequest(soundId, filePath), true);
}

TABufferLoadRequest::TABufferLoadRequest(int soundId, const std::string& filePath)
    : _filePath(filePath), _soundId(soundId) {}

}  // namespace TesseraAudio
