#pragma once

#include <vector>

#include "tessera/audio/ios/TABufferLoadRequest.h"
#include "tessera/foundation/RefVector.h"

namespace TesseraAudio {

class TASoundEngine;

// Loads a batch of files into the engine's buffers, in order, on the thread
// that runs it: the engine's progress rises by an equal share a file and
// ends at 1, and then "kTAN_AsynchLoadComplete" is posted, on that thread.
// Keeps the requests; the engine, which waits for its loaders before it goes,
// outlives it.
class TAAsynchBufferLoader {
public:
    TAAsynchBufferLoader(const std::vector<TABufferLoadRequest*>& loadRequests, TASoundEngine* soundEngine);
    TAAsynchBufferLoader(const TAAsynchBufferLoader&) = delete;
    TAAsynchBufferLoader& operator=(const TAAsynchBufferLoader&) = delete;

    void main();

private:
    tessera::RefVector<TABufferLoadRequest> _loadRequests;
    TASoundEngine* const _soundEngine;
};

}  // namespace TesseraAudio
