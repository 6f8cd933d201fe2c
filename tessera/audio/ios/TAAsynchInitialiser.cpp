/*
 * Creates the shared audio manager on whichever thread calls main.
 */
#include "tessera/audio/ios/TAAsynchInitialiser.h"

#include "tessera/audio/ios/TAAudioManager.h"

namespace TesseraAudio {

void TAAsynchInitialiser::main() {
    TAAudioManager::sharedManager();
}

}  // namespace TesseraAudio
