#pragma once

#include <string>

#include "tessera/foundation/Ref.h"

namespace TesseraAudio {

// A file to load into a sound id, in an asynchronous batch.
class TABufferLoadRequest : public tessera::Ref {
public:
    // Autoreleased.
    static TABufferLoadRequest* create(int soundId, const std::string& filePath);

    TABufferLoadRequest(int soundId, const std::string& filePath);

    const std::string& filePath() const { return _filePath; }
    int soundId() const { return _soundId; }

private:
    const std::string _filePath;
    const int _soundId;
};

}  // namespace TesseraAudio
