#pragma once

#include <map>
#include <string>
#include <vector>

namespace TesseraAudio {

class TASoundEngine;

// Names the engine's sounds by file: gives each file loaded a sound id,
// reusing the ids of files released, most recently freed first. Main thread.
class TABufferManager {
public:
    explicit TABufferManager(TASoundEngine* soundEngine);

    // The file's sound id, loading it under a new id when `create` is set;
    // -1 when it is not loaded and cannot be. A file that failed is tried
    // again on the next request.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

private:
    int takeFreeId();

    std::map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    TASoundEngine* const _soundEngine;
    int _nextBufferId = 0;
};

}  // namespace TesseraAudio
