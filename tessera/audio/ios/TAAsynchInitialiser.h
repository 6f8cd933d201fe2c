#pragma once

namespace TesseraAudio {

// The work of an asynchronous start: making the audio manager off the main
// thread.
class TAAsynchInitialiser {
public:
    void main();
};

}  // namespace TesseraAudio
